#include "Application.h"
#include "LongWorkPanel.h"
#include "PreviewFixture.h"
#include "ModalHandler.h"
#include "PrintFailure.h"
#include "ReportViewer.h"
#include "SpeedButton.h"
#include "TF_Preview.h"
#include "TNumEdit.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QFile>
#include <QTest>
#include <optional>
#include <stdexcept>

using talqo::report::ReportViewer;
using talqo::reports::PrintFailure;
using talqo::reports::TF_Preview;

class TestPreview : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void opensOnTheFirstPageAtPageWidth()
    {
        PreviewFixture fixture;
        QCOMPARE(fixture.preview.windowTitle(), QString("Visualização"));
        QCOMPARE(fixture.preview.L_Status->text(), QString("..."));
        fixture.preview.AdrockComboBox1->setCurrentIndex(4);
        QVERIFY(fixture.show());
        QCOMPARE(fixture.preview.AdrockComboBox1->currentText(), QString("Largura da Página"));
        QCOMPARE(fixture.preview.ppViewer1->zoomMode(), ReportViewer::ZoomMode::PageWidth);
        QCOMPARE(fixture.preview.ppViewer1->currentPage(), 1);
        QCOMPARE(fixture.preview.NumEdit1->Value(), 1.0);
        QVERIFY(fixture.preview.L_Status->text().startsWith("Página 1 de "));
        QTRY_COMPARE(fixture.preview.L_Status->text(), QString("Página 1 de 6"));
        QVERIFY(fixture.errors.isEmpty());
    }

    void pagingButtonsUpdateThePageField_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("page");
        QTest::newRow("next page") << "SpeedButton5" << 2;
        QTest::newRow("last page") << "SpeedButton6" << 6;
        QTest::newRow("first page") << "SpeedButton3" << 1;
        QTest::newRow("prior page from the first stays") << "SpeedButton4" << 1;
    }
    void pagingButtonsUpdateThePageField()
    {
        QFETCH(QString, button);
        QFETCH(int, page);
        PreviewFixture fixture;
        QVERIFY(fixture.show());
        fixture.preview.findChild<QAbstractButton *>(button)->click();
        QCOMPARE(fixture.preview.ppViewer1->currentPage(), page);
        QCOMPARE(fixture.preview.NumEdit1->Value(), double(page));
    }

    // Start: page 3, scrolled to "top", "middle" or "bottom"; then the key in the page field.
    void keyboard_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("to");
        const int none = Qt::NoModifier;
        const int ctrl = Qt::ControlModifier;
        QTest::newRow("Page Down at the bottom: top of the next page")
                << int(Qt::Key_PageDown) << none << "bottom" << 4 << "top";
        QTest::newRow("Page Down inside the page scrolls ten steps")
                << int(Qt::Key_PageDown) << none << "top" << 3 << "+10";
        QTest::newRow("Page Up at the top: bottom of the prior page")
                << int(Qt::Key_PageUp) << none << "top" << 2 << "bottom";
        QTest::newRow("Page Up inside the page scrolls ten steps")
                << int(Qt::Key_PageUp) << none << "bottom" << 3 << "-10";
        QTest::newRow("Ctrl+Home: first page")
                << int(Qt::Key_Home) << ctrl << "middle" << 1 << "middle";
        QTest::newRow("Ctrl+End: last page")
                << int(Qt::Key_End) << ctrl << "middle" << 6 << "middle";
        QTest::newRow("Home alone scrolls to the top")
                << int(Qt::Key_Home) << none << "middle" << 3 << "top";
        QTest::newRow("End alone scrolls to the bottom")
                << int(Qt::Key_End) << none << "middle" << 3 << "bottom";
        QTest::newRow("Ctrl+Shift+Home is not Ctrl+Home")
                << int(Qt::Key_Home) << int(Qt::ControlModifier | Qt::ShiftModifier) << "middle"
                << 3 << "top";
        QTest::newRow("Down scrolls one step") << int(Qt::Key_Down) << none << "top" << 3 << "+1";
        QTest::newRow("Up scrolls one step") << int(Qt::Key_Up) << none << "bottom" << 3 << "-1";
    }
    void keyboard()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, from);
        QFETCH(int, page);
        QFETCH(QString, to);
        PreviewFixture fixture;
        QVERIFY(fixture.show());
        fixture.preview.ppViewer1->gotoPage(3);
        QScrollBar *bar = fixture.vertical();
        QVERIFY2(bar->maximum() > 20 * bar->singleStep(), "the page must be taller than the view");
        const int middle = bar->maximum() / 2;
        bar->setValue(from == "top" ? 0 : from == "bottom" ? bar->maximum() : middle);
        const int start = bar->value();
        QTest::keyClick(fixture.preview.NumEdit1, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(fixture.preview.ppViewer1->currentPage(), page);
        QCOMPARE(fixture.preview.NumEdit1->Value(), double(page));
        const int step = bar->singleStep();
        const int expected = to == "top" ? 0
                : to == "bottom"         ? bar->maximum()
                : to == "middle"         ? middle
                                         : start + to.toInt() * step;
        QCOMPARE(bar->value(), expected);
    }

    void enterGoesToTheTypedPage_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("error");
        QTest::newRow("page 3") << "3" << 3 << false;
        QTest::newRow("beyond the last page: the last") << "40" << 6 << false;
        QTest::newRow("0: the first page") << "0" << 1 << false;
        QTest::newRow("above 2147483647: an error, the page stays") << "2147483648" << 2 << true;
    }
    void enterGoesToTheTypedPage()
    {
        QFETCH(QString, typed);
        QFETCH(int, page);
        QFETCH(bool, error);
        PreviewFixture fixture;
        QVERIFY(fixture.show());
        fixture.preview.ppViewer1->gotoPage(2);
        fixture.preview.NumEdit1->setFocus();
        // Set as a paste would: the narrow field takes no more keys than it can show.
        fixture.preview.NumEdit1->setText(typed);
        QTest::keyClick(fixture.preview.NumEdit1, Qt::Key_Return);
        QCOMPARE(fixture.preview.ppViewer1->currentPage(), page);
        QCOMPARE(fixture.errors.size(), error ? 1 : 0);
        if (error)
            QCOMPARE(fixture.errors.first(),
                     QString("'2147483648' não é um valor inteiro válido."));
        else
            QCOMPARE(fixture.preview.NumEdit1->Value(), double(page));
    }

    void zoomItems_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("percentage");
        QTest::newRow("page width")
                << "Largura da Página" << int(ReportViewer::ZoomMode::PageWidth) << 0;
        QTest::newRow("whole page")
                << "Página Inteira" << int(ReportViewer::ZoomMode::WholePage) << 0;
        QTest::newRow("normal size is 100%")
                << "Tamanho Normal" << int(ReportViewer::ZoomMode::Percentage) << 100;
        QTest::newRow("10%") << "10%" << int(ReportViewer::ZoomMode::Percentage) << 10;
        QTest::newRow("25%") << "25%" << int(ReportViewer::ZoomMode::Percentage) << 25;
        QTest::newRow("50%") << "50%" << int(ReportViewer::ZoomMode::Percentage) << 50;
        QTest::newRow("75%") << "75%" << int(ReportViewer::ZoomMode::Percentage) << 75;
        QTest::newRow("100%") << "100%" << int(ReportViewer::ZoomMode::Percentage) << 100;
        QTest::newRow("150%") << "150%" << int(ReportViewer::ZoomMode::Percentage) << 150;
    }
    void zoomItems()
    {
        QFETCH(QString, item);
        QFETCH(int, mode);
        QFETCH(int, percentage);
        PreviewFixture fixture;
        QVERIFY(fixture.show());
        QComboBox *zoom = fixture.preview.AdrockComboBox1;
        // Chosen from the keyboard: Ctrl+Z to the list, then down to the item.
        QTest::keyClick(&fixture.preview, Qt::Key_Z, Qt::ControlModifier);
        QTRY_VERIFY(zoom->hasFocus());
        if (item == "Largura da Página") {
            QTest::keyClick(zoom, Qt::Key_Down);
            QTest::keyClick(fixture.preview.NumEdit1, Qt::Key_Home, Qt::ControlModifier);
            QTest::keyClick(&fixture.preview, Qt::Key_Z, Qt::ControlModifier);
            QTRY_VERIFY(zoom->hasFocus());
            QTest::keyClick(zoom, Qt::Key_Up);
        } else {
            while (zoom->currentText() != item)
                QTest::keyClick(zoom, Qt::Key_Down);
        }
        QCOMPARE(int(fixture.preview.ppViewer1->zoomMode()), mode);
        if (percentage)
            QCOMPARE(fixture.preview.ppViewer1->zoomPercentage(), percentage);
        // The focus is back in the page field, so paging keys work at once.
        QTRY_VERIFY(fixture.preview.NumEdit1->hasFocus());
        QTest::keyClick(fixture.preview.NumEdit1, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(fixture.preview.ppViewer1->currentPage(), 6);
    }

    void menuShortcutsWorkFromAnyControl()
    {
        PreviewFixture fixture;
        QVERIFY(fixture.show());
        TF_Preview &preview = fixture.preview;
        QCOMPARE(preview.Imprime1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
        QTest::keyClick(preview.NumEdit1, Qt::Key_Z, Qt::ControlModifier);
        QTRY_VERIFY(preview.AdrockComboBox1->hasFocus());
        QTest::keyClick(preview.AdrockComboBox1, Qt::Key_G, Qt::ControlModifier);
        QTRY_VERIFY(preview.NumEdit1->hasFocus());
        QTest::keyClick(preview.NumEdit1, Qt::Key_Z, Qt::ControlModifier);
        QTRY_VERIFY(preview.AdrockComboBox1->hasFocus());
        QTest::keyClick(preview.AdrockComboBox1, Qt::Key_Escape);
        QTRY_VERIFY(!preview.isVisible());
    }

    void escapeClosesFromThePageField()
    {
        PreviewFixture fixture;
        QVERIFY(fixture.show());
        QTest::keyClick(fixture.preview.NumEdit1, Qt::Key_Escape);
        QTRY_VERIFY(!fixture.preview.isVisible());
    }

    void ctrlPOpensThePrintDialog()
    {
        PreviewFixture fixture;
        QVERIFY(fixture.show());
        QString seen;
        ModalHandler<QPrintDialog> print([&seen](QPrintDialog &dialog) {
            seen = QString("%1-%2").arg(dialog.minPage()).arg(dialog.maxPage());
        });
        QTest::keyClick(fixture.preview.NumEdit1, Qt::Key_P, Qt::ControlModifier);
        QVERIFY(print.handled());
        QCOMPARE(seen, QString("1-6"));
        QVERIFY(fixture.preview.isVisible());
    }

    // The pages shown, kept with Ctrl+S's archive and opened again with Ctrl+O's: the same pages,
    // nothing generated, and printing prints them.
    void archiveKeepsThePagesAndShowsThemAgain()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("kept.raf");
        QStringList kept;
        {
            PreviewFixture fixture;
            QVERIFY(fixture.show());
            QCOMPARE(fixture.preview.SalvarArquivo1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
            QCOMPARE(fixture.preview.SalvarArquivo1->text(), QStringLiteral("Salvar arquivo de relatório..."));
            fixture.preview.SaveArchive(path);
            QVERIFY(fixture.errors.isEmpty());
            for (const auto &page : fixture.preview.ppViewer1->generator()->pages())
                kept << page.texts().join(u'|');
        }
        QCOMPARE(kept.size(), 6);

        PreviewFixture other(3); // a different report on show
        QVERIFY(other.show());
        QCOMPARE(other.preview.AbrirArquivo1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
        other.preview.OpenArchive(path);
        QVERIFY(other.errors.isEmpty());
        const auto *generator = other.preview.ppViewer1->generator();
        QStringList shown;
        for (const auto &page : generator->pages())
            shown << page.texts().join(u'|');
        QCOMPARE(shown, kept);
        QVERIFY(generator->isFinished());
        QCOMPARE(other.preview.ppViewer1->currentPage(), 1);
        other.preview.SpeedButton6Click();
        QCOMPARE(other.preview.ppViewer1->currentPage(), 6);
        QCOMPARE(other.preview.NumEdit1->Value(), 6.0);
    }

    // A file that is not a sound archive, or a place that cannot be written: the user reads why,
    // and the report shown stays.
    void archiveFailuresSayWhyAndKeepTheReport_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("another kind of file") << QByteArray("%PDF-1.4") << "não é um arquivo de relatório";
        // Version 1, a payload of 5 bytes announced, 3 there.
        QTest::newRow("damaged") << QByteArray("TALQORAF") + QByteArray::fromHex("00010000000000000005") + "abc"
                                 << "está danificado e não pode ser aberto";
    }

    void archiveFailuresSayWhyAndKeepTheReport()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath("bad.raf");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        PreviewFixture fixture;
        QVERIFY(fixture.show());
        QVERIFY(!talqo::ui::Application::guard([&] { fixture.preview.OpenArchive(path); }));
        QCOMPARE(fixture.errors.size(), 1);
        QVERIFY2(fixture.errors[0].contains(message), qPrintable(fixture.errors[0]));
        QVERIFY(fixture.errors[0].contains(path));
        QCOMPARE(fixture.preview.ppViewer1->report(), &fixture.report);
        QCOMPARE(fixture.preview.ppViewer1->pageCount() > 0, true);
    }

    void archiveToAPlaceThatCannotBeWrittenSaysSo()
    {
        QTemporaryDir dir;
        QFile blocker(dir.filePath("folder"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        PreviewFixture fixture;
        QVERIFY(fixture.show());
        QVERIFY(!talqo::ui::Application::guard([&] { fixture.preview.SaveArchive(dir.filePath("folder/r.raf")); }));
        QCOMPARE(fixture.errors.size(), 1);
        QVERIFY2(fixture.errors[0].startsWith(QStringLiteral("Não foi possível gravar o arquivo de relatório")),
                 qPrintable(fixture.errors[0]));
        QVERIFY(!QFile::exists(dir.filePath("folder/r.raf")));
    }

    // "Imprime" to a PDF file chosen in the print dialog: written and nothing said, or, where it
    // cannot be written, the module's message through the exception handler and no file.
    void printToAFile_data()
    {
        QTest::addColumn<QString>("relativePath");
        QTest::addColumn<bool>("written");
        QTest::newRow("a folder that can be written") << "relatorio.pdf" << true;
        QTest::newRow("a folder that does not exist") << "sem pasta/relatorio.pdf" << false;
        QTest::newRow("a name that is a folder") << "pasta" << false;
    }
    void printToAFile()
    {
        QFETCH(QString, relativePath);
        QFETCH(bool, written);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("pasta")));
        const QString path = dir.filePath(relativePath);
        PreviewFixture fixture;
        QVERIFY(fixture.show());
        ModalHandler<QPrintDialog> print([&path](QPrintDialog &dialog) {
            if (auto *printers = dialog.findChild<QComboBox *>(QStringLiteral("printers")))
                printers->setCurrentIndex(printers->count() - 1); // "Print to File (PDF)"
            if (auto *file = dialog.findChild<QLineEdit *>(QStringLiteral("filename")))
                file->setText(path);
            dialog.accept();
        });
        fixture.preview.B_Imprime->click();
        QVERIFY(print.handled());
        QCOMPARE(QFileInfo(path).isFile(), written);
        if (written) {
            QVERIFY(fixture.errors.isEmpty());
        } else {
            talqo::report::ReportPrinter::Outcome failed;
            failed.status = talqo::report::ReportPrinter::Outcome::Failed;
            failed.toFile = true;
            failed.destination = path;
            QCOMPARE(fixture.errors, QStringList {PrintFailure::message(failed)});
            QVERIFY(fixture.errors.first().startsWith(
                    QStringLiteral("O relatório não foi gravado: não foi possível gravar o arquivo")));
        }
        QVERIFY(fixture.preview.isVisible());
    }

    // The first page is made as long work over the window the preview opens from: cancelled
    // there, the preview does not open, nothing is thrown and that window stays as it was.
    void executeCancelledOpensNothing_data()
    {
        QTest::addColumn<bool>("withEsc");
        QTest::newRow("Cancelar") << false;
        QTest::newRow("Esc") << true;
    }
    void executeCancelledOpensNothing()
    {
        QFETCH(bool, withEsc);
        PreviewFixture fixture(600);
        QWidget caller;
        caller.resize(800, 600);
        caller.show();
        QVERIFY(QTest::qWaitForWindowExposed(&caller));
        TF_Preview preview(&caller);
        ModalHandler<TF_Preview> opened([](TF_Preview &shown) { shown.close(); });
        {
            ImmediateLongWork immediate;
            PanelCanceller canceller(&caller, withEsc ? PanelCanceller::By::Escape
                                                      : PanelCanceller::By::Button);
            preview.Execute(fixture.report);
            QVERIFY(canceller.cancelled());
            QCOMPARE(canceller.text(),
                     QStringLiteral("Gerando o relatório... 0 de 600 linhas, 0 páginas, 00:00"));
        }
        QVERIFY(!opened.handled());
        QVERIFY(!preview.isVisible());
        QVERIFY(!preview.Executed);
        QCOMPARE(preview.ppViewer1->pageCount(), 0);
        QVERIFY(fixture.errors.isEmpty());
        QVERIFY(caller.isVisible());
        QVERIFY(!talqo::ui::LongWork::isRunning());
    }

    void executeRunsModallyAndRethrowsAGenerationFailure_data()
    {
        QTest::addColumn<int>("failingRow");
        QTest::newRow("closed with Esc") << -1;
        QTest::newRow("failure on the first page") << 3;
        QTest::newRow("failure while the user reads") << 50;
    }
    void executeRunsModallyAndRethrowsAGenerationFailure()
    {
        QFETCH(int, failingRow);
        PreviewFixture fixture(600);
        talqo::report::Report &report = fixture.report;
        report.detail().setBeforePrint([&report, failingRow](talqo::report::ReportBand &) {
            if (report.currentRow() == failingRow)
                throw std::runtime_error("ORA-01013: user requested cancel of current operation");
        });
        // The preview closed by the user's Esc once it is up (any other way of closing it would
        // not show that Esc ends Execute without a failure).
        std::optional<ModalHandler<TF_Preview>> user;
        if (failingRow < 0) {
            user.emplace([](TF_Preview &preview) {
                QVERIFY(QTest::qWaitFor([&preview] { return preview.Executed; }));
                QTest::keyClick(preview.NumEdit1, Qt::Key_Escape);
            });
        }
        QString thrown;
        try {
            fixture.preview.Execute(report);
        } catch (const std::runtime_error &error) {
            thrown = error.what();
        }
        QVERIFY(!fixture.preview.isVisible());
        if (user)
            QVERIFY(user->handled());
        QCOMPARE(thrown.isEmpty(), failingRow < 0);
        QVERIFY(fixture.errors.isEmpty());
    }
};

QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
