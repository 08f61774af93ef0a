/*
 * Drives the lookup dialog as a user would, with keys and mouse, against a fixture database
 * holding the nine product families of familyRows(). Open() runs a modal loop and returns only
 * when the dialog closes, so each test first hands its steps to whenShown and then calls Open().
 * The steps copy what they see into local variables, which are checked after Open() has returned.
 * The last test leaves the single dialog and checks how the four shared ones are created and
 * freed.
 */
#include "LookupTestSupport.h"

#include "Application.h"
#include "DataError.h"
#include "GridExportActions.h"
#include "MessageRecorder.h"
#include "Query.h"
#include "SharedLookupDialogs.h"
#include "SpeedButton.h"
#include "TF_PesquisaGlobal.h"
#include "TF_PesquisaGlobal2.h"
#include "TF_PesquisaGlobal5.h"
#include "TF_PesquisaGlobal5Report.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>

using namespace talqo;
using lookup::TF_PesquisaGlobal;

namespace {
// LIKE is not true for NULL, so family 90, which has no description, is missing from every result
// of this statement.
const QString WordSql = QStringLiteral(
        "SELECT CODIGO_FAMILIA, DESCRICAO FROM TALQO_PCP.FAMILIA WHERE DESCRICAO LIKE :WordSearch");

// Reads the first column of the current result. It has to be called while the dialog is up,
// because the query is closed once Open() returns.
QStringList codes(const data::Query *query)
{
    QStringList values;
    for (int row = 0; row < query->recordCount(); ++row)
        values << query->value(row, 0).toString();
    return values;
}
} // namespace

class tst_PesquisaGlobal : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void searchModes_data();
    void searchModes();
    void enterInThePanelSearchesAndEnterInTheGridAccepts();
    void cancelReturnsNullAndKeepsTheLastResults_data();
    void cancelReturnsNullAndKeepsTheLastResults();
    void withoutWordSearchThePanelIsHidden();
    void titleClicksAlternateAndKeepThePattern();
    void badPositionsAreReported();
    void gridExportsThroughItsMenusKeys();

    void sharedDialogsLiveFromStartToExit();

private:
    std::unique_ptr<ui::Application> m_app;
    std::unique_ptr<LookupDatabase> m_db;
};

void tst_PesquisaGlobal::initTestCase()
{
    m_app = std::make_unique<ui::Application>();
    m_db = std::make_unique<LookupDatabase>(familyRows());
}

// Delivers events still queued from the finished test, so that they don't arrive during the next
// one.
void tst_PesquisaGlobal::cleanup()
{
    QCoreApplication::processEvents();
}

void tst_PesquisaGlobal::searchModes_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("Conteúdo with no word keeps every described row")
            << "RadioButton1"
            << "" << QStringList({"10", "20", "30", "40", "50", "60", "70", "80"});
    QTest::newRow("Iniciado por with no word keeps every described row")
            << "RadioButton2"
            << "" << QStringList({"10", "20", "30", "40", "50", "60", "70", "80"});
    // The word is turned to capitals before the search: "anh" becomes "ANH" and is found inside
    // PICANHA.
    QTest::newRow("Conteúdo finds the word anywhere, in capitals") << "RadioButton1"
                                                                   << "anh" << QStringList({"30"});
    QTest::newRow("Iniciado por finds the beginning")
            << "RadioButton2"
            << "corte" << QStringList({"50", "60", "70", "80"});
    // Five descriptions end in A, among them the one of family 40, which ends in FAMILIA; ACÉM and
    // the two CORTE 1... rows drop out.
    QTest::newRow("Finalizado por finds the end")
            << "RadioButton3"
            << "a" << QStringList({"10", "30", "40", "70", "80"});
    QTest::newRow("the word is trimmed") << "RadioButton2"
                                         << "  picanha " << QStringList({"30"});
    // Typed wildcards reach LIKE as they are: "CORTE 1%0" with anything behind it fits both CORTE
    // 100% and CORTE 1000.
    QTest::newRow("% typed is a wildcard") << "RadioButton2"
                                           << "corte 1%0" << QStringList({"50", "60"});
    // The underscore stands for any one character, so CORTEXA is found beside CORTE_A.
    QTest::newRow("_ typed is a wildcard") << "RadioButton2"
                                           << "corte_a" << QStringList({"70", "80"});
    // The word goes in as the value of :WordSearch and not as statement text, so the quote can't
    // end a string literal.
    QTest::newRow("a quote and a semicolon are plain text")
            << "RadioButton1"
            << "'reilly; drop" << QStringList({"40"});
}

void tst_PesquisaGlobal::searchModes()
{
    QFETCH(QString, mode);
    QFETCH(QString, word);
    QFETCH(QStringList, rows);
    ui::MessageRecorder messages;
    TF_PesquisaGlobal dialog;
    dialog.Query->setSql({WordSql});
    dialog.ResultField = 1;
    dialog.WordSearch = true;
    QStringList found;
    whenShown(&dialog, [&] {
        // The mode is the object name of a radio button; findChild gives null for an unknown name,
        // so the names in the data rows must match the dialog's.
        dialog.findChild<QRadioButton *>(mode)->setChecked(true);
        type(&dialog, word);
        QTest::mouseClick(dialog.B_Pesquisa, Qt::LeftButton);
        found = codes(dialog.Query);
    });
    dialog.Open();
    QCOMPARE(found, rows);
    QVERIFY(messages.texts().isEmpty());
}

void tst_PesquisaGlobal::enterInThePanelSearchesAndEnterInTheGridAccepts()
{
    TF_PesquisaGlobal dialog;
    dialog.Query->setSql({WordSql});
    dialog.ResultField = 1;
    dialog.WordSearch = true;
    QWidget *focusAfterSearch = nullptr;
    whenShown(&dialog, [&] {
        QCOMPARE(QApplication::focusWidget(), dialog.Word_Search);
        type(&dialog, "corte");
        press(&dialog, Qt::Key_Return);
        focusAfterSearch = QApplication::focusWidget();
        QCOMPARE(dialog.Query->recordCount(), 4);
        // Row 2 is the third of the four hits, family 70. Its first column becomes the value
        // Open() returns, because ResultField counts from 1.
        clickCell(dialog.DBGrid1, 2, 1);
        press(&dialog, Qt::Key_Return);
    });
    const data::Variant value = dialog.Open();
    // The search moved the focus from the word box to the grid, which is what lets the second
    // Return accept a row instead of searching again.
    QCOMPARE(focusAfterSearch, static_cast<QWidget *>(dialog.DBGrid1->view()));
    QCOMPARE(value.toString(), QString("70"));
    QCOMPARE(dialog.GetResults(2).toString(), QString("CORTE_A"));
    QCOMPARE(dialog.Results.size(), 2);
    QVERIFY(!dialog.Query->isActive());
}

void tst_PesquisaGlobal::cancelReturnsNullAndKeepsTheLastResults_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("Esc in the grid") << "esc";
    QTest::newRow("the Cancel button") << "cancel";
    QTest::newRow("the close box") << "close";
}

void tst_PesquisaGlobal::cancelReturnsNullAndKeepsTheLastResults()
{
    QFETCH(QString, action);
    TF_PesquisaGlobal dialog;
    dialog.Query->setSql({WordSql});
    dialog.ResultField = 2;
    dialog.WordSearch = true;
    // The first round accepts a row, so that there are results for the cancelled second round to
    // keep.
    whenShown(&dialog, [&] { doubleClickCell(dialog.DBGrid1, 0, 0); });
    QCOMPARE(dialog.Open().toString(), QString("ALCATRA"));

    // Starts as true so that the check below fails if the steps don't run at all.
    bool escInWordBoxClosed = true;
    whenShown(&dialog, [&] {
        QCOMPARE(dialog.Word_Search->text(), QString()); // emptied at every show
        press(&dialog, Qt::Key_Escape); // in the word box Esc is nobody's
        escInWordBoxClosed = !dialog.isVisible();
        // Esc closes the dialog only from the grid, so the focus has to leave the word box first.
        dialog.DBGrid1->setFocus();
        if (action == "esc")
            press(&dialog, Qt::Key_Escape);
        else if (action == "cancel")
            QTest::mouseClick(dialog.B_Cancela, Qt::LeftButton);
        else
            dialog.close();
        QVERIFY(!dialog.isVisible());
    });
    QVERIFY(dialog.Open().isNull());
    QVERIFY(!escInWordBoxClosed);
    // The cancelled round returned null, but the code of ALCATRA from the first round can still be
    // read.
    QCOMPARE(dialog.GetResults(1).toString(), QString("10"));
}

void tst_PesquisaGlobal::withoutWordSearchThePanelIsHidden()
{
    TF_PesquisaGlobal dialog;
    dialog.Query->setSql({"SELECT CODIGO_FAMILIA, DESCRICAO FROM TALQO_PCP.FAMILIA"});
    dialog.ResultField = 1;
    dialog.WordSearch = false;
    // Both start with values the checks below reject, so steps that don't run can't pass for
    // success.
    bool panelShown = true;
    int rows = -1;
    whenShown(&dialog, [&] {
        panelShown = dialog.Panel1->isVisible();
        rows = dialog.Query->recordCount();
        QVERIFY(!dialog.Pesquisar1->isEnabled());
        dialog.DBGrid1->setFocus();
        // With the search entry disabled, F3 must neither search nor close the dialog; the Return
        // that follows accepts the first row.
        press(&dialog, Qt::Key_F3);
        QVERIFY(dialog.isVisible());
        press(&dialog, Qt::Key_Return);
    });
    QCOMPARE(dialog.Open().toString(), QString("10"));
    QVERIFY(!panelShown);
    // No LIKE filters this statement, so family 90 without a description is counted too.
    QCOMPARE(rows, 9);
}

void tst_PesquisaGlobal::titleClicksAlternateAndKeepThePattern()
{
    ui::MessageRecorder messages;
    TF_PesquisaGlobal dialog;
    dialog.Query->setSql({WordSql});
    dialog.ResultField = 1;
    dialog.WordSearch = true;
    QStringList ascending;
    QStringList descending;
    QString statement;
    whenShown(&dialog, [&] {
        dialog.RadioButton2->setChecked(true);
        type(&dialog, "corte");
        press(&dialog, Qt::Key_Return);
        // Column 1 is DESCRICAO, as grid columns count from 0 here. The first click orders
        // ascending and the second turns it round.
        clickTitle(dialog.DBGrid1, 1);
        ascending = codes(dialog.Query);
        clickTitle(dialog.DBGrid1, 1);
        descending = codes(dialog.Query);
        statement = dialog.Query->sqlText();
    });
    dialog.Open();
    // The order follows the character codes: space comes before X and X before the underscore, and
    // within the first two % comes before 0. That gives CORTE 100%, CORTE 1000, CORTEXA, CORTE_A.
    QCOMPARE(ascending, QStringList({"50", "60", "80", "70"}));
    QCOMPARE(descending, QStringList({"70", "80", "60", "50"}));
    QVERIFY(statement.endsWith(" order by \"DESCRICAO\" DESC /* ORDER DESC */\r\n"));
    QVERIFY(messages.texts().isEmpty());
}

void tst_PesquisaGlobal::badPositionsAreReported()
{
    TF_PesquisaGlobal dialog;
    dialog.Query->setSql({WordSql});
    // The statement has two columns, so position 3 doesn't exist; the error comes out of Open()
    // once OK is clicked.
    dialog.ResultField = 3;
    dialog.WordSearch = true;
    whenShown(&dialog, [&] { QTest::mouseClick(dialog.B_OK, Qt::LeftButton); });
    QVERIFY_THROWS_EXCEPTION(data::DataError, dialog.Open());
    // The query has to be closed on the error path as well.
    QVERIFY(!dialog.Query->isActive());
    QVERIFY_THROWS_EXCEPTION(data::DataError, dialog.GetResults(1));
}

// The grid's menu carries the module's export entries; their keys work from the grid, and the
// file proposed is named after the dialog.
void tst_PesquisaGlobal::gridExportsThroughItsMenusKeys()
{
    TF_PesquisaGlobal dialog;
    dialog.setWindowTitle("Famílias");
    dialog.Query->setSql({"SELECT CODIGO_FAMILIA, DESCRICAO FROM TALQO_PCP.FAMILIA "
                          "WHERE CODIGO_FAMILIA IN (10, 40) ORDER BY 1"});
    dialog.ResultField = 1;
    QStringList entries;
    for (const QAction *action : dialog.PopupMenu1->actions())
        entries << action->text() + ' ' + action->shortcut().toString();
    QVERIFY2(entries.contains("Exportar para Excel… Ctrl+E"), qPrintable(entries.join('|')));
    QVERIFY2(entries.contains("Exportar CSV… Ctrl+Shift+E"), qPrintable(entries.join('|')));

    QTemporaryDir dir;
    QString proposed;
    // Replaces the file dialog, which would otherwise wait for a user. The chooser records the
    // proposed name but answers with a path in the temporary directory, so the proposal and the
    // written file can be checked apart.
    const auto previous = ui::GridExportActions::setFileChooser(
            [&](QWidget *, const QString &file, const QString &) {
                proposed = file;
                return dir.filePath("familias.csv");
            });
    whenShown(&dialog, [&] {
        // The click puts the focus into the grid, where the shortcut is then sent.
        clickCell(dialog.DBGrid1, 0, 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_E,
                        Qt::ControlModifier | Qt::ShiftModifier);
    });
    dialog.Open();
    // The chooser captures local variables by reference, so the previous one must be back before
    // this function ends.
    ui::GridExportActions::setFileChooser(previous);
    QCOMPARE(QFileInfo(proposed).fileName(), QString("Famílias.csv"));
    QFile csv(dir.filePath("familias.csv"));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    // The file starts with the UTF-8 byte order mark and separates fields with semicolons. The
    // second description contains a semicolon itself and is therefore put in double quotes, while
    // its apostrophe stays as it is.
    QCOMPARE(csv.readAll(), QByteArray("\xEF\xBB\xBF"
                                       "CODIGO_FAMILIA;DESCRICAO\r\n"
                                       "10;ALCATRA\r\n"
                                       "40;\"O'REILLY; DROP TABLE TALQO_PCP.FAMILIA\"\r\n"));
}

void tst_PesquisaGlobal::sharedDialogsLiveFromStartToExit()
{
    QVERIFY(!lookup::F_PesquisaGlobal);
    lookup::createSharedLookupDialogs(*m_app);
    const QList<QWidget *> windows = m_app->windows();
    // The application's window list must hold the four dialogs in this order, since the lists are
    // compared item by item.
    const QList<QWidget *> expected = {lookup::F_PesquisaGlobal, lookup::F_PesquisaGlobal2,
                                       lookup::F_PesquisaGlobal5, lookup::F_PesquisaGlobal5Report};
    QCOMPARE(windows, expected);
    for (QWidget *dialog : expected)
        QVERIFY(!dialog->isVisible());

    // A QPointer turns null when its object is deleted, so these two show that the dialogs were
    // really destroyed and not merely that the global pointers were reset.
    QPointer<QWidget> first = lookup::F_PesquisaGlobal;
    QPointer<QWidget> last = lookup::F_PesquisaGlobal5Report;
    lookup::freeSharedLookupDialogs();
    QVERIFY(!lookup::F_PesquisaGlobal && !lookup::F_PesquisaGlobal2 && !lookup::F_PesquisaGlobal5
            && !lookup::F_PesquisaGlobal5Report);
    QVERIFY(!first && !last);
    QVERIFY(m_app->windows().isEmpty());
}

QTEST_MAIN(tst_PesquisaGlobal)
#include "tst_pesquisaglobal.moc"
