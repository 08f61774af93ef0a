#include "DataError.h"
#include "Query.h"
#include "TestDatabase.h"

#include "EngineError.h"

#include <QSignalSpy>
#include <QTest>
#include <cmath>

using namespace talqo::data;

Q_DECLARE_METATYPE(talqo::data::FieldType)

namespace {

const QStringList productRows = {
        "create table produto (codigo number, descricao varchar2(40), peso number, data date)",
        "insert into produto values (10, 'Alcatra', 1234.5, to_date('15/12/2026', 'DD/MM/YYYY'))",
        "insert into produto values (20, 'Picanha', 2.5, to_date('16/12/2026 08:30', 'DD/MM/YYYY "
        "HH24:MI'))",
        "insert into produto values (30, NULL, NULL, NULL)",
};

std::unique_ptr<Query> query(const QStringList &sql)
{
    auto q = std::make_unique<Query>();
    q->setDatabaseName(QStringLiteral("Data_Base"));
    q->setSql(sql);
    return q;
}

} // namespace

class TestQuery : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TestDatabase> m_db;

    std::unique_ptr<Query> products()
    {
        auto q = query({"select codigo, descricao, peso, data", "from produto", "order by codigo"});
        q->open();
        return q;
    }

private Q_SLOTS:
    void init()
    {
        FormatSettings::setCurrent(FormatSettings::brazilian());
        m_db = std::make_unique<TestDatabase>();
        m_db->run(productRows);
    }
    void cleanup() { m_db.reset(); }

    void linesAreSentEachEndedByCrLf()
    {
        Query q;
        q.setSql({"select 1 x", "from dual", "where 1 = 1\nand 2 = 2"});
        QCOMPARE(q.sqlText(),
                 QStringLiteral("select 1 x\r\nfrom dual\r\nwhere 1 = 1\nand 2 = 2\r\n"));
        QCOMPARE(q.sql().size(), 3);
    }

    void parametersComeFromTheText_data()
    {
        QTest::addColumn<QStringList>("sql");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("one name in two cases is one parameter")
                << QStringList {"select * from t where a = :Id_Local_Producao",
                                "or b = :ID_LOCAL_PRODUCAO"}
                << QStringList {"ID_LOCAL_PRODUCAO"};
        QTest::newRow("order of first occurrence")
                << QStringList {"select * from t where a = :b and c = :a and d = :B"}
                << QStringList {"B", "A"};
        QTest::newRow("no parameters") << QStringList {"select 1 from dual"} << QStringList {};
        QTest::newRow("positional-looking name")
                << QStringList {"select x from t where k = :1"} << QStringList {"1"};
    }
    void parametersComeFromTheText()
    {
        QFETCH(QStringList, sql);
        QFETCH(QStringList, names);
        Query q;
        q.setSql(sql);
        QStringList actual;
        for (int i = 0; i < q.paramCount(); ++i)
            actual << q.param(i).name().toUpper();
        QCOMPARE(actual, names);
    }

    void paramByNameIgnoresCase()
    {
        auto q = query({"select :Valor v from dual"});
        QCOMPARE(&q->paramByName("valor"), &q->paramByName("VALOR"));
        QVERIFY(q->findParam("outro") == nullptr);
        try {
            q->paramByName("outro");
            QFAIL("no exception");
        } catch (const DataError &e) {
            QCOMPARE(e.message(), QStringLiteral("Parameter 'outro' not found"));
        }
    }

    void oneAssignmentReachesEveryOccurrence()
    {
        auto q = query({"select count(*) n from produto",
                        "where codigo = :cod or codigo = :COD + 10", "or codigo = :Cod + 20"});
        q->paramByName("cod").setAsFloat(10);
        q->open();
        QCOMPARE(q->fieldByName("N")->asInteger(), 3);
    }

    void unassignedParameterStopsTheStatement()
    {
        auto q = query({"select * from produto where codigo = :cod"});
        try {
            q->open();
            QFAIL("no exception");
        } catch (const DataError &e) {
            QCOMPARE(e.message(), QStringLiteral("No value for parameter 'COD'"));
        }
        QVERIFY(!q->isActive());
    }

    void replacingTheTextKeepsSurvivingValues()
    {
        auto q = query({"select :a a, :b b from dual"});
        q->paramByName("a").setAsInteger(1);
        q->paramByName("b").setAsString("dois");
        q->open();
        QSignalSpy closed(q.get(), &Query::closed);
        q->setSql({"select :B b, :c c from dual"});
        QVERIFY(!q->isActive());
        QCOMPARE(closed.count(), 1);
        QVERIFY(q->findParam("a") == nullptr);
        QCOMPARE(q->paramByName("b").value().toString(), QStringLiteral("dois"));
        QVERIFY(!q->paramByName("c").isBound());
        q->paramByName("c").setAsFloat(3);
        q->open();
        QCOMPARE(q->fieldByName("b")->asString(), QStringLiteral("dois"));
        QCOMPARE(q->fieldByName("c")->asFloat(), 3.0);
    }

    void typedBinding_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expected");
        QTest::newRow("float") << "float"
                               << "1,5";
        QTest::newRow("integer") << "integer"
                                 << "42";
        QTest::newRow("date drops the time") << "date"
                                             << "15/12/2026";
        QTest::newRow("date-time keeps the time") << "datetime"
                                                  << "15/12/2026 18:00:00";
        QTest::newRow("text") << "string"
                              << "Ação";
        QTest::newRow("empty text binds NULL") << "empty"
                                               << "<null>";
        QTest::newRow("clear binds NULL") << "clear"
                                          << "<null>";
    }
    void typedBinding()
    {
        QFETCH(QString, kind);
        QFETCH(QString, expected);
        const bool isDate = kind.startsWith(QLatin1String("date"));
        auto q = query(
                {"select nvl(:p, NULL) v, decode(:p, NULL, '<null>', 'set') nulo from dual"});
        if (isDate)
            q->setFieldType("V", FieldType::DateTime);
        Param &p = q->paramByName("P");
        const DateTime evening(46371.75);
        if (kind == "float")
            p.setAsFloat(1.5);
        else if (kind == "integer")
            p.setAsInteger(42);
        else if (kind == "date")
            p.setAsDate(evening);
        else if (kind == "datetime")
            p.setAsDateTime(evening);
        else if (kind == "string")
            p.setAsString(QStringLiteral("Ação"));
        else if (kind == "empty")
            p.setAsString(QString(""));
        else
            p.clear();
        q->open();
        const QString text = q->fieldByName("nulo")->asString() == "<null>"
                ? "<null>"
                : q->fieldByName("V")->asString();
        QCOMPARE(text, expected);
    }

    void keyBoundAsTextFindsANumber()
    {
        auto q = query({"SELECT DESCRICAO FROM produto WHERE codigo = :1"});
        q->paramByName("1").setAsString(Variant::fromDouble(20).toString());
        q->open();
        QCOMPARE(q->recordCount(), 1);
        QCOMPARE(q->field(0)->asString(), QStringLiteral("Picanha"));
    }

    void dateParametersSelectAPeriod_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("one day takes its time of day")
                << QDate(2026, 12, 16) << QDate(2026, 12, 16) << QStringList {"20"};
        QTest::newRow("two days") << QDate(2026, 12, 15) << QDate(2026, 12, 16)
                                  << QStringList {"10", "20"};
        QTest::newRow("a day without rows")
                << QDate(2026, 12, 17) << QDate(2026, 12, 17) << QStringList {};
    }
    void dateParametersSelectAPeriod()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, codes);
        auto q = query({"select codigo from produto",
                        "where data between trunc(:DATA_INICIAL) and trunc(:data_final)+0.9999",
                        "order by codigo"});
        q->paramByName("data_inicial").setAsDate(from);
        q->paramByName("DATA_FINAL").setAsDate(to);
        q->open();
        QStringList actual;
        for (; !q->eof(); q->next())
            actual << q->fieldByName("CODIGO")->asString();
        QCOMPARE(actual, codes);
    }

    void serverClockIsADate()
    {
        auto q = query({"SELECT SYSDATE \"Data\" FROM DUAL"});
        q->open();
        QCOMPARE(q->fieldByName("Data")->type(), FieldType::DateTime);
        QVERIFY(std::abs(q->fieldByName("DATA")->asDateTime().dayCount()
                         - DateTime::fromDateTime(QDateTime::currentDateTime()).dayCount())
                < 1.0 / 24);
    }

    void booleanCannotBeBound()
    {
        auto q = query({"select :p v from dual"});
        q->paramByName("p").setValue(Variant::fromBoolean(true));
        QVERIFY_THROWS_EXCEPTION(DataError, q->open());
    }

    void cursorWalksTheRows()
    {
        auto q = products();
        QCOMPARE(q->recordCount(), 3);
        QVERIFY(q->bof());
        QVERIFY(!q->eof());
        QCOMPARE(q->recNo(), 1);
        QStringList codes;
        for (q->first(); !q->eof(); q->next())
            codes << q->fieldByName("codigo")->asString();
        QCOMPARE(codes, (QStringList {"10", "20", "30"}));
        QCOMPARE(q->recNo(), 3); // eof stays on the last row
        q->prior();
        QCOMPARE(q->recNo(), 2);
        QVERIFY(!q->eof());
        q->prior();
        q->prior();
        QVERIFY(q->bof());
        QCOMPARE(q->recNo(), 1);
        q->last();
        QVERIFY(q->eof());
        QCOMPARE(q->recNo(), 3);
        q->setRecNo(2);
        QCOMPARE(q->fieldByName("CODIGO")->asInteger(), 20);
        QVERIFY_THROWS_EXCEPTION(DataError, q->setRecNo(4));
    }

    void emptyResult()
    {
        auto q = query({"select * from produto where codigo < 0"});
        QVERIFY(q->isEmpty()); // closed counts as empty
        q->open();
        QVERIFY(q->isEmpty());
        QVERIFY(q->bof());
        QVERIFY(q->eof());
        QCOMPARE(q->recNo(), 0);
        QVERIFY(q->fieldByName("CODIGO")->isNull());
        QCOMPARE(q->fieldByName("CODIGO")->asFloat(), 0.0);
        QCOMPARE(q->fieldByName("DESCRICAO")->asString(), QString());
        QCOMPARE(q->fieldCount(), 4);
        q->next();
        QVERIFY(q->eof());
        QVERIFY(!q->locate("CODIGO", Variant::fromDouble(10)));
    }

    void locate_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<Variant>("value");
        QTest::addColumn<int>("recNo");
        QTest::newRow("number by number") << "CODIGO" << Variant::fromDouble(20) << 2;
        QTest::newRow("number by text") << "codigo" << Variant::fromString("30") << 3;
        QTest::newRow("number by pt-BR decimal text") << "PESO" << Variant::fromString("2,5") << 2;
        QTest::newRow("number by integer") << "CODIGO" << Variant::fromInteger(10) << 1;
        QTest::newRow("text exact") << "DESCRICAO" << Variant::fromString("Picanha") << 2;
        QTest::newRow("text is case-sensitive")
                << "DESCRICAO" << Variant::fromString("PICANHA") << 0;
        QTest::newRow("text is whole value") << "DESCRICAO" << Variant::fromString("Pica") << 0;
        QTest::newRow("null matches null") << "DESCRICAO" << Variant() << 3;
        QTest::newRow("date by date")
                << "DATA" << Variant::fromDateTime(DateTime::fromDate(2026, 12, 15)) << 1;
        QTest::newRow("no match") << "CODIGO" << Variant::fromDouble(99) << 0;
    }
    void locate()
    {
        QFETCH(QString, field);
        QFETCH(Variant, value);
        QFETCH(int, recNo);
        auto q = products();
        q->setRecNo(1);
        QCOMPARE(q->locate(field, value), recNo != 0);
        QCOMPARE(q->recNo(), recNo != 0 ? recNo : 1); // no match leaves the cursor
    }

    void locateByValueThatIsNoNumberFails()
    {
        auto q = products();
        QVERIFY_THROWS_EXCEPTION(DataError, q->locate("CODIGO", Variant::fromString("abc")));
        QVERIFY_THROWS_EXCEPTION(DataError, q->locate("NADA", Variant::fromString("abc")));
    }

    void fieldsByNameAndIndex()
    {
        auto q = products();
        QCOMPARE(q->fieldCount(), 4);
        QCOMPARE(q->field(1)->name(), QStringLiteral("DESCRICAO"));
        QCOMPARE(q->fieldByName("Descricao"), q->field(1));
        QCOMPARE(q->findField("descricao"), q->field(1));
        QVERIFY(q->findField("nada") == nullptr);
        try {
            q->fieldByName("nada");
            QFAIL("no exception");
        } catch (const DataError &e) {
            QCOMPARE(e.message(), QStringLiteral("Field 'nada' not found"));
        }
        QVERIFY_THROWS_EXCEPTION(DataError, q->field(4));
        q->close();
        QCOMPARE(q->fieldCount(), 0);
        QVERIFY(q->findField("descricao") == nullptr);
    }

    void repeatedColumnNamesAreNumbered()
    {
        auto q = query({"select 1 x, 2 x from dual"});
        q->open();
        QCOMPARE(q->field(0)->name(), QStringLiteral("X"));
        QCOMPARE(q->field(1)->name(), QStringLiteral("X_1"));
        QCOMPARE(q->fieldByName("x_1")->asInteger(), 2);
    }

    void fieldTypes_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<FieldType>("type");
        QTest::addColumn<QString>("asString");
        QTest::newRow("number is floating point") << "PESO" << FieldType::Float << "1234,5";
        QTest::newRow("text") << "DESCRICAO" << FieldType::String << "Alcatra";
        QTest::newRow("date") << "DATA" << FieldType::DateTime << "15/12/2026";
    }
    void fieldTypes()
    {
        QFETCH(QString, field);
        QFETCH(FieldType, type);
        QFETCH(QString, asString);
        auto q = products();
        QCOMPARE(q->fieldByName(field)->type(), type);
        QCOMPARE(q->fieldByName(field)->asString(), asString);
    }

    void fieldConversions()
    {
        auto q = products();
        q->setRecNo(2);
        QCOMPARE(q->fieldByName("PESO")->asFloat(), 2.5);
        QCOMPARE(q->fieldByName("PESO")->asInteger(), 3);
        QCOMPARE(q->fieldByName("DATA")->asDateTime().toDateTime(),
                 QDateTime(QDate(2026, 12, 16), QTime(8, 30)));
        QCOMPARE(q->fieldByName("DATA")->value().type(), VariantType::DateTime);
        QCOMPARE(q->fieldByName("CODIGO")->value(), Variant::fromDouble(20));
        QVERIFY_THROWS_EXCEPTION(DataError, q->fieldByName("DESCRICAO")->asFloat());
    }

    void declaredFieldTypeWins()
    {
        auto q = query({"select 46371.5 data, codigo from produto where codigo = 10"});
        q->setFieldType("DATA", FieldType::DateTime);
        q->open();
        QCOMPARE(q->fieldByName("DATA")->type(), FieldType::DateTime);
        QCOMPARE(q->fieldByName("DATA")->displayText(), QStringLiteral("15/12/2026 12:00:00"));
        QCOMPARE(q->fieldByName("CODIGO")->type(), FieldType::Float);
    }

    void displayText_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("recNo");
        QTest::addColumn<QString>("expected");
        QTest::newRow("weight with its format") << "PESO"
                                                << "##,###,##0.000" << 1 << "1.234,500";
        QTest::newRow("money format") << "PESO"
                                      << "##,###,##0.00" << 2 << "2,50";
        QTest::newRow("number without format") << "PESO"
                                               << "" << 1 << "1234,5";
        QTest::newRow("null number shows nothing") << "PESO"
                                                   << "##,###,##0.000" << 3 << "";
        QTest::newRow("date at midnight") << "DATA"
                                          << "" << 1 << "15/12/2026";
        QTest::newRow("date with time") << "DATA"
                                        << "" << 2 << "16/12/2026 08:30:00";
        QTest::newRow("date with a pattern") << "DATA"
                                             << "dd/mm/yy" << 2 << "16/12/26";
        QTest::newRow("text as is") << "DESCRICAO"
                                    << "" << 2 << "Picanha";
    }
    void displayText()
    {
        QFETCH(QString, field);
        QFETCH(QString, format);
        QFETCH(int, recNo);
        QFETCH(QString, expected);
        auto q = products();
        Field *f = q->fieldByName(field);
        f->setDisplayFormat(format);
        q->setRecNo(recNo);
        QCOMPARE(f->displayText(), expected);
        QCOMPARE(q->displayText(recNo - 1, f->index()), expected);
    }

    void displayFormatSurvivesReopening()
    {
        auto q = products();
        Field *peso = q->fieldByName("PESO");
        QSignalSpy changed(q.get(), &Query::dataChanged);
        peso->setDisplayFormat("##,###,##0.000");
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toInt(), -1);
        QCOMPARE(changed.at(0).at(1).toInt(), 2);
        q->close();
        q->open();
        QCOMPARE(q->fieldByName("PESO"), peso);
        QCOMPARE(q->fieldByName("peso")->displayText(), QStringLiteral("1.234,500"));
    }

    void afterOpenSeesTheRows()
    {
        auto q = query({"select peso from produto order by codigo"});
        int rows = -1;
        q->setAfterOpen([&](Query &opened) {
            rows = opened.recordCount();
            opened.fieldByName("PESO")->setDisplayFormat("##,###,##0.0");
        });
        q->open();
        QCOMPARE(rows, 3);
        QCOMPARE(q->fieldByName("PESO")->displayText(), QStringLiteral("1.234,5"));
    }

    void afterOpenExceptionPropagates()
    {
        auto q = query({"select peso from produto"});
        q->setAfterOpen([](Query &opened) { opened.fieldByName("NO_SUCH_FIELD"); });
        QVERIFY_THROWS_EXCEPTION(DataError, q->open());
        QVERIFY(q->isActive());
    }

    void signalsFollowOpenMoveAndClose()
    {
        auto q = query({"select codigo from produto order by codigo"});
        QSignalSpy opened(q.get(), &Query::opened);
        QSignalSpy closed(q.get(), &Query::closed);
        QSignalSpy row(q.get(), &Query::currentRowChanged);
        q->open();
        q->open(); // already open: nothing
        QCOMPARE(opened.count(), 1);
        q->next();
        q->next();
        q->next(); // at the end: no move
        QCOMPARE(row.count(), 2);
        QCOMPARE(row.last().at(0).toInt(), 2);
        q->close();
        q->close();
        QCOMPARE(closed.count(), 1);
    }

    void cachedValuesStayLocal()
    {
        auto q = query({"select 0 sel, codigo from produto order by codigo"});
        q->open();
        QSignalSpy changed(q.get(), &Query::dataChanged);
        q->setCachedValue(1, "SEL", Variant::fromInteger(1));
        q->setRecNo(3);
        q->fieldByName("sel")->setValue(Variant::fromString("1"));
        QCOMPARE(changed.count(), 2);
        QCOMPARE(changed.at(0).at(0).toInt(), 1);
        QStringList marked;
        for (q->first(); !q->eof(); q->next()) {
            if (q->fieldByName("SEL")->asInteger() == 1)
                marked << q->fieldByName("CODIGO")->asString();
        }
        QCOMPARE(marked, (QStringList {"20", "30"}));
        QCOMPARE(q->value(1, 0), Variant::fromDouble(1)); // held as the field's type
        q->close();
        q->open();
        QCOMPARE(q->value(1, 0), Variant::fromDouble(0)); // never written to the server
        QVERIFY_THROWS_EXCEPTION(DataError, q->setCachedValue(3, 0, Variant::fromInteger(1)));
    }

    // The report's twin of a grid's query takes the grid's rows: the statement runs once, yet the
    // twin keeps its own cursor, display formats, after-open event and cache.
    void twinTakesTheRowsWithoutRunningAgain()
    {
        auto screen = query({"select codigo, descricao, peso, data from produto",
                             "where codigo >= :minimo order by codigo"});
        auto twin = query(screen->sql());
        screen->paramByName("minimo").setAsFloat(10);
        twin->paramByName("MINIMO").setAsFloat(10);
        screen->open();
        // A row written after the screen's open: a second run would see it.
        m_db->run({"insert into produto values (40, 'Maminha', 7, NULL)"});
        int twinAfterOpen = 0;
        twin->setAfterOpen([&](Query &opened) {
            ++twinAfterOpen;
            opened.fieldByName("PESO")->setDisplayFormat("##,###,##0.000");
        });
        QSignalSpy opened(twin.get(), &Query::opened);
        twin->openWithRowsOf(*screen);

        QCOMPARE(opened.count(), 1);
        QCOMPARE(twinAfterOpen, 1);
        QCOMPARE(twin->recordCount(), 3);
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 4; ++c)
                QCOMPARE(twin->value(r, c), screen->value(r, c));
        }
        for (int c = 0; c < 4; ++c) {
            QCOMPARE(twin->field(c)->name(), screen->field(c)->name());
            QCOMPARE(twin->field(c)->type(), screen->field(c)->type());
            QVERIFY(twin->field(c) != screen->field(c));
        }
        // Own formats.
        QCOMPARE(twin->displayText(0, 2), QStringLiteral("1.234,500"));
        QCOMPARE(screen->displayText(0, 2), QStringLiteral("1234,5"));
        // Own cursor.
        screen->setRecNo(3);
        QCOMPARE(twin->recNo(), 1);
        QVERIFY(twin->locate("CODIGO", Variant::fromDouble(20)));
        QCOMPARE(twin->recNo(), 2);
        QCOMPARE(screen->recNo(), 3);
        // Own cache, both ways.
        twin->setCachedValue(0, "DESCRICAO", Variant::fromString("Fraldinha"));
        QCOMPARE(screen->value(0, 1), Variant::fromString("Alcatra"));
        screen->setCachedValue(1, "PESO", Variant::fromDouble(9));
        QCOMPARE(twin->value(1, 2), Variant::fromDouble(2.5));
        QCOMPARE(twin->value(0, 1), Variant::fromString("Fraldinha"));
        // Closing one leaves the other's rows.
        screen->close();
        QCOMPARE(twin->value(2, 0), Variant::fromDouble(30));
    }

    void twinRunsItsOwnStatementWhenItDiffers_data()
    {
        QTest::addColumn<QString>("twinText");
        QTest::addColumn<double>("twinValue");
        QTest::addColumn<bool>("declareType");
        QTest::addColumn<bool>("screenOpen");
        QTest::addColumn<int>("rows");
        const QString same = QStringLiteral("select codigo from produto where codigo >= :minimo");
        QTest::newRow("same statement and values: the screen's rows") << same << 10.0 << false << true << 3;
        QTest::newRow("another value") << same << 5.0 << false << true << 4;
        QTest::newRow("another text") << same + QStringLiteral(" order by codigo") << 10.0 << false
                                      << true << 4;
        QTest::newRow("another declared type") << same << 10.0 << true << true << 4;
        QTest::newRow("screen closed") << same << 10.0 << false << false << 4;
    }

    void twinRunsItsOwnStatementWhenItDiffers()
    {
        QFETCH(QString, twinText);
        QFETCH(double, twinValue);
        QFETCH(bool, declareType);
        QFETCH(bool, screenOpen);
        QFETCH(int, rows);
        auto screen = query({"select codigo from produto where codigo >= :minimo"});
        screen->paramByName("minimo").setAsFloat(10);
        screen->open();
        m_db->run({"insert into produto values (40, 'Maminha', 7, NULL)"});
        if (!screen->isActive() || !screenOpen)
            screen->close();
        auto twin = query({twinText});
        twin->paramByName("minimo").setAsFloat(twinValue);
        if (declareType)
            twin->setFieldType("CODIGO", FieldType::Integer);
        twin->openWithRowsOf(*screen);
        // Ran by itself, the twin sees the row written after the screen's open.
        QCOMPARE(twin->recordCount(), rows);
    }

    void failingStatementRaisesTheServerText()
    {
        auto q = query({"select * from nao_existe"});
        try {
            q->open();
            QFAIL("no exception");
        } catch (const talqo::engine::EngineError &e) {
            QVERIFY2(e.text().startsWith(QLatin1String("ORA-00942")), qPrintable(e.text()));
        }
        QVERIFY(!q->isActive());
    }

    void openingAStatementWithoutRowsFails()
    {
        auto q = query({"insert into produto values (40, 'Maminha', 1, NULL)"});
        QVERIFY_THROWS_EXCEPTION(DataError, q->open());
        auto count = query({"select count(*) n from produto"});
        count->open();
        QCOMPARE(count->fieldByName("N")->asInteger(), 3); // nothing was run
    }

    void execSQLRunsDml()
    {
        auto q = query({"update produto set peso = :peso where codigo >= :codigo"});
        q->paramByName("PESO").setAsFloat(7);
        q->paramByName("codigo").setAsInteger(20);
        q->execSQL();
        QCOMPARE(q->rowsAffected(), qint64(2));
        auto check = query({"select sum(peso) total from produto"});
        check->open();
        QCOMPARE(check->fieldByName("TOTAL")->asFloat(), 1248.5);
    }

    void closedQueryRefusesCursorWork()
    {
        auto q = query({"select 1 x from dual"});
        QVERIFY_THROWS_EXCEPTION(DataError, q->next());
        QVERIFY_THROWS_EXCEPTION(DataError, q->first());
        QVERIFY_THROWS_EXCEPTION(DataError, q->locate("X", Variant::fromDouble(1)));
        q->open();
        Field *x = q->fieldByName("X");
        q->close();
        QVERIFY_THROWS_EXCEPTION(DataError, x->value());
    }

    // Every index into a result is checked before anything is read: a DataError, never a crash.
    void indexesOutsideTheResultFail_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::newRow("column past the last") << 0 << 4;
        QTest::newRow("column far past the last") << 0 << 1000000;
        QTest::newRow("negative column") << 0 << -1;
        QTest::newRow("row past the last") << 3 << 0;
        QTest::newRow("negative row") << -1 << 0;
        QTest::newRow("both outside") << 99 << 99;
    }
    void indexesOutsideTheResultFail()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        auto q = products();
        QVERIFY_THROWS_EXCEPTION(DataError, q->value(row, column));
        QVERIFY_THROWS_EXCEPTION(DataError, q->displayText(row, column));
        QVERIFY_THROWS_EXCEPTION(DataError, q->setCachedValue(row, column, Variant::fromInteger(1)));
    }

    void cellsOfAClosedOrEmptyQueryFail()
    {
        auto q = query({"select codigo from produto where codigo < 0"});
        QVERIFY_THROWS_EXCEPTION(DataError, q->displayText(0, 0));
        q->open();
        QVERIFY(q->isEmpty());
        QVERIFY_THROWS_EXCEPTION(DataError, q->displayText(0, 0));
        QVERIFY_THROWS_EXCEPTION(DataError, q->value(0, 0));
    }

    void parameterIndexOutsideTheListFails()
    {
        auto q = query({"select codigo from produto where codigo = :codigo"});
        QCOMPARE(q->param(0).name().toUpper(), QStringLiteral("CODIGO"));
        QVERIFY_THROWS_EXCEPTION(DataError, q->param(1));
        QVERIFY_THROWS_EXCEPTION(DataError, q->param(-1));
    }
};

QTEST_GUILESS_MAIN(TestQuery)
#include "tst_query.moc"
