// desossa-report end to end on a small plant: the filters set through the window reach the rows
// of the entry and production tabs; a period the window refuses, a database error of the window
// (in the server's wording) and a bad command line end with their statuses.

#include "../../deboning/DesossaTestDatabase.h"
#include "../../deboning/OrdensTestData.h"
#include "DetailStatements.h"
#include "EntradaStatements.h"
#include "HostSetup.h"
#include "ItensProduzidosStatement.h"
#include "PdfText.h"
#include "../../ui/XlsxReadBack.h"
#include "ProducaoStatement.h"
#include "ReimpressaoStatement.h"
#include "RendimentoStatement.h"
#include "ReprocessoStatement.h"
#include "SuiteDatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace talqo;

namespace {
// What one run of the program left behind. The tests look only at this and at the files the
// program wrote, never at its inner state.
struct Run
{
    // The exit code. The tests expect 0 for success, 1 for a command line answered with the usage,
    // and 2 when a well-formed request is refused or fails.
    int status;
    // Standard output without its empty lines. For a successful CSV run the first entry is the
    // header and each later one a row.
    QStringList lines;
    // Standard error as one text. Qt's own notices may stand in it beside the program's message,
    // so tests look for a part of it or take its last line.
    QString errors;
};

// The program with these arguments alone; `settingsFile`, when given, is its settings file.
Run reportAlone(const QStringList &arguments, const QString &settingsFile = QString())
{
    // Starts the program as a separate process, waits for its end and collects exit code and both
    // outputs. Nothing is added to the arguments, which the archive tests need because they run
    // without a database.
    QProcess process;
    // The child keeps the environment of the test run; only the two variables below are set on top
    // of it.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!settingsFile.isEmpty())
        environment.insert("TALQO_DESOSSA_SETTINGS", settingsFile);
    // The program builds real windows, and the offscreen platform lets it do so on a machine
    // without a display.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(DESOSSA_REPORT_BIN), arguments);
    // A run may take up to 120000 ms, two minutes. The outputs are read only after this wait.
    process.waitForFinished(120000);
    // Dropping empty parts removes the one after the final line break, so a header and two rows
    // give exactly three lines.
    return {process.exitCode(),
            QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts),
            QString::fromUtf8(process.readAllStandardError())};
}

// With `settingsFile` empty, a settings file that does not exist yet (first use).
Run report(const QString &databaseFile, const QStringList &arguments,
           const QString &tab = QStringLiteral("entrada"), QString settingsFile = QString())
{
    // This folder lives until the function returns, which is after the program has ended, and is
    // then removed with whatever the program wrote in it. Each such run therefore starts as a
    // first use.
    QTemporaryDir config;
    if (settingsFile.isEmpty())
        settingsFile = config.filePath("desossa.ini");
    // The caller's arguments come after the standard ones. The order tests count on this: they
    // pass a --tab of their own behind the default "entrada" and expect the order tab. The "-"
    // after --csv sends the rows to standard output, where Run::lines picks them up.
    return reportAlone(QStringList {"--db", databaseFile, "--user", "TESTE", "--tab", tab, "--csv", "-",
                                    "--module", QStringLiteral(TALQO_MODULE_LIBRARY)}
                               + arguments,
                       settingsFile);
}

// Declared ahead because productCodes() below already calls it.
QStringList columnValues(const QStringList &lines, const QString &name);

// Keeps the order of the rows and any repeated code, so comparing the result also checks sorting
// and the number of rows.
QStringList productCodes(const QStringList &lines)
{
    return columnValues(lines, QStringLiteral("CODIGO_PRODUTO"));
}

// The values of one column, by its header name.
QStringList columnValues(const QStringList &lines, const QString &name)
{
    // Finds the column's position in the header and takes the field at that position from every
    // later line. With the lines "A,PESO", "x,20" and "y,10", asking for PESO gives 20 and 10.
    // Lines are split at every comma, so the fields before the wanted column must hold none.
    QStringList values;
    if (lines.isEmpty())
        return values;
    // An unknown name gives -1, and value(-1) is an empty string. The result then has one empty
    // entry per row rather than none, so a comparison with real values fails visibly.
    const qsizetype column = lines.first().split(',').indexOf(name);
    // Starts at 1 to pass over the header. A header alone gives an empty list, which is what
    // searches without a hit expect.
    for (qsizetype i = 1; i < lines.size(); ++i)
        values << lines.at(i).split(',').value(column);
    return values;
}

// Lets the report's session enable the role on a fixture database, as the host's setup does.
bool shareRolePassword(const QString &database)
{
    // The file's place comes from HostSetup, so the test and the host's setup agree on where a
    // database's role password lies. False means it could not be written or its mode not set;
    // callers check that with QVERIFY.
    QFile password(host::HostSetup::rolePasswordFile(database));
    if (!password.open(QIODevice::WriteOnly))
        return false;
    password.write(suitedb::SuiteFixture::rolePassword().toUtf8());
    // Closing writes out what is still buffered, so the password is complete in the file before
    // another process looks for it. The mode then leaves it readable and writable for its owner
    // alone.
    password.close();
    return password.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}
} // namespace

// Runs the real program against database files built once in initTestCase() and shared by the
// tests. Because they are shared, a test that has to damage a database builds its own, and output
// files go into a temporary folder of the test that asks for them.
class TestDesossaReport : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    // The path of m_fixture's file, handed to the program as --db. It is usable only while
    // m_fixture lives.
    QString m_database;
    // Weighings, lots and costs, behind all tabs except the order tab. Held by pointer because it
    // can be built only after the server objects are registered.
    std::unique_ptr<suitedb::SuiteFixture> m_fixture;
    // Production orders with items and boxes (see OrdensTestData.h).
    std::unique_ptr<suitedb::SuiteFixture> m_ordens;

private Q_SLOTS:
    void initTestCase()
    {
        // Comes first: the fixtures built below are suite databases and rely on the registered
        // objects.
        suitedb::registerServerObjects();
        // Costs in March: '1001' 10,00 and '3003' 20,00 a kilogram; '2002' has none (0).
        const QStringList costs = {
                "INSERT INTO TALQO_PCP.CUSTO_PRODUTO (SEQUENCIAL_PRODUTO, DATA, VALOR) VALUES (1, "
                "TO_DATE('03/03/2025','DD/MM/YYYY'), 10)",
                "INSERT INTO TALQO_PCP.CUSTO_PRODUTO (SEQUENCIAL_PRODUTO, DATA, VALOR) VALUES (3, "
                "TO_DATE('04/03/2025','DD/MM/YYYY'), 20)"};
        // The statement lists are joined in the order they are to run, with the costs last. These
        // rows fix most numbers expected further down, so a change to them changes many tests.
        m_fixture = std::make_unique<suitedb::SuiteFixture>(DesossaTestDatabase::weighings()
                                                            + DesossaTestDatabase::lots() + costs);
        m_database = m_fixture->file();
        // Every database file the program opens needs its own password file, hence the second call
        // for the order database.
        QVERIFY(shareRolePassword(m_database));
        m_ordens = std::make_unique<suitedb::SuiteFixture>(DesossaTestDatabase::plant()
                                                           + ordenstest::ordens());
        QVERIFY(shareRolePassword(m_ordens->file()));
    }

    void filtersReachTheRows_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("products");
        // The shared period comes first and each row adds its filters, so the rows differ only in
        // what they are about.
        const QStringList march = {"--from", "01/03/2025", "--to", "31/03/2025"};
        QTest::newRow("company with locations, every location")
                << march + QStringList {"--company", "1"} << QStringList {"1001", "3003"};
        // Company 1 has weighings of both products; only those of 3003 belong to location 2.
        QTest::newRow("a chosen location")
                << march + QStringList {"--company", "1", "--location", "2"}
                << QStringList {"3003"};
        QTest::newRow("another company")
                << march + QStringList {"--company", "2"} << QStringList {"2002"};
        // Company 0 stands for all companies, so 2002 of company 2 joins the two products of
        // company 1.
        QTest::newRow("every company")
                << march + QStringList {"--company", "0"}
                << QStringList {"1001", "3003", "2002"}; // by family, then product
        QTest::newRow("a family") << march + QStringList {"--company", "0", "--family", "20"}
                                  << QStringList {"2002"};
        QTest::newRow("a line") << march + QStringList {"--company", "0", "--line", "1"}
                                << QStringList {"1001", "3003"};
        // Weighings are listed one by one here, so 1001 appears twice, for its 60.5 kg and 61 kg,
        // where the synthetic format shows it once.
        QTest::newRow("analytic, weighing by weighing")
                << march + QStringList {"--company", "1", "--format", "A", "--weighings"}
                << QStringList {"1001", "1001", "3003"};
    }
    void filtersReachTheRows()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, products);
        // No tab is given, so this is the entry tab, the default of report().
        const Run run = report(m_database, arguments);
        QVERIFY2(run.status == 0, qPrintable(run.errors));
        // value(0) gives an empty string when nothing was written, so a missing header fails the
        // comparison instead of reading past the list.
        QCOMPARE(run.lines.value(0), deboning::entradaColumnNames().join(','));
        QCOMPARE(productCodes(run.lines), products);
    }

    // The production tabs are written with their own columns, searched with the same filters.
    void productionTabsWriteTheirRows_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QStringList>("products");
        QTest::addColumn<QStringList>("weights");
        const QStringList march = {"--from", "01/03/2025", "--to", "31/03/2025", "--company", "1"};
        QTest::newRow("Produção") << "producao" << march << deboning::producaoColumnNames()
                                  << QStringList {"1001", "3003"} << QStringList {"20", "10"};
        // The same rows as in the synthetic case, since each product was produced on one day only:
        // 1001 on 03/03 with 20 kg and 3003 on 04/03 with 10 kg.
        QTest::newRow("Produção, analytic: a row per day")
                << "producao" << march + QStringList {"--format", "A"}
                << deboning::producaoColumnNames() << QStringList {"1001", "3003"}
                << QStringList {"20", "10"};
        // A search without a hit is still a success: status 0 and the header, with no rows behind
        // it.
        QTest::newRow("Produção, another family")
                << "producao" << march + QStringList {"--family", "20"}
                << deboning::producaoColumnNames() << QStringList {} << QStringList {};
        QTest::newRow("Reprocesso") << "reprocesso" << march << deboning::reprocessoColumnNames()
                                    << QStringList {"1001"} << QStringList {"15"};
        QTest::newRow("Reimpressão") << "reimpressao" << march << deboning::reimpressaoColumnNames()
                                     << QStringList {"3003"} << QStringList {"12"};
        // The reprint found above is not of location 2, so the same search narrowed to that
        // location is empty.
        QTest::newRow("Reimpressão, a chosen location")
                << "reimpressao" << march + QStringList {"--location", "2"}
                << deboning::reimpressaoColumnNames() << QStringList {} << QStringList {};
    }
    void productionTabsWriteTheirRows()
    {
        QFETCH(QString, tab);
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, columns);
        QFETCH(QStringList, products);
        QFETCH(QStringList, weights);
        const Run run = report(m_database, arguments, tab);
        QVERIFY2(run.status == 0, qPrintable(run.errors));
        // Each tab has its own column list, so the header also proves that --tab chose the right
        // one.
        QCOMPARE(run.lines.value(0), columns.join(','));
        QCOMPARE(productCodes(run.lines), products);
        // Compared as text, so the way numbers are written counts too: "20", not "20.000".
        QCOMPARE(columnValues(run.lines, "PESO"), weights);
    }

    // The yield tab: its rows as CSV, its grid as a workbook whose footer divides the sums, its
    // report with the yield of the totals and the chart. Company 1 in March: family 10 took in
    // 134 kg and gave 30 kg; the reprocessed 15 kg are of a product without family.
    void yieldTabWritesItsRowsWorkbookAndReport()
    {
        QTemporaryDir out;
        const QString pdf = out.filePath("rendimento.pdf");
        const QString xlsx = out.filePath("rendimento.xlsx");
        // One run writes all three outputs. The CSV still goes to standard output while the report
        // and the workbook go to their files.
        const Run run = report(m_database,
                               {"--from", "01/03/2025", "--to", "31/03/2025", "--company", "1",
                                "--pdf", pdf, "--xlsx", xlsx},
                               "rendimento");
        QVERIFY2(run.status == 0, qPrintable(run.errors));
        QCOMPARE(run.lines.value(0), deboning::rendimentoColumnNames().join(','));
        // Family 0 holds what has no family and sorts first, so in the lists below the first value
        // belongs to it and the second to family 10.
        QCOMPARE(columnValues(run.lines, "CODIGO_FAMILIA"), QStringList({"0", "10"}));
        // 134 is the sum of family 10's three weighings, 60.5 + 61 + 12.5.
        QCOMPARE(columnValues(run.lines, "KG_ENTRADA"), QStringList({"0", "134"}));
        QCOMPARE(columnValues(run.lines, "KG_PRODUZIDO"), QStringList({"0", "30"}));
        QCOMPARE(columnValues(run.lines, "KG_REPROCESSO"), QStringList({"15", "0"}));
        QCOMPARE(columnValues(run.lines, "RENDIMENTO").value(0), QString()); // nothing entered
        // The loss is entry less production, 134 - 30 = 104. The 15 kg of reprocessing lower no
        // loss: they stand in family 0, whose loss is 0.
        QCOMPARE(columnValues(run.lines, "PERDA_KG"), QStringList({"0", "104"}));

        const XlsxReadBack book(xlsx);
        // Must hold before anything else is read from the workbook; otherwise the checks below
        // would fail for a file that could not be read at all.
        QVERIFY(book.ok);
        bool ratio = false;
        // The column is not fixed; one cell with this formula is enough. A sum of the percentages
        // would be wrong in a footer, so the formula has to divide the two sums and multiply by
        // 100, guarded by an IF.
        for (const auto &cell : book.cells)
            ratio = ratio || (cell.formula.startsWith("IF(SUBTOTAL(9,") && cell.formula.endsWith("*100)"));
        QVERIFY(ratio);

        const QStringList pages = pdfPages(pdf);
        // All expected texts are looked for on the first page, so the report must fit on one.
        QCOMPARE(pages.size(), 1);
        for (const char *expected : {"Rendimento da Desossa", "Usuário: TESTE", "Kg Entrada",
                                     "DESOSSA TRASEIRO", "79,50", "Total Geral",
                                     "Rendimento por dia (%) e rendimento previsto"})
            QVERIFY2(pages[0].contains(QString::fromUtf8(expected)), qPrintable(pages[0]));
        // 30 of 134 kg.
        QVERIFY2(pages[0].contains(QRegularExpression("Total Geral\\s+134,000\\s+30,000\\s+15,000\\s+22,39")),
                 qPrintable(pages[0]));
    }

    // A newcomer's settings may hold another database's password, or none: the database's own
    // role-password file enables the role, and no password is ever written out.
    void theDatabasesOwnRolePassword_data()
    {
        QTest::addColumn<QString>("settings");
        // These settings name another server, another user and a password that does not belong to
        // this database. The run must succeed all the same with the --db and --user that report()
        // passes.
        QTest::newRow("settings of another database") << "[connection]\nServerName=/tmp/outro.db\n"
                                                         "UserName=ANA\n[role]\nName=TALQO_USER\n"
                                                         "Password=OutraSenha\n";
        QTest::newRow("settings without a password")
                << "[connection]\nUserName=ANA\n[role]\nName=TALQO_USER\n";
    }
    void theDatabasesOwnRolePassword()
    {
        QFETCH(QString, settings);
        QTemporaryDir config;
        const QString path = config.filePath("desossa.ini");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(settings.toUtf8());
        file.close();
        // The mode is set while the file is closed and before the program starts, so the program
        // finds a finished file that only its owner can read.
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
        const Run run = report(m_database, {"--from", "01/03/2025", "--to", "31/03/2025"},
                               QStringLiteral("producao"), path);
        QVERIFY2(run.status == 0, qPrintable(run.errors));
        // Rows prove that the role was enabled.
        QCOMPARE(productCodes(run.lines), (QStringList {"1001", "3003"}));
        const QString password = suitedb::SuiteFixture::rolePassword();
        // Both outputs are searched, since a password could leak through a message as well as
        // through the rows.
        QVERIFY(!run.errors.contains(password));
        QVERIFY(!run.lines.join('\n').contains(password));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The program may read the settings but must not put the password it found elsewhere into
        // them, nor change them in any other way.
        QCOMPARE(QString::fromUtf8(file.readAll()), settings); // left as it was
    }

    void refusedPeriodGoesToStandardError()
    {
        // Both dates are valid and only their order is wrong, so the command line passes and the
        // window is what refuses. That is why the status is 2 and not 1.
        const Run run = report(m_database, {"--from", "31/03/2025", "--to", "01/03/2025"});
        QCOMPARE(run.status, 2);
        QVERIFY2(run.errors.contains("Preencha corretamente as datas!"), qPrintable(run.errors));
        // Not even the header may come out, so a caller reading standard output cannot take a
        // refusal for an empty result.
        QVERIFY(run.lines.isEmpty());
    }

    // The window's search fails on the server: the error handler's text, not the raw one.
    void databaseErrorGoesToStandardErrorInTheServersWording()
    {
        // A database of its own, because the table dropped next is needed by the tests that share
        // m_fixture.
        suitedb::SuiteFixture broken(DesossaTestDatabase::weighings());
        broken.run({"DROP TABLE TALQO_PEC.PESAGEM_DESOSSA"});
        // The role has to be enabled here too, so that the run gets as far as the search and fails
        // on the dropped table, not on the password.
        QVERIFY(shareRolePassword(broken.file()));
        const Run run = report(broken.file(), {"--from", "01/03/2025", "--to", "31/03/2025"});
        QCOMPARE(run.status, 2);
        QVERIFY2(run.errors.contains("Tabela ou visão inexistente no banco de dados."),
                 qPrintable(run.errors));
        // The raw Oracle code for a missing table must have been replaced by the handler's
        // sentence, not merely accompanied by it.
        QVERIFY2(!run.errors.contains("ORA-00942"), qPrintable(run.errors));
        QVERIFY(run.lines.isEmpty());
    }

    // The order tab: the order typed into its field loads, and its items come out in the
    // server's order under the filters the window had.
    void orderItems_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("products");
        QTest::addColumn<QStringList>("produced");
        // Carries its own --tab, which follows the default one of report() in the final argument
        // list.
        const QStringList march = {"--tab", "ordens",     "--from",    "01/03/2025",
                                   "--to",  "31/03/2025", "--company", "1"};
        QTest::newRow("every location")
                << march + QStringList {"--order", "50"} << QStringList {"1001", "2002", "3003"}
                << QStringList {"5", "36.75", "0"};
        // The location narrows the quantities, not the items: 1001 falls from 5 to 2 and 2002 from
        // 36.75 to 12.25, while 3003 stays listed with 0.
        QTest::newRow("one location")
                << march + QStringList {"--order", "50", "--location", "1"}
                << QStringList {"1001", "2002", "3003"} << QStringList {"2", "12.25", "0"};
        // Unlike the location, the family decides which items are listed, so here even those with
        // quantity 0 disappear.
        QTest::newRow("another family: no items")
                << march + QStringList {"--order", "50", "--family", "20"} << QStringList {}
                << QStringList {};
        QTest::newRow("an order that does not exist")
                << march + QStringList {"--order", "99"} << QStringList {} << QStringList {};
        // The outcome is the same as for an order that does not exist: status 0, the header and no
        // rows.
        QTest::newRow("a line the user is not assigned to")
                << march + QStringList {"--order", "53"} << QStringList {} << QStringList {};
    }
    void orderItems()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, products);
        QFETCH(QStringList, produced);
        // The only database here with production orders is m_ordens, not m_database.
        const Run run = report(m_ordens->file(), arguments);
        QVERIFY2(run.status == 0, qPrintable(run.errors));
        QCOMPARE(run.lines.value(0), deboning::itensProduzidosColumnNames().join(','));
        QCOMPARE(productCodes(run.lines), products);
        QCOMPARE(columnValues(run.lines, "QUANTIDADE_PRODUZIDA"), produced);
    }

    void orderTabRefusesAnInvalidPeriod()
    {
        // The order itself loads in the tests above, so the refusal can only come from the
        // reversed dates. Message and status are those of the other tabs.
        const Run run = report(
                m_ordens->file(),
                {"--tab", "ordens", "--order", "50", "--from", "31/03/2025", "--to", "01/03/2025"});
        QCOMPARE(run.status, 2);
        QVERIFY2(run.errors.contains("Preencha corretamente as datas!"), qPrintable(run.errors));
        QVERIFY(run.lines.isEmpty());
    }

    // The report of the tab, written beside the CSV by the window's own report and handlers:
    // the family heading, and the unit value's total as its average weighted by weight (family
    // 10: 121,5 kg of '1001' at 10,00 and 12,5 kg of '3003' at 20,00; family 20: 40 kg of '2002'
    // at 0,00).
    void reportToPdf_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("dateBar");
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("total");
        // The weights add up to 121.5 + 12.5 + 40 = 174, and the average is (1215 + 250 + 0) / 174
        // = 8.42. The closing \s keeps the pattern from matching the start of a longer number.
        QTest::newRow("synthetic") << QStringList {} << QString() << "Família: <Todas>"
                                   << "Total Geral\\s+\\d+\\s+174,000\\s+8,42\\s";
        // Grouping by day adds bars but must not move the totals, so the pattern is the synthetic
        // one.
        QTest::newRow("analytic, with the date bars")
                << QStringList {"--format", "A"} << "Data:"
                << "Família: <Todas>"
                << "Total Geral\\s+\\d+\\s+174,000\\s+8,42\\s";
        // Without family 20 the weight is 134 and the average 1465 / 134 = 10.93. It rises because
        // the 40 kg at cost 0 no longer pull it down.
        QTest::newRow("a family") << QStringList {"--family", "10"} << QString()
                                  << "Família: 10 - DESOSSA TRASEIRO"
                                  << "Total Geral\\s+\\d+\\s+134,000\\s+10,93\\s";
    }
    void reportToPdf()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, dateBar);
        QFETCH(QString, family);
        QFETCH(QString, total);
        QTemporaryDir out;
        const QString pdf = out.filePath("entrada.pdf");
        const Run run = report(m_database, QStringList {"--company", "0", "--from", "01/03/2025",
                                                        "--to", "31/03/2025", "--pdf", pdf}
                                                   + arguments);
        QCOMPARE(run.status, 0);
        // More than one line means the header and at least one row.
        QVERIFY(run.lines.size() > 1); // the CSV still comes
        const QStringList pages = pdfPages(pdf);
        QCOMPARE(pages.size(), 1);
        QVERIFY2(pages[0].contains("Entrada da Desossa"), qPrintable(pages[0]));
        QVERIFY(pages[0].contains("Usuário: TESTE"));
        QVERIFY(pages[0].contains("Empresa : < Todas >"));
        QVERIFY(pages[0].contains("1001"));
        QVERIFY(pages[0].contains(family));
        QVERIFY2(pages[0].contains(QRegularExpression(total)), qPrintable(pages[0]));
        // Checks both ways: the analytic report must have the date bars and the synthetic ones
        // must not.
        QCOMPARE(pages[0].contains("Data:"), !dateBar.isEmpty());
    }

    // The report kept as an archive prints, once opened again without any database, the same
    // pages as the report printed at once.
    void reportKeptAsAnArchivePrintsTheSame()
    {
        QTemporaryDir out;
        // Printed and archived in the same run, so both come from the same search and differ only
        // in the way they reach the PDF.
        const Run run = report(m_database, {"--company", "0", "--from", "01/03/2025", "--to", "31/03/2025",
                                            "--format", "A", "--pdf", out.filePath("direct.pdf"),
                                            "--archive", out.filePath("kept.raf")},
                               QStringLiteral("producao"));
        QVERIFY2(run.status == 0, qPrintable(run.errors));
        // Goes through reportAlone(), since report() would add --db and the other search options,
        // which do not go with --open-archive.
        const Run reopened = reportAlone({"--open-archive", out.filePath("kept.raf"), "--pdf", out.filePath("again.pdf")});
        QVERIFY2(reopened.status == 0, qPrintable(reopened.errors));
        const QStringList direct = pdfPages(out.filePath("direct.pdf"));
        // Checked before the comparison, because two empty lists would be equal and prove nothing.
        QVERIFY(!direct.isEmpty());
        QVERIFY(direct[0].contains("Produção"));
        QCOMPARE(pdfPages(out.filePath("again.pdf")), direct);
    }

    void archiveThatIsNoneIsRefused()
    {
        QTemporaryDir out;
        QFile file(out.filePath("x.raf"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The content is the start of a PDF under an archive's file name, so the program has to
        // judge by what is in the file, not by its extension.
        file.write("%PDF-1.4\n");
        file.close();
        const Run run = reportAlone({"--open-archive", out.filePath("x.raf"), "--pdf", out.filePath("x.pdf")});
        QCOMPARE(run.status, 2);
        QVERIFY2(run.errors.contains("is not a report archive"), qPrintable(run.errors));
        // The refusal must come before the output file is created; no empty PDF may stay behind.
        QVERIFY(!QFile::exists(out.filePath("x.pdf")));
        // The same bad archive together with --db now gives status 1 and the usage: the mixture of
        // options is refused before the archive counts.
        const Run mixed = reportAlone({"--open-archive", out.filePath("x.raf"), "--pdf", out.filePath("x.pdf"),
                                       "--db", m_database});
        QCOMPARE(mixed.status, 1);
        QVERIFY2(mixed.errors.contains("usage: desossa-report"), qPrintable(mixed.errors));
    }

    // The tab's grid as its "Exportar para Excel…" writes it: the heading of the search, the
    // bands merged over their columns, the rows, and the footer's sums as formulas.
    void entryTabToXlsx()
    {
        QTemporaryDir out;
        const QString xlsx = out.filePath("entrada.xlsx");
        const Run run = report(m_database, QStringList {"--company", "0", "--from", "01/03/2025",
                                                        "--to", "31/03/2025", "--xlsx", xlsx});
        QVERIFY2(run.status == 0, qPrintable(run.errors));
        // Reads the written file back, so the checks are on what a spreadsheet program would find
        // in it and not on the grid in the window.
        const XlsxReadBack book(xlsx);
        QVERIFY(book.ok);
        QCOMPARE(book.sheetName, QString("Entrada"));
        QCOMPARE(book.text("A1"), QString("Consulta de Produção da Desossa - Entrada"));
        QCOMPARE(book.text("A2"), QString("Empresa : < Todas >"));
        QCOMPARE(book.text("A3"), QString("Período : 01/03/2025 à 31/03/2025"));
        QCOMPARE(book.text("A4"), QString("Linha de Produção: <Todas>"));
        QCOMPARE(book.text("A5"), QString("Família: <Todas>"));
        // Row 7 the bands (the date column hidden), row 8 the captions, then the rows.
        QCOMPARE(book.merged, QStringList({"A7:E7", "F7:H7", "I7:J7"}));
        // A merged area keeps its text in its first cell, so F7 speaks for F7:H7 and I7 for I7:J7.
        QCOMPARE(book.text("F7"), QString("Tara Pesagem"));
        QCOMPARE(book.text("I7"), QString("Tara Produto"));
        QCOMPARE(book.text("A8"), QString("Produto"));
        QCOMPARE(book.text("C8"), QString("Peso"));
        // Freezing at A9 keeps rows 1 to 8, headings and captions, in view while the rows scroll.
        QCOMPARE(book.frozenAt, QString("A9"));
        // The same order as the CSV for every company: by family, then by product.
        QCOMPARE(QStringList({book.text("A9"), book.text("A10"), book.text("A11")}),
                 QStringList({"1001", "3003", "2002"}));
        // The weight is stored as a number with a display format, not as text, so that the footer
        // can add it.
        QCOMPARE(book.cell("C9").type, QString("n"));
        QCOMPARE(book.cell("C9").numberFormat, QString("#,##0.000"));
        // Function 9 of SUBTOTAL is the sum, and it leaves out rows hidden by a filter, so the
        // footer follows the filter. The three rows give 121.5 + 12.5 + 40 = 174, which is also
        // stored as the cell's value.
        QCOMPARE(book.cell("C12").formula, QString("SUBTOTAL(9,C9:C11)"));
        QCOMPARE(book.cell("C12").value, QString("174"));
        // The filter reaches from the captions to the last row and stops before the footer in row
        // 12, so the total is never filtered or sorted along with the rows.
        QCOMPARE(book.autoFilter, QString("A8:K11"));
    }

    // A workbook that cannot be written is said in the module's words, with status 2, and
    // leaves nothing in the folder.
    void unwritableWorkbookGoesToStandardError()
    {
        QTemporaryDir out;
        // An ordinary file takes the name the path uses as a folder. Writing below it fails for
        // every user, even root, which a folder without write permission would not ensure.
        QFile blocker(out.filePath("pasta"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString xlsx = out.filePath("pasta/entrada.xlsx");
        const Run run = report(m_database, QStringList {"--company", "0", "--from", "01/03/2025",
                                                        "--to", "31/03/2025", "--xlsx", xlsx});
        QCOMPARE(run.status, 2);
        // The last line: Qt's own notices of the offscreen platform may come before it.
        const QStringList lines = run.errors.split('\n', Qt::SkipEmptyParts);
        // With no output at all the message stays empty and the check below fails with a report,
        // instead of last() being called on an empty list.
        const QString message = lines.isEmpty() ? QString() : lines.last();
        QVERIFY2(message.startsWith("Não foi possível gravar o arquivo " + xlsx + ": "),
                 qPrintable(run.errors));
        // Hidden entries are listed too, so a temporary file left over from the failed attempt
        // would be noticed.
        QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList({"pasta"}));
    }

    // In format "A" the days are groups: a header line, their rows one outline level down.
    void analyticTabToXlsxHasDayOutlines()
    {
        QTemporaryDir out;
        const QString xlsx = out.filePath("producao.xlsx");
        const Run run = report(m_database,
                               QStringList {"--company", "1", "--from", "01/03/2025", "--to",
                                            "31/03/2025", "--format", "A", "--xlsx", xlsx},
                               "producao");
        QVERIFY2(run.status == 0, qPrintable(run.errors));
        const XlsxReadBack book(xlsx);
        QVERIFY(book.ok);
        // This tab has its captions in row 7, one row higher than the entry tab with its bands, so
        // the first day's header is in row 8.
        QCOMPARE(book.text("A7"), QString("Produto"));
        QVERIFY2(book.text("A8").startsWith("Data : "), qPrintable(book.text("A8")));
        // Needed because the loop below would pass without a single check if no row had an
        // outline.
        QVERIFY(!book.outlineLevel.isEmpty());
        for (int level : book.outlineLevel)
            QCOMPARE(level, 1);
        QVERIFY(!book.outlineLevel.contains(8)); // the day's header stays at the top level
        // Finds the footer as the highest row in use, so the test does not depend on how many day
        // headers there are. Cutting one character off the cell name gives the row, "E12" to 12,
        // which fits columns of a single letter.
        int last = 0;
        for (auto it = book.cells.cbegin(); it != book.cells.cend(); ++it)
            last = qMax(last, it.key().mid(1).toInt());
        // The sum runs from the first day's header to the row above the footer. The headers within
        // the range add nothing to it: the value is 20 + 10 = 30.
        QCOMPARE(book.cell(QStringLiteral("E%1").arg(last)).formula,
                 QStringLiteral("SUBTOTAL(9,E8:E%1)").arg(last - 1));
        QCOMPARE(book.cell(QStringLiteral("E%1").arg(last)).value, QString("30"));
    }

    void badArgumentsGiveUsage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // report() still passes database, user and tab, so the period is the only thing missing.
        QTest::newRow("no period") << QStringList {};
        // A real date, but not written DD/MM/YYYY, the form the program takes.
        QTest::newRow("not a date") << QStringList {"--from", "2025-03-01", "--to", "31/03/2025"};
        // No --format is given, so the synthetic one applies, and single weighings can be asked
        // for only in the analytic one.
        QTest::newRow("weighings in format S")
                << QStringList {"--from", "01/03/2025", "--to", "31/03/2025", "--weighings"};
        QTest::newRow("unknown option")
                << QStringList {"--from", "01/03/2025", "--to", "31/03/2025", "--xls", "x"};
        // Without --pdf this command line is a valid one, as orderItems() shows, so the option
        // alone is the reason for the refusal.
        QTest::newRow("a report of the order tab, which has none")
                << QStringList {"--tab", "ordens", "--order", "50", "--from", "01/03/2025", "--to",
                                "31/03/2025", "--pdf", "x.pdf"};
        QTest::newRow("an archive of the order tab, which has no report")
                << QStringList {"--tab", "ordens", "--order", "50", "--from", "01/03/2025", "--to",
                                "31/03/2025", "--archive", "x.raf"};
        QTest::newRow("a tab the window does not have")
                << QStringList {"--from", "01/03/2025", "--to", "31/03/2025", "--tab", "saida"};
        QTest::newRow("the entry tab's check box on another tab") << QStringList {
                "--from", "01/03/2025", "--to", "31/03/2025", "--tab", "producao", "--group-tares"};
        QTest::newRow("a line the window does not offer")
                << QStringList {"--from", "01/03/2025", "--to", "31/03/2025", "--line", "4"};
        // The order option belongs to the order tab alone, just as that tab in turn requires it in
        // the next case.
        QTest::newRow("an order with the entry tab")
                << QStringList {"--from", "01/03/2025", "--to", "31/03/2025", "--order", "50"};
        QTest::newRow("the order tab without an order")
                << QStringList {"--tab", "ordens", "--from", "01/03/2025", "--to", "31/03/2025"};
        // Starts with a digit, so a conversion that stops at the first bad character would take it
        // for order 5. The whole text must be a number.
        QTest::newRow("an order that is no number") << QStringList {
                "--tab", "ordens", "--order", "5x", "--from", "01/03/2025", "--to", "31/03/2025"};
    }
    void badArgumentsGiveUsage()
    {
        QFETCH(QStringList, arguments);
        const Run run = report(m_database, arguments);
        // Status 1 sets a mistake in the command line apart from a request the window or the
        // database turned down, which gives 2.
        QCOMPARE(run.status, 1);
        QVERIFY2(run.errors.contains("usage: desossa-report"), qPrintable(run.errors));
    }

    // --detail writes the rows behind one product's figures on the tab (a family's on the yield
    // tab), as its detail window lists them, instead of the tab's rows.
    void detailToCsv_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("origins");
        QTest::addColumn<QStringList>("weights");
        const QStringList march = {"--from", "01/03/2025", "--to", "31/03/2025", "--company", "1"};
        // The two weighings add up to 121.5 kg, the weight of 1001 used in the averages of
        // reportToPdf_data().
        QTest::newRow("Entrada: the product's weighings")
                << "entrada" << march + QStringList {"--detail", "1001"}
                << QStringList {"Pesagem", "Pesagem"} << QStringList {"60.5", "61"};
        // --day narrows the same detail to one of those two weighings, the one of 04/03.
        QTest::newRow("Entrada, analytic: one order day")
                << "entrada"
                << march + QStringList {"--format", "A", "--detail", "1001", "--day", "04/03/2025"}
                << QStringList {"Pesagem"} << QStringList {"61"};
        QTest::newRow("Produção: the product's lot")
                << "producao" << march + QStringList {"--detail", "1001"}
                << QStringList {"Etiqueta"} << QStringList {"20"};
        QTest::newRow("Produção, analytic: the day's lot")
                << "producao"
                << march + QStringList {"--format", "A", "--detail", "3003", "--day", "04/03/2025"}
                << QStringList {"Etiqueta"} << QStringList {"10"};
        QTest::newRow("Reprocesso") << "reprocesso" << march + QStringList {"--detail", "1001"}
                                    << QStringList {"Etiqueta"} << QStringList {"15"};
        QTest::newRow("Reimpressão") << "reimpressao" << march + QStringList {"--detail", "3003"}
                                     << QStringList {"Etiqueta reimpressa"} << QStringList {"12"};
        // The family's weighings beside its lots, in time order.
        QTest::newRow("Rendimento: both sides of a family")
                << "rendimento" << march + QStringList {"--detail", "10"}
                << QStringList {"Etiqueta", "Pesagem", "Etiqueta", "Pesagem", "Pesagem"}
                << QStringList {"20", "60.5", "10", "61", "12.5"};
        // Of the five rows above only the first two are of 03/03: the 20 kg lot and the 60.5 kg
        // weighing.
        QTest::newRow("Rendimento, analytic: one day")
                << "rendimento"
                << march + QStringList {"--format", "A", "--detail", "10", "--day", "03/03/2025"}
                << QStringList {"Etiqueta", "Pesagem"} << QStringList {"20", "60.5"};
    }
    void detailToCsv()
    {
        QFETCH(QString, tab);
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, origins);
        QFETCH(QStringList, weights);
        const Run run = report(m_database, arguments, tab);
        QVERIFY2(run.status == 0, qPrintable(run.errors));
        // The header is the same whichever tab the detail belongs to, unlike the headers of the
        // tabs themselves.
        QCOMPARE(run.lines.value(0), deboning::DetailStatements::columnNames().join(','));
        QCOMPARE(columnValues(run.lines, "ORIGEM"), origins);
        // On the yield tab the rows explain the family's figures: the weighings 60.5 + 61 + 12.5
        // make its 134 kg of entry and the lots 20 + 10 its 30 kg of production.
        QCOMPARE(columnValues(run.lines, "PESO"), weights);
    }

    void detailToXlsx()
    {
        QTemporaryDir out;
        const QString xlsx = out.filePath("detalhe.xlsx");
        // --detail replaces the tab's grid in the workbook as it replaces the rows in the CSV.
        const Run run = report(m_database,
                               QStringList {"--company", "1", "--from", "01/03/2025", "--to",
                                            "31/03/2025", "--detail", "1001", "--xlsx", xlsx},
                               QStringLiteral("producao"));
        QVERIFY2(run.status == 0, qPrintable(run.errors));
        const XlsxReadBack book(xlsx);
        QVERIFY(book.ok);
        // The title names the tab and adds the product's name to its code, although the command
        // line gave only the code.
        QCOMPARE(book.text("A1"), QString("Detalhe - Produção - 1001 PICANHA"));
        QCOMPARE(book.text("A2"), QString("Empresa : 01 - BOI DOURADO"));
    }

    // A product the tab does not show, or a day it does not show it on: the window's message,
    // status 2, no rows.
    void detailOfAProductTheTabDoesNotShow_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        const QStringList march = {"--from", "01/03/2025", "--to", "31/03/2025", "--company", "1"};
        QTest::newRow("a product without rows")
                << march + QStringList {"--detail", "9999"}
                << "O produto 9999 não consta da aba \"Produção\".";
        // 3003 is on the tab for this period, but was produced on 04/03, so the day before has no
        // row for it. The message then names the day as well as the product.
        QTest::newRow("a day without the product")
                << march + QStringList {"--format", "A", "--detail", "3003", "--day", "03/03/2025"}
                << "O produto 3003 em 03/03/2025 não consta da aba \"Produção\".";
    }
    void detailOfAProductTheTabDoesNotShow()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const Run run = report(m_database, arguments, QStringLiteral("producao"));
        // The command line is well formed and only the data has no such product, hence 2 and not
        // 1.
        QCOMPARE(run.status, 2);
        QVERIFY2(run.errors.contains(message), qPrintable(run.errors));
        QVERIFY(run.lines.isEmpty());
    }

    void badDetailArgumentsGiveUsage_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QStringList>("arguments");
        // The particular complaint expected beside the usage, so that a case cannot pass by being
        // refused for some other reason.
        QTest::addColumn<QString>("error");
        const QStringList march = {"--from", "01/03/2025", "--to", "31/03/2025"};
        QTest::newRow("a day without a detail")
                << "producao" << march + QStringList {"--format", "A", "--day", "03/03/2025"}
                << "--day goes with --detail";
        QTest::newRow("a day that is no date")
                << "producao"
                << march + QStringList {"--format", "A", "--detail", "1001", "--day", "2025-03-03"}
                << "--day takes a date DD/MM/YYYY";
        QTest::newRow("a day in format S")
                << "producao" << march + QStringList {"--detail", "1001", "--day", "03/03/2025"}
                << "--day needs --format A";
        // The period ends on 31/03, so this is the first day outside it.
        QTest::newRow("a day outside the period")
                << "producao"
                << march + QStringList {"--format", "A", "--detail", "1001", "--day", "01/04/2025"}
                << "--day must lie between --from and --to";
        // A blank alone counts as no value.
        QTest::newRow("an empty product")
                << "producao" << march + QStringList {"--detail", " "}
                << "--detail needs a value";
        // An order is given because the order tab requires one; without it the refusal could be
        // about that instead.
        QTest::newRow("the order tab, which has no detail")
                << "ordens" << march + QStringList {"--order", "1", "--detail", "1001"}
                << "--detail goes with --tab";
        QTest::newRow("a detail as PDF")
                << "producao"
                << march + QStringList {"--detail", "1001", "--pdf", "/tmp/detalhe.pdf"}
                << "--detail writes --csv or --xlsx, not --pdf or --archive";
    }
    void badDetailArgumentsGiveUsage()
    {
        QFETCH(QString, tab);
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        const Run run = report(m_database, arguments, tab);
        QCOMPARE(run.status, 1);
        QVERIFY2(run.errors.contains(error), qPrintable(run.errors));
        QVERIFY2(run.errors.contains("usage: desossa-report"), qPrintable(run.errors));
    }

    // Asked for, the usage is the answer: on standard output, and a success.
    void helpPrintsTheUsage()
    {
        // Passed without a period, which alone would be an error, so the request for help has to
        // be answered before the other arguments are checked.
        const Run run = report(m_database, {"--help"});
        QCOMPARE(run.status, 0);
        QVERIFY2(run.lines.join('\n').contains("usage: desossa-report"), qPrintable(run.errors));
        // The usage must name the tabs that --tab accepts; this one stands for them.
        QVERIFY(run.lines.join('\n').contains("producao"));
    }
};

// The test itself shows no window. The windows belong to the program it starts, so a plain
// application object is enough here.
QTEST_GUILESS_MAIN(TestDesossaReport)
#include "tst_desossareport.moc"
