// The deboning query window's rules that need neither widgets nor a database: the filter values,
// the period check, the entry statement choice and the family label.

#include "EntradaStatementChoice.h"
#include "FamilyLabel.h"
#include "FormatSettings.h"
#include "PeriodCheck.h"
#include "TFiltroDesossa.h"

#include <QTest>

using namespace talqo;
using namespace talqo::deboning;

Q_DECLARE_METATYPE(talqo::deboning::PeriodCheck::Result)
Q_DECLARE_METATYPE(talqo::deboning::EntradaStatementChoice::Statement)

class TestSearchRules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { data::FormatSettings::setCurrent(data::FormatSettings::brazilian()); }

    void formatFollowsTheRadioGroup_data()
    {
        QTest::addColumn<int>("itemIndex");
        QTest::addColumn<QString>("formato");
        QTest::newRow("Analítico") << 0 << "A";
        QTest::newRow("Sintético") << 1 << "S";
        QTest::newRow("no item chosen reads as Sintético") << -1 << "S";
    }
    void formatFollowsTheRadioGroup()
    {
        QFETCH(int, itemIndex);
        QFETCH(QString, formato);
        QCOMPARE(TFiltroDesossa::formatoDe(itemIndex), formato);
    }

    void lookupKeysReadAsFilterValues_data()
    {
        QTest::addColumn<data::Variant>("key");
        QTest::addColumn<double>("asFloat");
        QTest::addColumn<int>("asInteger");
        QTest::newRow("no row chosen means all") << data::Variant() << 0.0 << 0;
        QTest::newRow("the < Todas > row") << data::Variant::fromDouble(0) << 0.0 << 0;
        QTest::newRow("a company") << data::Variant::fromDouble(12) << 12.0 << 12;
        QTest::newRow("an integer key") << data::Variant::fromInteger(3) << 3.0 << 3;
    }
    void lookupKeysReadAsFilterValues()
    {
        QFETCH(data::Variant, key);
        QFETCH(double, asFloat);
        QFETCH(int, asInteger);
        QCOMPARE(TFiltroDesossa::keyAsFloat(key), asFloat);
        QCOMPARE(TFiltroDesossa::keyAsInteger(key), asInteger);
    }

    void defaultsAreTheOpeningState()
    {
        const TFiltroDesossa filtro;
        QCOMPARE(filtro.CODIGO_EMPRESA, 0.0);
        QCOMPARE(filtro.ID_LINHA_PRODUCAO, 0.0);
        QCOMPARE(filtro.CODIGO_FAMILIA, 0.0);
        QCOMPARE(filtro.FORMATO, QStringLiteral("S"));
        QCOMPARE(filtro.ID_LOCAL_PRODUCAO, 0);
        QVERIFY(!filtro.EntradaAnaliticaPeso);
        QVERIFY(!filtro.AgruparTaras);
    }

    void periodCheck_data()
    {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<PeriodCheck::Result>("result");
        QTest::addColumn<QString>("searchMessage");
        QTest::addColumn<QString>("exitMessage");
        const QDate d(2025, 3, 3);
        QTest::newRow("both dates equal: one day")
                << d << d << PeriodCheck::Result::Valid << QString() << QString();
        QTest::newRow("a week") << d << d.addDays(7) << PeriodCheck::Result::Valid << QString()
                                << QString();
        QTest::newRow("first date empty") << QDate() << d << PeriodCheck::Result::Missing
                                          << "Data inicial e/ou final inválida !"
                                          << "Preencha corretamente as datas!";
        QTest::newRow("second date empty") << d << QDate() << PeriodCheck::Result::Missing
                                           << "Data inicial e/ou final inválida !"
                                           << "Preencha corretamente as datas!";
        QTest::newRow("second before the first")
                << d << d.addDays(-1) << PeriodCheck::Result::Reversed
                << "Data inicial não pode ser maior que a final !"
                << "Preencha corretamente as datas!";
    }
    void periodCheck()
    {
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(PeriodCheck::Result, result);
        QFETCH(QString, searchMessage);
        QFETCH(QString, exitMessage);
        QCOMPARE(PeriodCheck::check(first, last), result);
        QCOMPARE(PeriodCheck::searchMessage(result), searchMessage);
        QCOMPARE(PeriodCheck::exitMessage(result), exitMessage);
    }

    void entryStatementChoice_data()
    {
        QTest::addColumn<bool>("analitica");
        QTest::addColumn<bool>("agruparTaras");
        QTest::addColumn<EntradaStatementChoice::Statement>("statement");
        QTest::addColumn<QString>("text");
        QTest::newRow("neither box: one row per tare combination")
                << false << false << EntradaStatementChoice::Statement::Agrupado << "agrupado";
        QTest::newRow("tares grouped: tares summed")
                << false << true << EntradaStatementChoice::Statement::AgrupadoTara
                << "agrupadoTara";
        QTest::newRow("weighing by weighing")
                << true << false << EntradaStatementChoice::Statement::Analitico << "analitico";
        QTest::newRow("weighing by weighing wins over grouped tares")
                << true << true << EntradaStatementChoice::Statement::Analitico << "analitico";
    }
    void entryStatementChoice()
    {
        QFETCH(bool, analitica);
        QFETCH(bool, agruparTaras);
        QFETCH(EntradaStatementChoice::Statement, statement);
        QFETCH(QString, text);
        const EntradaStatementChoice::Texts texts {{"analitico"}, {"agrupadoTara"}, {"agrupado"}};
        QCOMPARE(EntradaStatementChoice::choose(analitica, agruparTaras), statement);
        QCOMPARE(EntradaStatementChoice::text(statement, texts), QStringList {text});
    }

    void familyLabel_data()
    {
        QTest::addColumn<double>("code");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("keyAsked");
        QTest::newRow("0 is every family") << 0.0 << "<Todas>" << QString();
        QTest::newRow("a negative code is every family too") << -5.0 << "<Todas>" << QString();
        QTest::newRow("a known family") << 10.0 << "DESOSSA TRASEIRO"
                                        << "10";
        QTest::newRow("an unknown family: empty label") << 99.0 << ""
                                                        << "99";
        QTest::newRow("the key is written in the local number format") << 1.5 << ""
                                                                       << "1,5";
    }
    void familyLabel()
    {
        QFETCH(double, code);
        QFETCH(QString, label);
        QFETCH(QString, keyAsked);
        QString asked;
        const auto lookup = [&asked](const QString &key) {
            asked = key;
            return key == QLatin1String("10") ? data::Variant::fromString("DESOSSA TRASEIRO")
                                              : data::Variant();
        };
        QCOMPARE(FamilyLabel::text(code, lookup), label);
        QCOMPARE(asked, keyAsked);
    }

    void familyHeading_data()
    {
        QTest::addColumn<double>("code");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("heading");
        QTest::newRow("no family filtered") << 0.0 << "<Todas>"
                                            << "<Todas>";
        QTest::newRow("a negative code filters none either") << -5.0 << ""
                                                             << "<Todas>";
        QTest::newRow("a family: code and description") << 10.0 << "DESOSSA TRASEIRO"
                                                        << "10 - DESOSSA TRASEIRO";
        QTest::newRow("blank description: the code alone, never <Todas>") << 30.0 << ""
                                                                          << "30";
        QTest::newRow("a description of blanks is blank") << 30.0 << "   "
                                                          << "30";
    }
    void familyHeading()
    {
        QFETCH(double, code);
        QFETCH(QString, description);
        QFETCH(QString, heading);
        QCOMPARE(FamilyLabel::reportText(code, description), heading);
    }
};

QTEST_GUILESS_MAIN(TestSearchRules)
#include "tst_searchrules.moc"
