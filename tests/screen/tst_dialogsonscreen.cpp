// The module's dialogs on a real X server (a private Xvfb): each one is read back from the server
// once it shows, and must show a painted window, not an unpainted rectangle. Offscreen tests cannot
// see this: nothing is painted there.
#include "DateEdit.h"
#include "DesossaTestDatabase.h"
#include "ErrorsTestSupport.h"
#include "FormatSettings.h"
#include "LookupTestSupport.h"
#include "ModalHandler.h"
#include "PreviewFixture.h"
#include "ScreenGrab.h"
#include "SharedErrorWindow.h"
#include "SpeedButton.h"
#include "SuiteDatabase.h"
#include "TF_ConsultaEntradaProducaoDesossa.h"
#include "TF_Erro.h"
#include "TF_PesquisaGlobal2.h"
#include "TF_PesquisaGlobal5.h"
#include "TF_ProcessarContabilizacaoInconsistencia.h"
#include "XvfbServer.h"

#include <QDir>
#include <QPainter>
#include <QPrintDialog>
#include <QTest>

using talqo::reports::TF_Preview;

namespace {

XvfbServer *s_server = nullptr;

// Reads the window back from the server until it shows a painted window or time is up; the reason
// it does not, or empty. Failing grabs are kept as PNG files for a look.
QString blanknessOnScreen(QWidget *window, const QString &name)
{
    if (!QTest::qWaitForWindowExposed(window))
        return QStringLiteral("the window was never exposed");
    QImage image;
    QString why;
    // Qt paints and flushes a moment after the server exposes the window.
    (void)QTest::qWaitFor(
            [&] {
                image = ScreenGrab::window(window->winId(), &why);
                if (!image.isNull())
                    why = ScreenGrab::blankness(image);
                return why.isEmpty();
            },
            5000);
    const QString keep = qEnvironmentVariable("TALQO_SCREEN_SHOTS");
    if (!image.isNull() && (!why.isEmpty() || !keep.isEmpty())) {
        const QDir folder(keep.isEmpty() ? QDir::tempPath() : keep);
        const QString file = folder.filePath(QStringLiteral("talqo-screen-%1.png").arg(name));
        image.save(file);
        if (!why.isEmpty())
            why += QStringLiteral(" (saved as %1)").arg(file);
    }
    return why;
}

} // namespace

class TestDialogsOnScreen : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { talqo::suitedb::registerServerObjects(); }

    void init()
    {
        // The judge reads pixels only; every other test needs the server.
        if (s_server->isRunning()
            || QByteArray(QTest::currentTestFunction()) == "blanknessJudgesThePixels")
            return;
        if (XvfbServer::required())
            QFAIL(qPrintable(QStringLiteral("no X server: %1, and TALQO_REQUIRE_XVFB is set")
                                     .arg(s_server->error())));
        QSKIP(qPrintable(QStringLiteral("no X server: %1").arg(s_server->error())));
    }

    // The judge itself: an unpainted window is all one colour; a flat area without text is no
    // painted dialog either.
    void blanknessJudgesThePixels_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<bool>("blank");
        QTest::newRow("all black") << "black" << true;
        QTest::newRow("grey with a faint line") << "faint" << true;
        QTest::newRow("grey with black text") << "text" << false;
    }
    void blanknessJudgesThePixels()
    {
        QFETCH(QString, picture);
        QFETCH(bool, blank);
        QImage image(120, 40, QImage::Format_RGB32);
        image.fill(picture == "black" ? Qt::black : QColor(239, 239, 239));
        QPainter painter(&image);
        if (picture == "faint") {
            painter.setPen(QColor(220, 220, 220));
            painter.drawLine(0, 20, 119, 20);
        } else if (picture == "text") {
            painter.setPen(Qt::black);
            painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Imprimir"));
        }
        painter.end();
        QCOMPARE(!ScreenGrab::blankness(image).isEmpty(), blank);
    }

    // The preview shown as the module shows it (modal, maximised), then its print button.
    void previewPrintDialogIsPainted()
    {
        PreviewFixture fixture;
        QString blank = QStringLiteral("not checked");
        bool printDialogShown = false;
        ModalHandler<TF_Preview> preview([&](TF_Preview &window) {
            if (!QTest::qWaitFor([&] { return window.Executed; }))
                return;
            ModalHandler<QPrintDialog> print([&](QPrintDialog &dialog) {
                blank = blanknessOnScreen(&dialog, QStringLiteral("preview-print"));
            });
            window.B_Imprime->click();
            printDialogShown = print.handled();
        });
        fixture.preview.Execute(fixture.report);
        QVERIFY(preview.handled());
        QVERIFY(printDialogShown);
        QVERIFY2(blank.isEmpty(), qPrintable(blank));
        QVERIFY(fixture.errors.isEmpty());
    }

    // The deboning query window's print road on a small plant: "Imprime" opens the preview over
    // the window with the entry report, and the preview's "Imprime" the print dialog.
    void printRoadDialogIsPainted()
    {
        using namespace talqo;
        using namespace talqo::deboning;
        data::FormatSettings::setCurrent(data::FormatSettings::brazilian());
        ui::Application app;
        QStringList errors;
        app.setExceptionHandler([&](const std::exception &error) { errors << error.what(); });
        DesossaTestDatabase db(DesossaTestDatabase::weighings());
        DesossaServices s;
        s.empresaAtual = [] { return data::Variant::fromInteger(1); };
        s.descricaoFamilia = [](const QString &) { return data::Variant(); };
        s.keyTable = {[] {}, [](const data::Variant &) {}};
        s.pesquisaFamilia = [](const QString &) { return std::optional<QStringList>(); };
        auto *w = framework::TF_Single_Form5::Create<TF_ConsultaEntradaProducaoDesossa>(s);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        w->AdrockDateTimeEdit1->setDate(QDate(2025, 3, 1));
        w->AdrockDateTimeEdit2->setDate(QDate(2025, 3, 31));
        w->B_Localiza->click();
        QVERIFY(w->b_imprime->isEnabled());
        QString blank = QStringLiteral("not checked");
        ModalHandler<TF_Preview> preview([&](TF_Preview &window) {
            if (!QTest::qWaitFor([&] { return window.Executed; }))
                return;
            ModalHandler<QPrintDialog> print([&](QPrintDialog &dialog) {
                blank = blanknessOnScreen(&dialog, QStringLiteral("print-road"));
            });
            window.B_Imprime->click();
        });
        w->b_imprime->click();
        delete w;
        QVERIFY(preview.handled());
        QVERIFY2(blank.isEmpty(), qPrintable(blank));
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join("; ")));
    }

    // The lookup dialogs that the module shares, opened on a list of families.
    void lookupDialogIsPainted_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::newRow("TF_PesquisaGlobal5") << "TF_PesquisaGlobal5";
        QTest::newRow("TF_PesquisaGlobal2") << "TF_PesquisaGlobal2";
    }
    void lookupDialogIsPainted()
    {
        using namespace talqo;
        QFETCH(QString, dialog);
        ui::Application app;
        LookupDatabase db(familyRows());
        const QString sql = QStringLiteral("SELECT CODIGO_FAMILIA AS \"Código\", DESCRICAO AS"
                                           " \"Descrição\" FROM TALQO_PCP.FAMILIA");
        QString blank = QStringLiteral("not checked");
        ModalHandler<lookup::LookupDialog> shown([&](lookup::LookupDialog &window) {
            blank = blanknessOnScreen(&window, dialog);
        });
        if (dialog == "TF_PesquisaGlobal5") {
            lookup::TF_PesquisaGlobal5 window;
            window.Open(sql, 1, 2, 1, lookup::pgWordSearch, QString());
        } else {
            lookup::TF_PesquisaGlobal2 window;
            window.Open(sql, 1, 2, 1, lookup::pgWordSearch);
        }
        QVERIFY(shown.handled());
        QVERIFY2(blank.isEmpty(), qPrintable(blank));
    }

    // The accounting inconsistency listing shown over a failed posting, then its print dialog.
    void inconsistencyListingPrintDialogIsPainted()
    {
        using namespace talqo;
        using Listing = errors::TF_ProcessarContabilizacaoInconsistencia;
        ui::Application application;
        errorstest::ErrorsDatabase db(7);
        db.record({7, "02/12/2026", 77, "NF SAIDA", "000123", "Conta contábil não informada"});
        db.run(QStringLiteral(
                "BEGIN TALQO_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA; END;"));
        Listing *listing = Listing::create();
        listing->show();
        QVERIFY(QTest::qWaitForWindowExposed(listing));
        const QString listingBlank = blanknessOnScreen(listing, QStringLiteral("listing"));
        QString blank = QStringLiteral("not checked");
        ModalHandler<QPrintDialog> print([&](QPrintDialog &dialog) {
            blank = blanknessOnScreen(&dialog, QStringLiteral("listing-print"));
        });
        listing->B_Imprime->click();
        ui::Application::freeNow(listing);
        QVERIFY2(listingBlank.isEmpty(), qPrintable(listingBlank));
        QVERIFY(print.handled());
        QVERIFY2(blank.isEmpty(), qPrintable(blank));
    }

    // The error handler's message window, over a failed handler as the module shows it.
    void errorWindowIsPainted()
    {
        using namespace talqo;
        ui::Application application;
        errors::createErrorWindow(application);
        errors::installErrorHandler(application);
        errorstest::ErrorsDatabase db;
        QString blank = QStringLiteral("not checked");
        ModalHandler<errors::TF_Erro> shown([&](errors::TF_Erro &window) {
            blank = blanknessOnScreen(&window, QStringLiteral("error-window"));
        });
        ui::Application::guard(
                [] { throw std::runtime_error("ORA-00942: table or view does not exist"); });
        errors::freeErrorWindow();
        QVERIFY(shown.handled());
        QVERIFY2(blank.isEmpty(), qPrintable(blank));
    }
};

int main(int argc, char **argv)
{
    // The server comes first, so that the application connects to it.
    XvfbServer server;
    s_server = &server;
    if (server.start())
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    TestDialogsOnScreen test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dialogsonscreen.moc"
