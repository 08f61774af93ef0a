// The heading above an export of the query window's rows and the file name it proposes.

#include "ExportHeading.h"

#include <QTest>

using talqo::deboning::ExportHeading;

// Data-driven checks of the two texts an export takes from ExportHeading: the member lines() and
// the static baseName(). Neither check needs a window or a database, since the fields are set
// directly.
class TestExportHeading : public QObject
{
    Q_OBJECT

private slots:
    void linesNameTheFilters_data()
    {
        QTest::addColumn<QString>("local");
        QTest::addColumn<QString>("ordem");
        QTest::addColumn<QStringList>("extra");
        // Null strings for the location and the order add no line, so the heading stays at its
        // four fixed lines.
        QTest::newRow("every location, no order") << QString() << QString() << QStringList();
        QTest::newRow("one location")
                << "<2> Sala de cortes" << QString() << QStringList {"Local Produção: <2> Sala de cortes"};
        QTest::newRow("the order tab")
                << QString() << "1234 - Desossa traseiro" << QStringList {"Ordem de Produção: 1234 - Desossa traseiro"};
    }
    void linesNameTheFilters()
    {
        QFETCH(QString, local);
        QFETCH(QString, ordem);
        QFETCH(QStringList, extra);
        ExportHeading heading;
        // The leading space must not double up: the expected line has a single space between the
        // colon and 01.
        heading.empresa = " 01 - Frigorífico Campo Grande"; // the list's text, sign place and all
        heading.linha = "<Todas>";
        heading.familia = "10 - DESOSSA TRASEIRO";
        heading.inicio = QDate(2026, 3, 1);
        heading.fim = QDate(2026, 3, 31);
        heading.local = local;
        heading.ordem = ordem;
        // Order matters as much as text, because the lists are compared element by element and the
        // optional line has to come last.
        QCOMPARE(heading.lines(), QStringList({"Empresa : 01 - Frigorífico Campo Grande",
                                               "Período : 01/03/2026 à 31/03/2026",
                                               "Linha de Produção: <Todas>",
                                               "Família: 10 - DESOSSA TRASEIRO"})
                                          + extra);
    }

    void baseNameIsTabAndPeriod_data()
    {
        QTest::addColumn<QDate>("inicio");
        QTest::addColumn<QDate>("fim");
        QTest::addColumn<QString>("expected");
        // The dates are written with dashes because a slash cannot be part of a file name.
        QTest::newRow("a month") << QDate(2026, 3, 1) << QDate(2026, 3, 31)
                                 << "Produção 01-03-2026 a 31-03-2026";
        // Equal dates give the date once, without " a " and a second copy.
        QTest::newRow("one day") << QDate(2026, 12, 18) << QDate(2026, 12, 18)
                                 << "Produção 18-12-2026";
    }
    void baseNameIsTabAndPeriod()
    {
        QFETCH(QDate, inicio);
        QFETCH(QDate, fim);
        QFETCH(QString, expected);
        QCOMPARE(ExportHeading::baseName("Produção", inicio, fim), expected);
    }
};

QTEST_MAIN(TestExportHeading)
#include "tst_exportheading.moc"
