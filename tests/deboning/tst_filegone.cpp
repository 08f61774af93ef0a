// The query window's database file deleted, moved away or replaced while the window is open: the
// next search does not show the file the window opened as if nothing had happened. The error
// window says, in the module's language, what happened and what to do, and the grid keeps the
// result it showed.

#include "Application.h"
#include "DateEdit.h"
#include "DesossaTestDatabase.h"
#include "FormatSettings.h"
#include "ModalDisplay.h"
#include "Query.h"
#include "RadioGroup.h"
#include "SharedErrorWindow.h"
#include "SpeedButton.h"
#include "SuiteDatabase.h"
#include "TF_ConsultaEntradaProducaoDesossa.h"
#include "TF_Erro.h"

#include <QApplication>
#include <QFile>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>

using namespace talqo;
using namespace talqo::deboning;

namespace {

const QString Gone = QStringLiteral("O arquivo do banco de dados foi excluído ou movido enquanto estava aberto. "
                                    "Recoloque o arquivo no lugar e abra o sistema novamente.");

QStringList rowsOf(const data::Query *query)
{
    QStringList rows;
    if (!query || !query->isActive())
        return rows;
    for (int row = 0; row < query->recordCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < query->fieldCount(); ++column)
            cells << query->value(row, column).toString();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

struct ErrorDisplays
{
    ErrorDisplays()
    {
        errors::ModalDisplay::setHook([this](QWidget *, const QString &content) { shown << content; });
    }
    ~ErrorDisplays() { errors::ModalDisplay::setHook({}); }
    QStringList shown;
};

TF_ConsultaEntradaProducaoDesossa *openWindow()
{
    auto *w = framework::TF_Single_Form5::Create<TF_ConsultaEntradaProducaoDesossa>(DesossaServices::suite());
    w->show();
    QApplication::processEvents();
    return w;
}

void searchMarch(TF_ConsultaEntradaProducaoDesossa *w)
{
    w->AdrockDateTimeEdit1->setDate(QDate(2025, 3, 1));
    w->AdrockDateTimeEdit2->setDate(QDate(2025, 3, 31));
    w->pgCtrl->setCurrentIndex(0);
    w->cxRadioGroup1->setItemIndex(1);
    w->B_Localiza->click();
}

} // namespace

class TestFileGone : public QObject
{
    Q_OBJECT

    std::unique_ptr<ui::Application> m_application;

private Q_SLOTS:
    void initTestCase()
    {
        suitedb::registerServerObjects();
        data::FormatSettings::setCurrent(data::FormatSettings::brazilian());
        m_application = std::make_unique<ui::Application>();
        errors::createErrorWindow(*m_application);
        errors::installErrorHandler(*m_application);
    }
    void cleanupTestCase()
    {
        errors::freeErrorWindow();
        m_application.reset();
    }

    void searchAfterTheFileIsGone_data()
    {
        QTest::addColumn<QString>("how"); // deleted, moved, replaced
        QTest::newRow("deleted") << "deleted";
        QTest::newRow("moved to another name") << "moved";
        QTest::newRow("replaced by a copy of itself") << "replaced";
    }

    void searchAfterTheFileIsGone()
    {
        QFETCH(QString, how);
        DesossaTestDatabase db(DesossaTestDatabase::weighings() + DesossaTestDatabase::lots());
        const QString file = db.fixture().file();
        const QString aside = file + QStringLiteral(".aside");
        TF_ConsultaEntradaProducaoDesossa *w = openWindow();
        const auto closeWindow = qScopeGuard([&w] { delete w; });
        ErrorDisplays errors;
        searchMarch(w);
        QVERIFY2(errors.shown.isEmpty(), qPrintable(errors.shown.join('\n')));
        const QStringList shown = rowsOf(w->resultTab(0)->screen);
        QVERIFY(!shown.isEmpty());

        if (how == QLatin1String("deleted")) {
            QVERIFY(QFile::remove(file));
        } else if (how == QLatin1String("moved")) {
            QVERIFY(QFile::rename(file, aside));
        } else {
            QVERIFY(QFile::copy(file, aside));
            QVERIFY(QFile::remove(file));
            QVERIFY(QFile::copy(aside, file)); // the same bytes, another file
        }

        searchMarch(w);
        QCOMPARE(errors.shown, QStringList {Gone});
        QVERIFY2(errors::F_Erro->sMensagemTecnica.startsWith(QStringLiteral("ORA-01116: ")),
                 qPrintable(errors::F_Erro->sMensagemTecnica));
        QVERIFY2(errors::F_Erro->sMensagemTecnica.contains(file), qPrintable(errors::F_Erro->sMensagemTecnica));
        QCOMPARE(rowsOf(w->resultTab(0)->screen), shown);
    }
};

QTEST_MAIN(TestFileGone)
#include "tst_filegone.moc"
