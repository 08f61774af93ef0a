// The suite database's SQL for a PostgreSQL server (suitedb/postgres) against the embedded engine,
// which is the reference for Oracle's behaviour: the same Oracle expression run as
// SELECT ... FROM DUAL through the engine and as the call of our functions on a private cluster
// must give the same text, or fail with the same ORA code; the suite's routines give what the C++
// routines give.

#include "SuiteDatabase.h"
#include "SuiteFixture.h"
#include "SuiteTestData.h"

#include "Connection.h"
#include "EngineError.h"
#include "PasswordHash.h"
#include "PgTestDatabase.h"
#include "Statement.h"

#include <QCoreApplication>
#include <QTest>

using namespace talqo;
using talqo::test::PgOutcome;
using talqo::test::PgSession;
using talqo::test::PgTestDatabase;

namespace {

// Runs the same expression or routine through an embedded engine database and a PostgreSQL copy,
// turns both results into one string and compares the strings. engineValue() and pgValue() do that
// turning, and both use this marker for NULL, so a NULL differs from an empty string.
// ServerTemplate builds the server side once per process, on first use, and the tests then copy it
// by name, so changes made inside a copy do not reach the next test. Roles live outside the
// copies, in the cluster, which is why pgRole() gives them names of this process.
const QString Null = QStringLiteral("<NULL>");

// The ORA code that the client layer makes of a SQLSTATE: our own 'Onnnn' ('O1722' ORA-01722,
// 'O2100' ORA-20100) and the standard states that our functions leave to PostgreSQL.
int oraCode(const QString &sqlState)
{
    // A state of our own is the letter O and four digits. 'O1722' gives 1722 as it stands. A first
    // digit 2 marks an application error, of which the last three digits are kept: 'O2100' gives
    // digits 2100, 2100 % 1000 = 100, and so 20100. A code of the form 2nnn can therefore not
    // stand for itself in this scheme.
    if (sqlState.size() == 5 && sqlState[0] == u'O') {
        const int digits = sqlState.mid(1).toInt();
        return sqlState[1] == u'2' ? 20000 + digits % 1000 : digits;
    }
    // PostgreSQL's invalid_text_representation, raised when a cast cannot read its text, counts as
    // Oracle's invalid number.
    if (sqlState == u"22P02")
        return 1722;
    // division_by_zero: a function may leave the division to PostgreSQL or raise 'O1476' itself,
    // and both come out as ORA-01476.
    if (sqlState == u"22012")
        return 1476;
    // numeric_value_out_of_range, for instance a value with too many digits for a numeric(4)
    // column.
    if (sqlState == u"22003")
        return 1438;
    // insufficient_privilege. The tests on the protected tables and on a plain SET ROLE rely on
    // this mapping, since PostgreSQL itself refuses those statements.
    if (sqlState == u"42501")
        return 1031;
    // No ORA code is negative, so -1 tells pgValue() to show the raw SQLSTATE, and it never equals
    // an expected code by accident.
    return -1;
}

// One statement's single value as text ("<NULL>" for NULL), or "ORA-nnnnn" when it fails.
QString engineValue(engine::Connection &c, const QString &sql)
{
    // Preparing stands inside the try block as well, so an error found while the statement is
    // parsed gives the same kind of text as one raised while it runs.
    try {
        auto s = c.prepare(sql);
        s->execute();
        if (!s->next())
            return QStringLiteral("no row");
        const engine::Value v = s->value(0);
        // NULL has to be tested before the kind, or a NULL that is not of kind Text would be
        // reported as a wrong type.
        if (v.isNull())
            return Null;
        // A number or date would need formatting here, and that formatting could hide a difference
        // from the server. The test expressions are expected to return text, and this message in a
        // failed comparison says what to correct.
        if (v.kind != engine::Value::Kind::Text)
            return QStringLiteral("not text: wrap the expression in TO_CHAR");
        return v.text;
    } catch (const engine::EngineError &e) {
        // The code is padded with zeros to five digits, so 1722 becomes "ORA-01722". pgValue()
        // pads in the same way, which lets two failures be compared as plain strings.
        return QStringLiteral("ORA-%1").arg(e.code(), 5, 10, QLatin1Char('0'));
    }
}

// The server's counterpart of engineValue(): it reduces an outcome already fetched to the value's
// text, the NULL marker or "ORA-nnnnn". It takes the outcome and not the SQL, so callers can pass
// parameters or look at failed() first.
QString pgValue(const PgOutcome &outcome)
{
    if (outcome.failed()) {
        const int code = oraCode(outcome.sqlState);
        // A state without an ORA counterpart is shown with its message. It cannot equal an engine
        // result, so the test fails and the output names the cause.
        if (code < 0)
            return QStringLiteral("SQLSTATE %1: %2").arg(outcome.sqlState, outcome.message);
        return QStringLiteral("ORA-%1").arg(code, 5, 10, QLatin1Char('0'));
    }
    if (outcome.rows.isEmpty() || outcome.rows.first().isEmpty())
        return QStringLiteral("no row");
    const QString v = outcome.rows.first().first();
    // Only a null QString counts as NULL; an empty one stays empty. A function that returns ''
    // where Oracle returns NULL therefore fails the comparison.
    return v.isNull() ? Null : v;
}

// Roles belong to the whole cluster, which other tests of the run share: this process's users
// and password role carry its process id ("TESTE_1234"), standing for the engine's TESTE etc.
QString pgRole(const QString &name)
{
    // With process id 1234, TESTE becomes TESTE_1234. The name has upper-case letters, so SQL that
    // uses it as an identifier must put it in double quotes, while SQL that compares it as a value
    // must not change its case.
    return QStringLiteral("%1_%2").arg(name).arg(QCoreApplication::applicationPid());
}

// The tables that the routines read, as suitedb/schema declares them, written by hand in
// PostgreSQL until the statement writer can apply that DDL; the per-session table's shape is
// registered for create_session_tables().
const char *const SuiteTables = R"sql(
CREATE TABLE "TALQO"."USUARIO_EMPRESA" (
  "USUARIO"         varchar(30) NOT NULL,
  "CODIGO_EMPRESA"  numeric(4)  NOT NULL,
  PRIMARY KEY ("USUARIO", "CODIGO_EMPRESA"));
CREATE TABLE "TALQO"."MENSAGEM_ERRO" (
  "CODIGO_ERRO"  numeric(5)     NOT NULL PRIMARY KEY,
  "MENSAGEM"     varchar(1000)  NOT NULL);
CREATE TABLE "TALQO_FIS"."INCONSISTENCIA_CONTABILIZACAO" (
  "CODIGO_EMPRESA"  numeric(4),
  "DATA"            timestamp(0),
  "CHAVE"           numeric(12),
  "ESPECIE"         varchar(30),
  "DOCUMENTO"       varchar(30),
  "DESCRICAO_ERRO"  varchar(4000),
  "SEQUENCIA"       numeric(6));
GRANT SELECT ON "TALQO_FIS"."INCONSISTENCIA_CONTABILIZACAO" TO PUBLIC;
INSERT INTO talqo_ora.session_table VALUES ('TALQO_FIS', 'INCONSISTENCIA_CONTABILIZACAO');
INSERT INTO "TALQO"."USUARIO_EMPRESA" VALUES ('%1', 1), ('%1', 2), ('%2', 3);
)sql";

// A test database with the server SQL installed, the suite's tables, the message catalogue of
// the engine's suite database and the role TALQO_USER with the fixture's password; made once
// and copied for each test as a template.
class ServerTemplate
{
public:
    // The tests call this after TALQO_REQUIRE_PG_SERVER(), since the first call connects to the
    // cluster and builds the template. Later calls only return the name. If the constructor
    // throws, the static stays uninitialised and the next call runs the constructor again.
    static const QString &name()
    {
        static ServerTemplate instance;
        return instance.m_db.name();
    }

private:
    // Builds the template in an order that matters: login roles, server scripts, tables, messages,
    // password role, and the disconnect last. Failures become exceptions, because no QCOMPARE can
    // report from here and a half-built template would make the tests fail for the wrong reason.
    ServerTemplate()
    {
        {
            // Roles are created through a session on the cluster and not through m_db, as they
            // belong to no single database. The inner block ends this session before the scripts
            // run.
            PgSession admin(PgTestDatabase::clusterConnInfo());
            for (const char *user : {"TESTE", "OUTRO", "NINGUEM"}) {
                // The quotes keep the upper-case name; PostgreSQL would fold an unquoted one to
                // lower case, and the connections made later under pgRole() would not find it.
                const PgOutcome made = admin.attempt(QStringLiteral("CREATE ROLE \"%1\" LOGIN").arg(pgRole(QLatin1String(user))));
                if (made.failed())
                    throw std::runtime_error(made.message.toStdString());
            }
        }
        // The scripts come before SuiteTables, which uses the schemas "TALQO" and "TALQO_FIS" and
        // the table talqo_ora.session_table without creating them.
        for (const QString &script : suitedb::postgresServerScripts())
            m_db.exec(script);
        // Both names are filled in by one call of arg(): %1 is TESTE with companies 1 and 2, %2 is
        // OUTRO with company 3. NINGUEM gets no row, and companyPermission() uses it as the user
        // without grants.
        m_db.exec(QString::fromLatin1(SuiteTables).arg(pgRole(QStringLiteral("TESTE")), pgRole(QStringLiteral("OUTRO"))));
        suitedb::SuiteFixture engineDb;
        // The message texts are copied from an engine database and not written out here, so
        // errorMessage() compares two sides that read the same catalogue. The code goes through
        // TO_CHAR because the loop below reads the text field of both values.
        auto messages = engineDb.connection().prepare(
                QStringLiteral("SELECT TO_CHAR(CODIGO_ERRO), MENSAGEM FROM TALQO.MENSAGEM_ERRO"));
        messages->execute();
        while (messages->next()) {
            // Both parameters travel as text; PostgreSQL takes their types from the columns, so
            // the code becomes numeric(5) on the way in.
            const PgOutcome inserted = m_db.attempt(
                    QStringLiteral("INSERT INTO \"TALQO\".\"MENSAGEM_ERRO\" VALUES ($1, $2)"),
                    {messages->value(0).text, messages->value(1).text});
            if (inserted.failed())
                throw std::runtime_error(inserted.message.toStdString());
        }
        // Creates the password role and then grants it, in one statement that relies on the two
        // calls running in the order written. setRoleNeedsTheRolePassword() expects no row in
        // pg_auth_members for this role, so this grant must not turn into an ordinary PostgreSQL
        // membership.
        const PgOutcome role = m_db.attempt(QStringLiteral("SELECT talqo_ora.create_role($1, $2), talqo_ora.grant_role($1, 'PUBLIC')"),
                                            {pgRole(QStringLiteral("TALQO_USER")), suitedb::SuiteFixture::rolePassword()});
        if (role.failed())
            throw std::runtime_error(role.message.toStdString());
        // PostgreSQL refuses to copy a database while another session is connected to it. Without
        // this disconnect the first PgTestDatabase made from the template would fail.
        m_db.disconnect();
    }

    // Constructed before the constructor's body runs, so the scripts have a database to go to. It
    // belongs to the static instance and so lives until the process ends, longer than the copies
    // that the tests make as local variables.
    PgTestDatabase m_db;
};

} // namespace

// Qt Test finds the tests through the private slots and calls a slot named x_data() before x(),
// which then runs once for each row. The column names and types declared in x_data() must match
// the QFETCH lines in x().
class TestPgRoutines : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the first test, and so before any SuiteFixture is made here, including the
    // one inside ServerTemplate. The engine's side needs the suite's C++ routines registered to
    // call them by name.
    void initTestCase() { suitedb::registerServerObjects(); }

    // Oracle expression (run as SELECT ... FROM DUAL on the engine) and the PostgreSQL one; nls:
    // both sessions run the suite's NLS routine first (decimal comma, DD/MM/YYYY, Portuguese).
    void sameAsTheEngine_data()
    {
        // Both expressions have to yield text: engineValue() rejects other kinds. That is why
        // numbers are wrapped in TO_CHAR on one side and in number_text() or ::text on the other.
        QTest::addColumn<QString>("oracle");
        QTest::addColumn<QString>("postgres");
        QTest::addColumn<bool>("nls");
        // The literals are read as UTF-8 because some rows hold accented letters. A row that
        // leaves out the last argument runs in a session whose NLS settings were not touched.
        auto row = [](const char *name, const char *oracle, const char *postgres, bool nls = false) {
            QTest::newRow(name) << QString::fromUtf8(oracle) << QString::fromUtf8(postgres) << nls;
        };
        // Numbers written as text.
        row("half", "TO_CHAR(0.5)", "talqo_ora.number_text(0.5)");
        // Oracle writes no zero before the point: 0.5 is ".5" and -0.5 is "-.5". PostgreSQL would
        // write "0.5" and "-0.5".
        row("minus half", "TO_CHAR(-0.5)", "talqo_ora.number_text(-0.5)");
        // A PostgreSQL numeric remembers its scale, so 1.50 prints as "1.50" and 0.000 as "0.000".
        // Oracle's NUMBER has no such memory and gives "1.5" and "0"; the next rows check the same
        // for zero and whole numbers.
        row("trailing zero", "TO_CHAR(1.50)", "talqo_ora.number_text(1.50)");
        row("zero", "TO_CHAR(0)", "talqo_ora.number_text(0.000)");
        row("whole", "TO_CHAR(100)", "talqo_ora.number_text(100)");
        row("negative whole", "TO_CHAR(-42)", "talqo_ora.number_text(-42.0)");
        // NULL + 1 makes the engine's argument a numeric NULL, so the number form of TO_CHAR is
        // the one tested.
        row("null", "TO_CHAR(NULL + 1)", "talqo_ora.number_text(NULL)");
        // PostgreSQL writes a numeric out in full, without an exponent, whatever its size. For
        // very small and very large values any other form has to come from number_text() itself,
        // which is what the long literals here and below exercise.
        row("1e-30", "TO_CHAR(1 / 1000000000000000000000000000000)",
            "talqo_ora.number_text(talqo_ora.div(1, 1000000000000000000000000000000))");
        row("1e30-ish", "TO_CHAR(1000000000000000000000000000000 / 8)",
            "talqo_ora.number_text(talqo_ora.div(1000000000000000000000000000000, 8))");
        // 10 to the 125th still fits Oracle's NUMBER, whose limit lies just below 10 to the 126th.
        // Dividing by 0.01 gives 10 to the 127th, which does not fit, although PostgreSQL's
        // numeric could hold it.
        row("overflow", "TO_CHAR(POWER(10, 125) / 0.01)", "talqo_ora.number_text(talqo_ora.div(talqo_ora.power(10, 125), 0.01))");
        // Two divisions lead to 10 to the power -131, below the smallest NUMBER of 10 to the power
        // -130. The first quotient, 10 to the power -100, is still in range, so only the second
        // step underflows.
        row("underflow to zero", "TO_CHAR(1 / POWER(10, 100) / POWER(10, 31))",
            "talqo_ora.number_text(talqo_ora.div(talqo_ora.div(1, talqo_ora.power(10, 100)), talqo_ora.power(10, 31)))");
        row("beyond 64 characters", "TO_CHAR(10000000000000000000000000000000000000000000000000000000000000000000000 / 3)",
            "talqo_ora.number_text(talqo_ora.div(10000000000000000000000000000000000000000000000000000000000000000000000, 3))");
        row("tiny beyond 64 characters", "TO_CHAR(1 / 3 / 10000000000000000000000000000000000000000000000000000000000000000000000)",
            "talqo_ora.number_text(talqo_ora.div(talqo_ora.div(1, 3), 10000000000000000000000000000000000000000000000000000000000000000000000))");
        // Under the suite's NLS settings the same digits appear with a comma: a quarter is ",25",
        // still without the leading zero.
        row("decimal comma", "TO_CHAR(1 / 4)", "talqo_ora.number_text(talqo_ora.div(1, 4))", true);
        row("decimal comma negative", "TO_CHAR(-1.25)", "talqo_ora.number_text(-1.25)", true);
        // Division to 40 digits.
        row("a third", "TO_CHAR(1 / 3)", "talqo_ora.number_text(talqo_ora.div(1, 3))");
        row("two thirds", "TO_CHAR(2 / 3)", "talqo_ora.number_text(talqo_ora.div(2, 3))");
        // NUMBER keeps twenty pairs of decimal digits. 1/3 starts with the pair 33 and so has 40
        // significant digits, while 10/3 starts with the pair 03 and has 39. Counting plain
        // decimal digits would give one 3 too many here.
        row("ten thirds", "TO_CHAR(-10 / 3)", "talqo_ora.number_text(talqo_ora.div(-10, 3))");
        // The rounded quotient shows once it is multiplied back. 1/7 to 40 digits ends in 1429,
        // and seven times that lies just above 1; forty 3s times 3, in the next row, make forty 9s
        // and not 1. Both div() and mul() must round as the engine does for the two rows to agree.
        row("a seventh times seven", "TO_CHAR(1 / 7 * 7)", "talqo_ora.number_text(talqo_ora.mul(talqo_ora.div(1, 7), 7))");
        row("a third times three", "TO_CHAR(1 / 3 * 3)", "talqo_ora.number_text(talqo_ora.mul(talqo_ora.div(1, 3), 3))");
        row("exact half", "TO_CHAR(7 / 2)", "talqo_ora.number_text(talqo_ora.div(7, 2))");
        row("22/7", "TO_CHAR(22 / 7)", "talqo_ora.number_text(talqo_ora.div(22, 7))");
        // 1/98 is 0.010204..., so its first pair of digits is 01. The zero in that pair takes up
        // room and leaves one significant digit fewer, as with 10/3.
        row("1/98", "TO_CHAR(1 / 98)", "talqo_ora.number_text(talqo_ora.div(1, 98))");
        row("decimals", "TO_CHAR(123.456 / 0.7)", "talqo_ora.number_text(talqo_ora.div(123.456, 0.7))");
        row("big over small", "TO_CHAR(1000000000000000000000000000000 / 7)",
            "talqo_ora.number_text(talqo_ora.div(1000000000000000000000000000000, 7))");
        row("negative divisor", "TO_CHAR(1 / -7)", "talqo_ora.number_text(talqo_ora.div(1, -7))");
        row("zero dividend", "TO_CHAR(0 / 5)", "talqo_ora.number_text(talqo_ora.div(0, 5))");
        // Passes only if the server fails with ORA-01476 as well; returning NULL or zero would not
        // do.
        row("division by zero", "TO_CHAR(1 / 0)", "talqo_ora.number_text(talqo_ora.div(1, 0))");
        row("null dividend", "TO_CHAR(NULL / 2)", "talqo_ora.number_text(talqo_ora.div(NULL, 2))");
        // Strict conversions.
        row("number with blanks", "TO_CHAR(TO_NUMBER(' 1.5 '))", "talqo_ora.number_text(talqo_ora.to_number(' 1.5 '))");
        // These rows mark what counts as a number: outer blanks, a sign before a bare point, an
        // exponent and a trailing point are read, while an inner blank, a lone sign or a lone
        // point must fail.
        row("signed point", "TO_CHAR(TO_NUMBER('+.5'))", "talqo_ora.number_text(talqo_ora.to_number('+.5'))");
        row("exponent", "TO_CHAR(TO_NUMBER('1e3'))", "talqo_ora.number_text(talqo_ora.to_number('1e3'))");
        row("trailing point", "TO_CHAR(TO_NUMBER('5.'))", "talqo_ora.number_text(talqo_ora.to_number('5.'))");
        row("not a number", "TO_CHAR(TO_NUMBER('abc'))", "talqo_ora.number_text(talqo_ora.to_number('abc'))");
        row("inner blank", "TO_CHAR(TO_NUMBER('1 2'))", "talqo_ora.number_text(talqo_ora.to_number('1 2'))");
        row("sign alone", "TO_CHAR(TO_NUMBER('-'))", "talqo_ora.number_text(talqo_ora.to_number('-'))");
        row("point alone", "TO_CHAR(TO_NUMBER('.'))", "talqo_ora.number_text(talqo_ora.to_number('.'))");
        // Oracle takes '' for NULL, so the result is NULL and no error. To PostgreSQL '' is an
        // ordinary value whose cast to numeric fails, so to_number() must treat it first.
        row("empty number", "TO_CHAR(TO_NUMBER(''))", "talqo_ora.number_text(talqo_ora.to_number(''))");
        // The session's decimal character decides. Under the suite's settings '12,5' is twelve and
        // a half and '12.5' is not a number; without them it is the other way round, as the third
        // of these rows checks.
        row("comma under NLS", "TO_CHAR(TO_NUMBER('12,5'))", "talqo_ora.number_text(talqo_ora.to_number('12,5'))", true);
        row("point under NLS", "TO_CHAR(TO_NUMBER('12.5'))", "talqo_ora.number_text(talqo_ora.to_number('12.5'))", true);
        row("comma without NLS", "TO_CHAR(TO_NUMBER('12,5'))", "talqo_ora.number_text(talqo_ora.to_number('12,5'))");
        // Number models.
        row("00", "TO_CHAR(1, '00')", "talqo_ora.to_char(1, '00')");
        // Oracle keeps a place for the sign, so 7 gives " 07" with a leading blank and -1 gives
        // "-01". The FM prefix, tested below, drops that blank.
        row("09", "TO_CHAR(7, '09')", "talqo_ora.to_char(7, '09')");
        row("00 negative", "TO_CHAR(-1, '00')", "talqo_ora.to_char(-1, '00')");
        row("00 rounds", "TO_CHAR(2.5, '00')", "talqo_ora.to_char(2.5, '00')");
        // Three digits do not fit the model, and Oracle fills the field with # signs instead of
        // failing. In the next row 99.5 fits only until it is rounded to 100, so the width must be
        // checked after rounding.
        row("00 too wide", "TO_CHAR(100, '00')", "talqo_ora.to_char(100, '00')");
        row("00 rounds too wide", "TO_CHAR(99.5, '00')", "talqo_ora.to_char(99.5, '00')");
        row("FM00 too wide", "TO_CHAR(100, 'FM00')", "talqo_ora.to_char(100, 'FM00')");
        row("FM09", "TO_CHAR(3, 'FM09')", "talqo_ora.to_char(3, 'FM09')");
        // G and D stand for the session's group and decimal characters: under the suite's settings
        // 1234.5 reads 1.234,50.
        row("D and G", "TO_CHAR(1234.5, '9G990D00')", "talqo_ora.to_char(1234.5, '9G990D00')", true);
        row("null model", "TO_CHAR(5, NULL)", "talqo_ora.to_char(5, NULL)");
        // Other numeric functions.
        row("mod by zero", "TO_CHAR(MOD(7, 0))", "talqo_ora.number_text(talqo_ora.mod(7, 0))");
        // Oracle's remainder takes the sign of the dividend, so -7 and 3 give -1. Its MOD(7, 0) in
        // the row before is 7, where PostgreSQL's own mod would raise a division by zero.
        row("mod negative", "TO_CHAR(MOD(-7, 3))", "talqo_ora.number_text(talqo_ora.mod(-7, 3))");
        row("mod decimals", "TO_CHAR(MOD(7.5, 2))", "talqo_ora.number_text(talqo_ora.mod(7.5, 2))");
        row("sqrt", "TO_CHAR(SQRT(16))", "talqo_ora.number_text(talqo_ora.sqrt(16))");
        row("sqrt negative", "TO_CHAR(SQRT(-1))", "talqo_ora.number_text(talqo_ora.sqrt(-1))");
        row("power", "TO_CHAR(POWER(2, 10))", "talqo_ora.number_text(talqo_ora.power(2, 10))");
        // The square root of a negative number, written as a power. Like SQRT(-1) above it has no
        // real result, so the two sides must agree on the error code.
        row("power of a negative", "TO_CHAR(POWER(-8, 0.5))", "talqo_ora.number_text(talqo_ora.power(-8, 0.5))");
        row("power of zero", "TO_CHAR(POWER(0, -1))", "talqo_ora.number_text(talqo_ora.power(0, -1))");

        // Text.
        row("substr zero position", "SUBSTR('abcdef', 0, 2)", "talqo_ora.substr('abcdef', 0, 2)");
        // A negative position counts from the end, giving "ef". With -7 on six characters the
        // start lies before the text and Oracle returns NULL, not the text from its first
        // character.
        row("substr from the end", "SUBSTR('abcdef', -2)", "talqo_ora.substr('abcdef', -2)");
        row("substr before the start", "SUBSTR('abcdef', -7)", "talqo_ora.substr('abcdef', -7)");
        // Oracle has no empty text: a substring that comes out empty is NULL. PostgreSQL's own
        // substr would return ''. The rows on trimming, padding and replacing to nothing check the
        // same rule.
        row("substr past the end", "SUBSTR('abc', 4)", "talqo_ora.substr('abc', 4)");
        row("substr no length", "SUBSTR('abcdef', 2, 0)", "talqo_ora.substr('abcdef', 2, 0)");
        // Fractions are cut and not rounded: position 2.9 is 2 and length 1.9 is 1, so the result
        // is "b".
        row("substr fractions", "SUBSTR('abcdef', 2.9, 1.9)", "talqo_ora.substr('abcdef', 2.9, 1.9)");
        row("substr null length", "SUBSTR('abc', 2, NULL)", "talqo_ora.substr('abc', 2, NULL)");
        row("substr of empty", "SUBSTR('', 1)", "talqo_ora.substr('', 1)");
        row("instr", "TO_CHAR(INSTR('abcabc', 'b'))", "talqo_ora.instr('abcabc', 'b')::text");
        row("instr second", "TO_CHAR(INSTR('abcabc', 'b', 1, 2))", "talqo_ora.instr('abcabc', 'b', 1, 2)::text");
        // A negative start searches backward from the end but still reports the position counted
        // from the front: 5 for the last b of "abcabc".
        row("instr backward", "TO_CHAR(INSTR('abcabc', 'b', -1))", "talqo_ora.instr('abcabc', 'b', -1)::text");
        // Position -3 is the fourth of six characters. Searching backward from there finds the b
        // at 2 and no second one, so the answer is 0.
        row("instr backward second", "TO_CHAR(INSTR('abcabc', 'b', -3, 2))", "talqo_ora.instr('abcabc', 'b', -3, 2)::text");
        row("instr of empty", "TO_CHAR(INSTR('abc', ''))", "talqo_ora.instr('abc', '')::text");
        row("instr at zero", "TO_CHAR(INSTR('abc', 'c', 0))", "talqo_ora.instr('abc', 'c', 0)::text");
        row("instr zeroth occurrence", "TO_CHAR(INSTR('abc', 'b', 1, 0))", "talqo_ora.instr('abc', 'b', 1, 0)::text");
        // The length of '' is NULL, not 0, as Oracle takes it for NULL.
        row("length of empty", "TO_CHAR(LENGTH(''))", "talqo_ora.length('')::text");
        // Counted in characters: the word has four, though its UTF-8 form takes six bytes.
        row("length of accents", "TO_CHAR(LENGTH('ação'))", "talqo_ora.length('ação')::text");
        // Three places are left to fill, and the fill text is repeated and cut: "xyxab".
        row("lpad", "LPAD('ab', 5, 'xy')", "talqo_ora.lpad('ab', 5, 'xy')");
        row("rpad cuts", "RPAD('abcdef', 3)", "talqo_ora.rpad('abcdef', 3)");
        row("lpad to zero", "LPAD('ab', 0)", "talqo_ora.lpad('ab', 0)");
        // With nothing to fill with, Oracle returns NULL. PostgreSQL's own lpad would return the
        // text unpadded.
        row("lpad empty fill", "LPAD('ab', 5, '')", "talqo_ora.lpad('ab', 5, '')");
        row("lpad of empty", "LPAD('', 3, 'x')", "talqo_ora.lpad('', 3, 'x')");
        row("rpad fraction", "RPAD('ab', 4.9, '*')", "talqo_ora.rpad('ab', 4.9, '*')");
        // A NULL replacement removes the matches, giving "ac", while PostgreSQL's replace returns
        // NULL as soon as one argument is NULL. A NULL search text, in the next row, leaves the
        // source as it is.
        row("replace with null", "REPLACE('abc', 'b', NULL)", "talqo_ora.replace('abc', 'b', NULL)");
        row("replace null", "REPLACE('abc', NULL, 'x')", "talqo_ora.replace('abc', NULL, 'x')");
        row("replace to empty", "REPLACE('abc', 'abc')", "talqo_ora.replace('abc', 'abc')");
        row("ltrim set", "LTRIM('xxaxx', 'x')", "talqo_ora.ltrim('xxaxx', 'x')");
        row("rtrim blanks", "RTRIM('  a  ')", "talqo_ora.rtrim('  a  ')");
        row("trim to empty", "LTRIM('xx', 'x')", "talqo_ora.ltrim('xx', 'x')");
        // The target list is shorter than the source list: a becomes x, b has no partner and is
        // dropped, c is not listed and stays, giving "xc".
        row("translate", "TRANSLATE('abc', 'ab', 'x')", "talqo_ora.translate('abc', 'ab', 'x')");
        row("concat nulls", "CONCAT(NULL, NULL)", "talqo_ora.concat(NULL, NULL)");
        // Oracle replaces each match by default; PostgreSQL's function of the same name stops
        // after the first unless given the g flag. An occurrence of 2, in the next row, changes
        // the second b only.
        row("regexp replaces all", "REGEXP_REPLACE('abcabc', 'b', 'X')", "talqo_ora.regexp_replace('abcabc', 'b', 'X')");
        row("regexp second match", "REGEXP_REPLACE('abcabc', 'b', 'X', 1, 2)", "talqo_ora.regexp_replace('abcabc', 'b', 'X', 1, 2)");
        row("regexp groups", "REGEXP_REPLACE('abcabc', '(a)(b)', '\\2\\1')", "talqo_ora.regexp_replace('abcabc', '(a)(b)', '\\2\\1')");
        // By default Oracle's dot does not match a line break, and PostgreSQL's does. The text
        // must therefore come back unchanged here.
        row("regexp dot and line break", "REGEXP_REPLACE('a' || CHR(10) || 'b', 'a.b', 'X')", "talqo_ora.regexp_replace('a' || chr(10) || 'b', 'a.b', 'X')");
        // The letter n means opposite things: in Oracle it lets the dot match a line break, in
        // PostgreSQL it stops the dot from doing so. Match parameters cannot be passed through as
        // they are.
        row("regexp dot matching line break", "REGEXP_REPLACE('a' || CHR(10) || 'b', 'a.b', 'X', 1, 0, 'n')",
            "talqo_ora.regexp_replace('a' || chr(10) || 'b', 'a.b', 'X', 1, 0, 'n')");
        // With m the caret also matches after a line break, so both lines have their a replaced.
        row("regexp lines", "REGEXP_REPLACE('ab' || CHR(10) || 'ab', '^a', 'X', 1, 0, 'm')",
            "talqo_ora.regexp_replace('ab' || chr(10) || 'ab', '^a', 'X', 1, 0, 'm')");
        row("regexp ignoring case", "REGEXP_REPLACE('aBc', 'b', 'X', 1, 0, 'i')", "talqo_ora.regexp_replace('aBc', 'b', 'X', 1, 0, 'i')");
        row("regexp removes", "REGEXP_REPLACE('a1b2', '[0-9]')", "talqo_ora.regexp_replace('a1b2', '[0-9]')");
        row("regexp to empty", "REGEXP_REPLACE('123', '[0-9]')", "talqo_ora.regexp_replace('123', '[0-9]')");
        row("regexp null pattern", "REGEXP_REPLACE('abc', NULL, 'X')", "talqo_ora.regexp_replace('abc', NULL, 'X')");
        // A letter that is no match parameter has to be an error and not be ignored; the position
        // 0 in the next row is likewise outside the valid range, which starts at 1.
        row("regexp bad match parameter", "REGEXP_REPLACE('abc', 'b', 'X', 1, 0, 'q')", "talqo_ora.regexp_replace('abc', 'b', 'X', 1, 0, 'q')");
        row("regexp position 0", "REGEXP_REPLACE('abc', 'b', 'X', 0)", "talqo_ora.regexp_replace('abc', 'b', 'X', 0)");
        row("regexp substr second", "REGEXP_SUBSTR('abc123def456', '[0-9]+', 1, 2)", "talqo_ora.regexp_substr('abc123def456', '[0-9]+', 1, 2)");
        // Occurrence 2 picks the match "a=b" and group 2 its right-hand side, so the result is
        // "b". The NULL between them is the match parameter.
        row("regexp substr group", "REGEXP_SUBSTR('k=v; a=b', '([a-z]+)=([a-z]+)', 1, 2, NULL, 2)",
            "talqo_ora.regexp_substr('k=v; a=b', '([a-z]+)=([a-z]+)', 1, 2, NULL, 2)");
        row("regexp substr none", "REGEXP_SUBSTR('abc', 'z')", "talqo_ora.regexp_substr('abc', 'z')");
        row("regexp substr past the end", "REGEXP_SUBSTR('abc', 'c', 4)", "talqo_ora.regexp_substr('abc', 'c', 4)");
        // Functions whose PostgreSQL built-ins behave as Oracle's (given '' bound as NULL).
        row("upper of accents", "UPPER('ação')", "upper('ação')");
        row("lower of accents", "LOWER('ÇÃO')", "lower('ÇÃO')");
        // A hyphen starts a new word, a digit does not: the x after the 2 stays in lower case.
        row("initcap", "INITCAP('são joão-da silva2x')", "initcap('são joão-da silva2x')");
        row("ceil", "TO_CHAR(CEIL(-1.5))", "talqo_ora.number_text(ceil(-1.5))");
        row("floor", "TO_CHAR(FLOOR(-1.5))", "talqo_ora.number_text(floor(-1.5))");
        row("sign", "TO_CHAR(SIGN(-0.001))", "talqo_ora.number_text(sign(-0.001))");
        row("abs", "TO_CHAR(ABS(-2.5))", "talqo_ora.number_text(abs(-2.5))");
        row("round half up", "TO_CHAR(ROUND(2.5))", "talqo_ora.number_text(round(2.5))");
        // Halves go away from zero, so -2.5 gives -3. On the server this holds because the literal
        // is a numeric; PostgreSQL's double precision rounds halves to even on common platforms.
        row("round half down", "TO_CHAR(ROUND(-2.5))", "talqo_ora.number_text(round(-2.5))");
        row("round places", "TO_CHAR(ROUND(1234.5678, 2))", "talqo_ora.number_text(round(1234.5678, 2))");
        // A negative count of places rounds to the left of the point: 1250 to hundreds is 1300.
        row("round tens", "TO_CHAR(ROUND(1250, -2))", "talqo_ora.number_text(round(1250, -2))");
        row("trunc", "TO_CHAR(TRUNC(-1.99))", "talqo_ora.number_text(trunc(-1.99))");
        row("trunc tens", "TO_CHAR(TRUNC(1234.5678, -2))", "talqo_ora.number_text(trunc(1234.5678, -2))");
        // The code of ç is 231, which the next row turns back into the letter. In a UTF-8 database
        // PostgreSQL's ascii() gives the code point and not the first byte.
        row("ascii", "TO_CHAR(ASCII('ç'))", "ascii('ç')::text");
        row("chr", "CHR(231)", "chr(231)");
        row("extract", "TO_CHAR(EXTRACT(MONTH FROM TO_DATE('17/05/2026', 'DD/MM/YYYY')))",
            "talqo_ora.number_text(extract(month FROM talqo_ora.to_date('17/05/2026', 'DD/MM/YYYY')))");

        // Dates: arithmetic, shown to the second.
#define F "'DD/MM/YYYY HH24:MI:SS'"
        // Adding 1 moves the day and keeps the time: the result is 01/03/2024 23:59:59.
        row("leap day 23:59:59 plus one", "TO_CHAR(TO_DATE('29/02/2024 23:59:59', " F ") + 1, " F ")",
            "talqo_ora.to_char(talqo_ora.date_add(talqo_ora.to_date('29/02/2024 23:59:59', " F "), 1), " F ")");
        // 0.9999 of a day is 86391.36 seconds, so the result shows 23:59:51 and not the end of the
        // day. With 0.99999, in the next row, it is 86399.136 seconds, or 23:59:59.
        row("day end 0.9999", "TO_CHAR(TRUNC(TO_DATE('03/03/2025 08:15:00', " F ")) + 0.9999, " F ")",
            "talqo_ora.to_char(talqo_ora.date_add(talqo_ora.trunc(talqo_ora.to_date('03/03/2025 08:15:00', " F ")), 0.9999), " F ")");
        row("day end 0.99999", "TO_CHAR(TRUNC(TO_DATE('03/03/2025 08:15:00', " F ")) + 0.99999, " F ")",
            "talqo_ora.to_char(talqo_ora.date_add(talqo_ora.trunc(talqo_ora.to_date('03/03/2025 08:15:00', " F ")), 0.99999), " F ")");
        row("minus a day into February", "TO_CHAR(TO_DATE('01/03/2026', 'DD/MM/YYYY') - 1, " F ")",
            "talqo_ora.to_char(talqo_ora.date_sub(talqo_ora.to_date('01/03/2026', 'DD/MM/YYYY'), 1), " F ")");
        row("minus half a day", "TO_CHAR(TO_DATE('01/01/1900', 'DD/MM/YYYY') - 0.5, " F ")",
            "talqo_ora.to_char(talqo_ora.date_sub(talqo_ora.to_date('01/01/1900', 'DD/MM/YYYY'), 0.5), " F ")");
        // A third cut to 40 digits is slightly less than 28800 seconds. The sum has to be rounded
        // to the second to show 08:00:00; cutting it would show 07:59:59.
        row("plus a third of a day", "TO_CHAR(TO_DATE('01/01/2026', 'DD/MM/YYYY') + 1 / 3, " F ")",
            "talqo_ora.to_char(talqo_ora.date_add(talqo_ora.to_date('01/01/2026', 'DD/MM/YYYY'), talqo_ora.div(1, 3)), " F ")");
        // 1/172800 of a day is half a second. This row and the next show which way such a tie goes
        // when it is added and when it is subtracted.
        row("plus half a second", "TO_CHAR(TO_DATE('01/01/2026', 'DD/MM/YYYY') + 1 / 172800, " F ")",
            "talqo_ora.to_char(talqo_ora.date_add(talqo_ora.to_date('01/01/2026', 'DD/MM/YYYY'), talqo_ora.div(1, 172800)), " F ")");
        row("minus half a second", "TO_CHAR(TO_DATE('01/01/2026', 'DD/MM/YYYY') - 1 / 172800, " F ")",
            "talqo_ora.to_char(talqo_ora.date_sub(talqo_ora.to_date('01/01/2026', 'DD/MM/YYYY'), talqo_ora.div(1, 172800)), " F ")");
        row("last second of 9999", "TO_CHAR(TO_DATE('31/12/9999 23:59:59', " F "), " F ")",
            "talqo_ora.to_char(talqo_ora.to_date('31/12/9999 23:59:59', " F "), " F ")");
        row("date minus date", "TO_CHAR(TO_DATE('04/03/2026 12:00', 'DD/MM/YYYY HH24:MI') - TO_DATE('03/03/2026', 'DD/MM/YYYY'))",
            "talqo_ora.number_text(talqo_ora.date_diff(talqo_ora.to_date('04/03/2026 12:00', 'DD/MM/YYYY HH24:MI'), talqo_ora.to_date('03/03/2026', 'DD/MM/YYYY')))");
        // From 1 January to 1 March of a leap year are 31 + 29 = 60 days, and 06:00 adds a
        // quarter, so the difference is -60.25.
        row("date minus later date", "TO_CHAR(TO_DATE('01/01/2024', 'DD/MM/YYYY') - TO_DATE('01/03/2024 06:00', 'DD/MM/YYYY HH24:MI'))",
            "talqo_ora.number_text(talqo_ora.date_diff(talqo_ora.to_date('01/01/2024', 'DD/MM/YYYY'), talqo_ora.to_date('01/03/2024 06:00', 'DD/MM/YYYY HH24:MI')))");
        // The engine subtracts day counts in binary floating point: a second compared in seconds.
        row("date minus date, a second", "TO_CHAR(ROUND((TO_DATE('01/01/2026 00:00:01', " F ") - TO_DATE('01/01/2026', 'DD/MM/YYYY')) * 86400, 6))",
            "talqo_ora.number_text(round(talqo_ora.mul(talqo_ora.date_diff(talqo_ora.to_date('01/01/2026 00:00:01', " F "), talqo_ora.to_date('01/01/2026', 'DD/MM/YYYY')), 86400), 6))");
        // Dates read strictly.
        row("31/02 is no date", "TO_CHAR(TO_DATE('31/02/2026', 'DD/MM/YYYY'))", "talqo_ora.to_char(talqo_ora.to_date('31/02/2026', 'DD/MM/YYYY'))");
        row("29/02 of a common year", "TO_CHAR(TO_DATE('29/02/2025', 'DD/MM/YYYY'))", "talqo_ora.to_char(talqo_ora.to_date('29/02/2025', 'DD/MM/YYYY'))");
        row("29/02 of a leap year", "TO_CHAR(TO_DATE('29/02/2024', 'DD/MM/YYYY'), " F ")", "talqo_ora.to_char(talqo_ora.to_date('29/02/2024', 'DD/MM/YYYY'), " F ")");
        // 1900 is divisible by 100 but not by 400 and so was no leap year, unlike 2024 in the row
        // before.
        row("29/02/1900", "TO_CHAR(TO_DATE('29/02/1900', 'DD/MM/YYYY'))", "talqo_ora.to_char(talqo_ora.to_date('29/02/1900', 'DD/MM/YYYY'))");
        // From here down to the bad model, rows with a field out of range must fail with the
        // engine's code and not just fail: the code is part of the compared text, so a bad month
        // reported as a bad day would show.
        row("month 13", "TO_CHAR(TO_DATE('03/13/2025', 'DD/MM/YYYY'))", "talqo_ora.to_char(talqo_ora.to_date('03/13/2025', 'DD/MM/YYYY'))");
        row("day 0", "TO_CHAR(TO_DATE('00/01/2025', 'DD/MM/YYYY'))", "talqo_ora.to_char(talqo_ora.to_date('00/01/2025', 'DD/MM/YYYY'))");
        row("year 0", "TO_CHAR(TO_DATE('01/01/0000', 'DD/MM/YYYY'))", "talqo_ora.to_char(talqo_ora.to_date('01/01/0000', 'DD/MM/YYYY'))");
        row("time after a day model", "TO_CHAR(TO_DATE('03/03/2025 08:15:00', 'DD/MM/YYYY'))", "talqo_ora.to_char(talqo_ora.to_date('03/03/2025 08:15:00', 'DD/MM/YYYY'))");
        row("letters for digits", "TO_CHAR(TO_DATE('ab/03/2025', 'DD/MM/YYYY'))", "talqo_ora.to_char(talqo_ora.to_date('ab/03/2025', 'DD/MM/YYYY'))");
        row("letter in the day", "TO_CHAR(TO_DATE('3x/03/2025', 'DD/MM/YYYY'))", "talqo_ora.to_char(talqo_ora.to_date('3x/03/2025', 'DD/MM/YYYY'))");
        row("hour 24", "TO_CHAR(TO_DATE('25/12/2025 24:00:00', " F "))", "talqo_ora.to_char(talqo_ora.to_date('25/12/2025 24:00:00', " F "))");
        row("minute 60", "TO_CHAR(TO_DATE('25/12/2025 23:60:00', " F "))", "talqo_ora.to_char(talqo_ora.to_date('25/12/2025 23:60:00', " F "))");
        row("second 60", "TO_CHAR(TO_DATE('25/12/2025 23:59:60', " F "))", "talqo_ora.to_char(talqo_ora.to_date('25/12/2025 23:59:60', " F "))");
        // Other punctuation than the model's, fields of one digit and missing seconds are all
        // accepted: the result is 03/03/2025 08:05:00.
        row("short fields", "TO_CHAR(TO_DATE('3-3-2025 8:5', " F "), " F ")", "talqo_ora.to_char(talqo_ora.to_date('3-3-2025 8:5', " F "), " F ")");
        row("empty date", "TO_CHAR(TO_DATE('', 'DD/MM/YYYY'))", "talqo_ora.to_char(talqo_ora.to_date('', 'DD/MM/YYYY'))");
        row("bad model", "TO_CHAR(TO_DATE('01/01/2025', 'DD/XX/YYYY'))", "talqo_ora.to_char(talqo_ora.to_date('01/01/2025', 'DD/XX/YYYY'))");
        row("month name", "TO_CHAR(TO_DATE('15-jan-2026', 'DD-MON-YYYY'), " F ")", "talqo_ora.to_char(talqo_ora.to_date('15-jan-2026', 'DD-MON-YYYY'), " F ")");
        row("bad month name", "TO_CHAR(TO_DATE('15-XYZ-2026', 'DD-MON-YYYY'))", "talqo_ora.to_char(talqo_ora.to_date('15-XYZ-2026', 'DD-MON-YYYY'))");
        // RR picks the century from the current year: in the first half of a century, 99 means the
        // century before, here 1999.
        row("RR of last century", "TO_CHAR(TO_DATE('15-JAN-99', 'DD-MON-RR'), " F ")", "talqo_ora.to_char(talqo_ora.to_date('15-JAN-99', 'DD-MON-RR'), " F ")");
        // Half past seven in the evening must come out as 19:30:00, so the meridian marker has to
        // be applied to the hour already read.
        row("12-hour clock", "TO_CHAR(TO_DATE('01/02/2026 07:30 PM', 'DD/MM/YYYY HH:MI AM'), " F ")", "talqo_ora.to_char(talqo_ora.to_date('01/02/2026 07:30 PM', 'DD/MM/YYYY HH:MI AM'), " F ")");
        row("implicit, default model", "TO_CHAR(TO_DATE('15-JAN-26'))", "talqo_ora.to_char(talqo_ora.to_date('15-JAN-26'))");
        // Neither side names a model, so the session's date format decides. The row depends on the
        // NLS routine having run in both sessions, while the one before uses the format of a new
        // session.
        row("implicit, the suite's model", "TO_CHAR(TO_DATE('03/03/2025'))", "talqo_ora.to_char(talqo_ora.to_date('03/03/2025'))", true);
        // Dates written.
        row("names and numbers", "TO_CHAR(TO_DATE('28/02/2026 13:05:09', " F "), 'DY MON dd/mm/yy Q WW IW J SSSSS CC RM')",
            "talqo_ora.to_char(talqo_ora.to_date('28/02/2026 13:05:09', " F "), 'DY MON dd/mm/yy Q WW IW J SSSSS CC RM')");
        // The \" are quotes inside the model that mark "de" as literal text; without them its
        // letters would be read as format elements. FM removes the padding of names.
        row("fill mode", "TO_CHAR(TO_DATE('28/02/2026 13:05:09', " F "), 'FMDay, DD \"de\" Month YYYY HH:MI:SS PM')",
            "talqo_ora.to_char(talqo_ora.to_date('28/02/2026 13:05:09', " F "), 'FMDay, DD \"de\" Month YYYY HH:MI:SS PM')");
        // Without FM, Day and Month are padded with blanks to the longest name, and the bars make
        // those blanks visible in a failed comparison. 5 May 2026 is day 125 of the year.
        row("padded names", "TO_CHAR(TO_DATE('05/05/2026', 'DD/MM/YYYY'), 'Day|Month|ddd d w hh12 a.m.')",
            "talqo_ora.to_char(talqo_ora.to_date('05/05/2026', 'DD/MM/YYYY'), 'Day|Month|ddd d w hh12 a.m.')");
        // The names come from the session's language, and the blank padding must be dropped for
        // Portuguese names too, whose lengths differ from the English ones.
        row("Portuguese names", "TO_CHAR(TO_DATE('03/03/2025'), 'fmDay, DD \"de\" Month')",
            "talqo_ora.to_char(talqo_ora.to_date('03/03/2025'), 'fmDay, DD \"de\" Month')", true);
        row("Portuguese abbreviations", "TO_CHAR(TO_DATE('07/03/2026'), 'DY MON')",
            "talqo_ora.to_char(talqo_ora.to_date('07/03/2026'), 'DY MON')", true);
        // YYYY writes four digits, so the year 900 appears as 0900.
        row("year 900", "TO_CHAR(TO_DATE('01/01/0900', 'DD/MM/YYYY'), 'DD/MM/YYYY')",
            "talqo_ora.to_char(talqo_ora.to_date('01/01/0900', 'DD/MM/YYYY'), 'DD/MM/YYYY')");
        // TRUNC and ROUND.
#define D "TO_DATE('17/05/2026 13:45:30', " F ")"
// The server's spelling of the moment in D. The two macros must keep the same date, or the rows
// below would compare different inputs. It is a Sunday, 13:45:30, in the second half of its month,
// so truncating and rounding differ for units such as MM, HH24 and DD.
#define PD "talqo_ora.to_date('17/05/2026 13:45:30', " F ")"
        // Makes two rows for each unit. For MM truncation gives 01/05/2026 and rounding
        // 01/06/2026, as the 17th lies past the 15th; for MI rounding gives 13:46, as 30 seconds
        // go up.
        for (const char *unit : {"MM", "YYYY", "Q", "IW", "DAY", "WW", "W", "HH24", "MI", "CC", "IYYY", "DD"}) {
            const QByteArray name = QByteArray("trunc ") + unit;
            QTest::newRow(name.constData())
                    << QStringLiteral("TO_CHAR(TRUNC(" D ", '%1'), " F ")").arg(QLatin1String(unit))
                    << QStringLiteral("talqo_ora.to_char(talqo_ora.trunc(" PD ", '%1'), " F ")").arg(QLatin1String(unit))
                    << false;
            const QByteArray roundName = QByteArray("round ") + unit;
            QTest::newRow(roundName.constData())
                    << QStringLiteral("TO_CHAR(ROUND(" D ", '%1'), " F ")").arg(QLatin1String(unit))
                    << QStringLiteral("talqo_ora.to_char(talqo_ora.round(" PD ", '%1'), " F ")").arg(QLatin1String(unit))
                    << false;
        }
        row("trunc unknown unit", "TO_CHAR(TRUNC(" D ", 'XX'))", "talqo_ora.to_char(talqo_ora.trunc(" PD ", 'XX'))");
        row("trunc of the day", "TO_CHAR(TRUNC(" D "), " F ")", "talqo_ora.to_char(talqo_ora.trunc(" PD "), " F ")");
        // Noon itself already rounds to the next day, 18/05/2026; one second earlier, in the next
        // row, still rounds back to the 17th.
        row("round at noon", "TO_CHAR(ROUND(TO_DATE('17/05/2026 12:00:00', " F ")), " F ")",
            "talqo_ora.to_char(talqo_ora.round(talqo_ora.to_date('17/05/2026 12:00:00', " F ")), " F ")");
        row("round before noon", "TO_CHAR(ROUND(TO_DATE('17/05/2026 11:59:59', " F ")), " F ")",
            "talqo_ora.to_char(talqo_ora.round(talqo_ora.to_date('17/05/2026 11:59:59', " F ")), " F ")");
        // The year turns on 1 July: the result is 01/01/2027.
        row("round on 1 July", "TO_CHAR(ROUND(TO_DATE('01/07/2026', 'DD/MM/YYYY'), 'YYYY'), " F ")",
            "talqo_ora.to_char(talqo_ora.round(talqo_ora.to_date('01/07/2026', 'DD/MM/YYYY'), 'YYYY'), " F ")");
        // The month turns on the 16th whatever its length, so 16 February gives 01/03/2026. The
        // last second of the 15th, in the next row, still gives 01/02/2026.
        row("round on the 16th", "TO_CHAR(ROUND(TO_DATE('16/02/2026', 'DD/MM/YYYY'), 'MM'), " F ")",
            "talqo_ora.to_char(talqo_ora.round(talqo_ora.to_date('16/02/2026', 'DD/MM/YYYY'), 'MM'), " F ")");
        row("round on the 15th", "TO_CHAR(ROUND(TO_DATE('15/02/2026 23:59:59', " F "), 'MM'), " F ")",
            "talqo_ora.to_char(talqo_ora.round(talqo_ora.to_date('15/02/2026 23:59:59', " F "), 'MM'), " F ")");
        // The calendar.
        row("add a month to the 31st", "TO_CHAR(ADD_MONTHS(TO_DATE('31/01/2026 10:00:00', " F "), 1), " F ")",
            "talqo_ora.to_char(talqo_ora.add_months(talqo_ora.to_date('31/01/2026 10:00:00', " F "), 1), " F ")");
        // The target month has no 29th, so the day is cut back to 28/02/2025.
        row("add a year to a leap day", "TO_CHAR(ADD_MONTHS(TO_DATE('29/02/2024', 'DD/MM/YYYY'), 12), " F ")",
            "talqo_ora.to_char(talqo_ora.add_months(talqo_ora.to_date('29/02/2024', 'DD/MM/YYYY'), 12), " F ")");
        // 28 February 2026 ends its month, so Oracle moves it to 31/03/2026. Adding an interval of
        // one month in PostgreSQL would give 28 March.
        row("month end stays month end", "TO_CHAR(ADD_MONTHS(TO_DATE('28/02/2026', 'DD/MM/YYYY'), 1), " F ")",
            "talqo_ora.to_char(talqo_ora.add_months(talqo_ora.to_date('28/02/2026', 'DD/MM/YYYY'), 1), " F ")");
        // The count is cut toward zero, so -1.5 means one month back: 15/02/2026.
        row("add fractional months", "TO_CHAR(ADD_MONTHS(TO_DATE('15/03/2026', 'DD/MM/YYYY'), -1.5), " F ")",
            "talqo_ora.to_char(talqo_ora.add_months(talqo_ora.to_date('15/03/2026', 'DD/MM/YYYY'), -1.5), " F ")");
        // PostgreSQL's timestamp goes far beyond the year 9999, so the upper limit of Oracle's
        // dates has to be checked by add_months() itself.
        row("past year 9999", "TO_CHAR(ADD_MONTHS(TO_DATE('31/12/9999', 'DD/MM/YYYY'), 1))",
            "talqo_ora.to_char(talqo_ora.add_months(talqo_ora.to_date('31/12/9999', 'DD/MM/YYYY'), 1))");
        // The day changes and the time stays: 29/02/2024 05:00:00.
        row("last day of a leap February", "TO_CHAR(LAST_DAY(TO_DATE('10/02/2024 05:00:00', " F ")), " F ")",
            "talqo_ora.to_char(talqo_ora.last_day(talqo_ora.to_date('10/02/2024 05:00:00', " F ")), " F ")");
        row("next Monday", "TO_CHAR(NEXT_DAY(TO_DATE('17/12/2026 08:00:00', " F "), 'MONDAY'), " F ")",
            "talqo_ora.to_char(talqo_ora.next_day(talqo_ora.to_date('17/12/2026 08:00:00', " F "), 'MONDAY'), " F ")");
        // 17/12/2026 is a Thursday already, and the result must be later than the given day:
        // 24/12/2026. The abbreviation in lower case has to be understood too.
        row("next Thursday from a Thursday", "TO_CHAR(NEXT_DAY(TO_DATE('17/12/2026', 'DD/MM/YYYY'), 'thu'), " F ")",
            "talqo_ora.to_char(talqo_ora.next_day(talqo_ora.to_date('17/12/2026', 'DD/MM/YYYY'), 'thu'), " F ")");
        row("no such day", "TO_CHAR(NEXT_DAY(TO_DATE('17/12/2026', 'DD/MM/YYYY'), 'XYZ'))",
            "talqo_ora.to_char(talqo_ora.next_day(talqo_ora.to_date('17/12/2026', 'DD/MM/YYYY'), 'XYZ'))");
        row("next Monday in Portuguese", "TO_CHAR(NEXT_DAY(TO_DATE('17/12/2026'), 'SEGUNDA'))",
            "talqo_ora.to_char(talqo_ora.next_day(talqo_ora.to_date('17/12/2026'), 'SEGUNDA'))", true);
        row("months between, same day", "TO_CHAR(MONTHS_BETWEEN(TO_DATE('15/03/2026', 'DD/MM/YYYY'), TO_DATE('15/01/2025', 'DD/MM/YYYY')))",
            "talqo_ora.number_text(talqo_ora.months_between(talqo_ora.to_date('15/03/2026', 'DD/MM/YYYY'), talqo_ora.to_date('15/01/2025', 'DD/MM/YYYY')))");
        // When both dates end their months the result is a whole number, here 1, although the days
        // 31 and 28 differ.
        row("months between month ends", "TO_CHAR(MONTHS_BETWEEN(TO_DATE('31/03/2026', 'DD/MM/YYYY'), TO_DATE('28/02/2026', 'DD/MM/YYYY')))",
            "talqo_ora.number_text(talqo_ora.months_between(talqo_ora.to_date('31/03/2026', 'DD/MM/YYYY'), talqo_ora.to_date('28/02/2026', 'DD/MM/YYYY')))");
        // The rest is counted in months of 31 days: two months and (15.25 - 31) / 31 give
        // 1.491935483871. Rounding to 12 places keeps the last digits of the two calculations out
        // of the comparison.
        row("months between, the rest", "TO_CHAR(ROUND(MONTHS_BETWEEN(TO_DATE('15/03/2026 06:00', 'DD/MM/YYYY HH24:MI'), TO_DATE('31/01/2026', 'DD/MM/YYYY')), 12))",
            "talqo_ora.number_text(round(talqo_ora.months_between(talqo_ora.to_date('15/03/2026 06:00', 'DD/MM/YYYY HH24:MI'), talqo_ora.to_date('31/01/2026', 'DD/MM/YYYY')), 12))");
#undef D
#undef PD
#undef F
    }
    // Works out the expected text on the engine at run time instead of holding it in the row. An
    // ORA error is a result like any other here, so rows that must fail need no separate test.
    void sameAsTheEngine()
    {
        QFETCH(QString, oracle);
        QFETCH(QString, postgres);
        QFETCH(bool, nls);
        TALQO_REQUIRE_PG_SERVER();
        suitedb::SuiteFixture engineDb;
        PgTestDatabase pg(ServerTemplate::name());
        // NLS settings belong to a session. They are made on the same two connections that run the
        // expressions below, and on both sides, or a row would compare a comma with a point.
        if (nls) {
            engineDb.connection().execute(QStringLiteral("BEGIN TALQO.SET_NLS_PARAMETERS; END;"));
            pg.exec(QStringLiteral("SELECT \"TALQO\".\"SET_NLS_PARAMETERS\"()"));
        }
        const QString expected = engineValue(engineDb.connection(), QStringLiteral("SELECT %1 FROM DUAL").arg(oracle));
        // attempt() hands a failure back as an outcome, which pgValue() turns into the ORA code.
        QCOMPARE(pgValue(pg.attempt(QStringLiteral("SELECT ") + postgres)), expected);
    }

    // AVG of the server is the exact sum over the count divided as Oracle divides: what the
    // engine's exact division gives for SUM / COUNT (its own AVG works in binary floating point).
    void averageIsTheExactQuotient_data()
    {
        // The values are pieces of SQL, not numbers, which allows NULL to stand among them.
        QTest::addColumn<QStringList>("values");
        QTest::newRow("thirds") << QStringList {"1", "2", "2"};
        // NULL counts neither in the sum nor in the count: 3 / 2 gives 1.5, where dividing by
        // three rows would give 1.
        QTest::newRow("nulls left out") << QStringList {"1", "NULL", "2"};
        QTest::newRow("sevenths") << QStringList {"0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "1"};
        QTest::newRow("negative") << QStringList {"-1", "-2", "-2", "5.25"};
        QTest::newRow("one value") << QStringList {"3.14"};
        // No value is left to count. The expected side turns the count of 0 into NULL through
        // NULLIF, so the average is NULL and not a division by zero.
        QTest::newRow("only nulls") << QStringList {"NULL", "NULL"};
    }
    // Feeds the same values to both sides, on the engine as a UNION ALL of one-row selects and on
    // the server as an array, and then checks the aggregate as a moving window with fixed values.
    void averageIsTheExactQuotient()
    {
        QFETCH(QStringList, values);
        TALQO_REQUIRE_PG_SERVER();
        suitedb::SuiteFixture engineDb;
        PgTestDatabase pg(ServerTemplate::name());
        QStringList selects;
        for (const QString &v : values)
            selects << QStringLiteral("SELECT %1 X FROM DUAL").arg(v);
        const QString expected = engineValue(
                engineDb.connection(),
                QStringLiteral("SELECT TO_CHAR(SUM(X) / NULLIF(COUNT(X), 0)) FROM (%1)").arg(selects.join(QStringLiteral(" UNION ALL "))));
        // The cast gives the array an element type even when it holds only NULLs, and makes whole
        // numbers numeric, the type that avg() is tested with here.
        const QString actual = pgValue(pg.attempt(
                QStringLiteral("SELECT talqo_ora.number_text(talqo_ora.avg(x)) FROM unnest(ARRAY[%1]::numeric[]) AS t(x)")
                        .arg(values.join(u','))));
        QCOMPARE(actual, expected);
        // Also as a moving window: the inverse step takes values out again.
        const QString window = pgValue(pg.attempt(
                QStringLiteral("SELECT talqo_ora.number_text(a) FROM (SELECT n, talqo_ora.avg(x) OVER (ORDER BY n ROWS BETWEEN 1 PRECEDING AND CURRENT ROW) AS a "
                               "FROM (VALUES (0, 1000.0), (1, 1), (2, 2), (3, NULL), (4, 5)) AS t(n, x)) w ORDER BY n DESC LIMIT 1")));
        // The last frame holds the NULL and 5, so the average is 5 / 1. By then 1000, 1 and 2 have
        // left the frame; a sum that kept one of them, or a count that included the NULL, would
        // give another value.
        QCOMPARE(window, QStringLiteral("5"));
    }

    // SYSDATE: one reading per statement (not per transaction), whole seconds, in the plant's zone.
    void sysdateIsTheStatementsSecondInThePlantsZone()
    {
        TALQO_REQUIRE_PG_SERVER();
        PgTestDatabase pg(ServerTemplate::name());
        // Inside an explicit transaction PostgreSQL's now() stands still. Two readings in one
        // transaction therefore tell a clock taken per statement from one taken per transaction.
        pg.exec(QStringLiteral("BEGIN"));
        const QString first = pg.value(QStringLiteral("SELECT talqo_ora.sysdate()"));
        // Longer than a second, so the second reading falls into a later whole second wherever
        // within its second the first one fell.
        pg.exec(QStringLiteral("SELECT pg_sleep(1.1)"));
        const QString second = pg.value(QStringLiteral("SELECT talqo_ora.sysdate()"));
        pg.exec(QStringLiteral("COMMIT"));
        // The readings are compared as text, which follows the order of time for timestamps
        // written from year down to second.
        QVERIFY2(second > first, qPrintable(first + QStringLiteral(" then ") + second));
        QVERIFY2(!first.contains(u'.'), qPrintable(first));
        pg.exec(QStringLiteral("SET talqo.plant_time_zone = 'UTC'"));
        // Both calls run in one statement and so share one statement_timestamp(). The comparison
        // cannot fail because a second passed between them.
        const QString utc = pg.value(QStringLiteral("SELECT talqo_ora.sysdate()::text || ' ' || (talqo_ora.sysdate() = date_trunc('second', statement_timestamp() AT TIME ZONE 'UTC'))::text"));
        QVERIFY2(utc.endsWith(QStringLiteral(" true")), qPrintable(utc));
        pg.exec(QStringLiteral("SET talqo.plant_time_zone = 'Pacific/Kiritimati'"));
        // Kiritimati is 14 hours ahead of UTC all year. The cast to timestamp(0) rounds while
        // sysdate() cuts, so the difference may be a second short of 14 hours; the bounds leave
        // one more second on either side.
        QCOMPARE(pg.value(QStringLiteral("SELECT talqo_ora.sysdate() - (statement_timestamp() AT TIME ZONE 'UTC')::timestamp(0) BETWEEN interval '13:59:58' AND interval '14:00:01'")),
                 QStringLiteral("t"));
    }

    void currentCompany_data()
    {
        // Each entry is put into the call as SQL text, so NULL and the quoted 'sete' reach the
        // routine as a NULL and a character literal.
        QTest::addColumn<QStringList>("settings");
        QTest::newRow("none set yet") << QStringList {};
        QTest::newRow("set to 7") << QStringList {"7"};
        QTest::newRow("the last setting counts") << QStringList {"7", "2"};
        QTest::newRow("set to null clears it") << QStringList {"7", "NULL"};
        QTest::newRow("text is refused") << QStringList {"'sete'"};
    }
    // Applies the settings one after the other to both sides, compares the outcome of each, and at
    // the end compares the company in force. After a refused setting that last check also shows
    // whether the earlier state was left as the engine leaves it.
    void currentCompany()
    {
        QFETCH(QStringList, settings);
        TALQO_REQUIRE_PG_SERVER();
        suitedb::SuiteFixture engineDb;
        PgTestDatabase pg(ServerTemplate::name());
        for (const QString &value : settings) {
            // Both sides use the same word for success, so a call that fails on one side only
            // shows up as "done" against an ORA code.
            QString engineOutcome = QStringLiteral("done");
            try {
                engineDb.connection().execute(QStringLiteral("BEGIN TALQO.PKG_TALQO.SET_EMPRESA(%1); END;").arg(value));
            } catch (const engine::EngineError &e) {
                engineOutcome = QStringLiteral("ORA-%1").arg(e.code(), 5, 10, QLatin1Char('0'));
            }
            // "PKG_TALQO.SET_EMPRESA" is one quoted name with a dot in it: PostgreSQL has schemas
            // but no packages, so package and routine share the function's name.
            const PgOutcome set = pg.attempt(QStringLiteral("SELECT \"TALQO\".\"PKG_TALQO.SET_EMPRESA\"(%1)").arg(value));
            QCOMPARE(set.failed() ? pgValue(set) : QStringLiteral("done"), engineOutcome);
        }
        // Must run on the connections used in the loop, since the company set there is the
        // session's. With no settings at all it compares the value of a new session.
        QCOMPARE(pgValue(pg.attempt(QStringLiteral("SELECT talqo_ora.number_text(\"TALQO\".\"PKG_TALQO.GET_EMPRESA\"())"))),
                 engineValue(engineDb.connection(), QStringLiteral("select TO_CHAR(TALQO.PKG_TALQO.Get_Empresa) from dual")));
    }

    void companyPermission_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("company");
        QTest::newRow("granted company") << "TESTE" << "1";
        QTest::newRow("company granted to another user") << "TESTE" << "3";
        QTest::newRow("company that does not exist") << "TESTE" << "99";
        // A null QString stands for NULL here. The test hands it to the engine as a null value and
        // to the server as it is.
        QTest::newRow("null company") << "TESTE" << QString();
        QTest::newRow("the other user's company") << "OUTRO" << "3";
        QTest::newRow("user without grants") << "NINGUEM" << "1";
    }
    // Asks the same question as the same user on both sides. The user is not an argument of the
    // routine, so each side needs a connection of that user.
    void companyPermission()
    {
        QFETCH(QString, user);
        QFETCH(QString, company);
        TALQO_REQUIRE_PG_SERVER();
        // The engine's grants come from the small plant's data and the server's from SuiteTables.
        // The two have to agree for the users and companies in the rows, or the comparison fails
        // for reasons of data.
        suitedb::SuiteFixture engineDb(suitetest::smallPlant());
        auto session = engineDb.connect(user);
        const engine::Value code = company.isNull() ? engine::Value::null() : engine::Value::fromReal(company.toDouble());
        auto q = session->prepare(QStringLiteral("SELECT TO_CHAR(TALQO.PERMISSAO_EMPRESA(:E)) FROM DUAL"));
        q->bind(QStringLiteral("E"), code);
        q->execute();
        QVERIFY(q->next());
        const QString expected = q->value(0).text;
        PgTestDatabase pg(ServerTemplate::name());
        // Logs in as the role with the process id in its name, the one that SuiteTables stored in
        // USUARIO_EMPRESA. The plain name would match neither a role nor a row.
        PgSession pgSession(pg.connInfo(pgRole(user)));
        QCOMPARE(pgValue(pgSession.attempt(QStringLiteral("SELECT talqo_ora.number_text(\"TALQO\".\"PERMISSAO_EMPRESA\"($1))"), {company})),
                 expected);
    }

    void errorMessage_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::newRow("missing table") << "ORA-00942: table or view does not exist";
        QTest::newRow("unique key") << "ORA-00001: unique constraint (TALQO_PCP.PK) violated";
        QTest::newRow("value too large") << "ORA-12899: value too large for column \"DESCRICAO\"";
        QTest::newRow("lost connection") << "ORA-03114: not connected to ORACLE";
        QTest::newRow("insufficient privileges") << "ORA-01031: insufficient privileges";
        // The code is not at the start of the text, so the routine has to search for it.
        QTest::newRow("code behind other text") << "Erro ao gravar: ORA-00001: unique constraint violated";
        QTest::newRow("unknown server code comes back raw") << "ORA-04031: unable to allocate memory";
        QTest::newRow("application error shows its own message")
                << QString::fromUtf8("ORA-20005: Lote já expedido.\nORA-06512: at \"TALQO_PCP.PKG_LOTE\", line 12");
        QTest::newRow("application error with CR LF and blanks")
                << QString::fromUtf8("ORA-20100:  CTB_ONLINE - falhou \r\n  ORA-06512: at line 1");
        QTest::newRow("application error without text") << "ORA-20001:";
        QTest::newRow("failed posting") << QString::fromUtf8("ORA-20100: CTB_ONLINE - Contabilização on-line não realizada: 2 inconsistência(s) encontrada(s).");
        QTest::newRow("text without a code comes back raw") << "Access violation at address 0040A1B2";
        // Shows where the search ends: a code needs five digits, so "ORA-0094" must not be taken
        // for one.
        QTest::newRow("four digits are no code") << "ORA-0094: x";
        QTest::newRow("null gives null") << QString();
    }
    // The expected message is whatever the engine's routine makes of the same raw text. Both read
    // the same catalogue, because ServerTemplate copied the server's rows from an engine database.
    void errorMessage()
    {
        QFETCH(QString, raw);
        TALQO_REQUIRE_PG_SERVER();
        suitedb::SuiteFixture engineDb;
        auto q = engineDb.connection().prepare(QStringLiteral("select talqo.pkg_erro.mensagem_erro(:1) mensagem from dual"));
        // The null QString has to become a NULL explicitly; fromText() is used for real texts
        // only.
        q->bind(QStringLiteral("1"), raw.isNull() ? engine::Value::null() : engine::Value::fromText(raw));
        q->execute();
        QVERIFY(q->next());
        const engine::Value shown = q->value(0);
        PgTestDatabase pg(ServerTemplate::name());
        QCOMPARE(pgValue(pg.attempt(QStringLiteral("SELECT \"TALQO\".\"PKG_ERRO.MENSAGEM_ERRO\"($1)"), {raw})),
                 shown.isNull() ? Null : shown.text);
    }

    // A failed online posting: ORA-20100 with the count, then the inconsistencies stored in the
    // session's table, cleared, and stored again as nothing.
    void failedPosting()
    {
        TALQO_REQUIRE_PG_SERVER();
        suitedb::SuiteFixture engineDb;
        auto &c = engineDb.connection();
        PgTestDatabase pg(ServerTemplate::name());
        // Comes before the other calls because the rows are stored in a table of pg_temp, which
        // exists only in the session that created it. All later statements must use this same
        // connection.
        pg.exec(QStringLiteral("SELECT talqo_ora.create_session_tables()"));
        const QString description = QString::fromUtf8("Conta contábil não informada para o CFOP 5101");
        // Two records make the count in the message testable and give the listing an order to
        // keep.
        for (int key : {77, 78}) {
            auto record = c.prepare(QStringLiteral(
                    "BEGIN TALQO_FIS.PKG_CONTABILIZACAO_ONLINE.REGISTRA_INCONSISTENCIA(1, "
                    "TO_DATE('04/03/2025 10:30:00','DD/MM/YYYY HH24:MI:SS'), :K, 'NF SAIDA', '000123', :D); END;"));
            record->bind(QStringLiteral("K"), engine::Value::fromInteger(key));
            record->bind(QStringLiteral("D"), engine::Value::fromText(description));
            record->execute();
            const PgOutcome recorded = pg.attempt(
                    QStringLiteral("SELECT \"TALQO_FIS\".\"PKG_CONTABILIZACAO_ONLINE.REGISTRA_INCONSISTENCIA\"("
                                   "1, talqo_ora.to_date('04/03/2025 10:30:00', 'DD/MM/YYYY HH24:MI:SS'), $1, 'NF SAIDA', '000123', $2)"),
                    {QString::number(key), description});
            // Checks each record at once, so a failure is reported where it happens and not later
            // as a wrong count.
            QVERIFY2(!recorded.failed(), qPrintable(recorded.message));
        }
        QString engineMessage;
        // Stays 0 if FINALIZA does not throw, and the check for 20100 below then fails. Without
        // it, two sides that both accept the posting would look alike.
        int engineCode = 0;
        try {
            c.execute(QStringLiteral("BEGIN TALQO_FIS.PKG_CONTABILIZACAO_ONLINE.FINALIZA; END;"));
        } catch (const engine::EngineError &e) {
            engineCode = e.code();
            engineMessage = e.message();
        }
        QCOMPARE(engineCode, 20100);
        const PgOutcome finished = pg.attempt(QStringLiteral("SELECT \"TALQO_FIS\".\"PKG_CONTABILIZACAO_ONLINE.FINALIZA\"()"));
        QCOMPARE(oraCode(finished.sqlState), engineCode);
        // The full text is compared, not only the code, as it carries the number of
        // inconsistencies.
        QCOMPARE(finished.message, engineMessage);

        // Reads the table anew at each call, since the test looks at it once filled and once
        // emptied.
        auto engineRows = [&] {
            QList<QStringList> out;
            auto q = c.prepare(QStringLiteral("SELECT TO_CHAR(chave), especie, documento, descricao_erro, TO_CHAR(codigo_empresa), "
                                              "TO_CHAR(sequencia), TO_CHAR(data, 'DD/MM/YYYY HH24:MI:SS') "
                                              "FROM talqo_fis.inconsistencia_contabilizacao ORDER BY sequencia"));
            q->execute();
            while (q->next()) {
                QStringList row;
                // The seven columns stand in the same order as in the server's listing below. A
                // column added to one query has to be added to the other and to this count.
                for (int i = 0; i < 7; ++i)
                    row << q->value(i).text;
                out << row;
            }
            return out;
        };
        // The session's copy is one table whose name contains the dot,
        // "TALQO_FIS.INCONSISTENCIA_CONTABILIZACAO". Numbers and the date go through our functions
        // so that they are written as TO_CHAR writes them on the engine.
        const QString pgListing = QStringLiteral(
                "SELECT talqo_ora.number_text(\"CHAVE\"), \"ESPECIE\", \"DOCUMENTO\", \"DESCRICAO_ERRO\", talqo_ora.number_text(\"CODIGO_EMPRESA\"), "
                "talqo_ora.number_text(\"SEQUENCIA\"), talqo_ora.to_char(\"DATA\", 'DD/MM/YYYY HH24:MI:SS') "
                "FROM pg_temp.\"TALQO_FIS.INCONSISTENCIA_CONTABILIZACAO\" ORDER BY \"SEQUENCIA\"");
        const QString store = QStringLiteral("SELECT \"TALQO_FIS\".\"PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA\"()");

        // Stored twice: the second replaces the first.
        for (int i = 0; i < 2; ++i) {
            c.execute(QStringLiteral("BEGIN TALQO_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA; END;"));
            pg.exec(store);
        }
        const QList<QStringList> stored = engineRows();
        // Two rows and not four show that the second storing replaced the first. The check also
        // keeps the next comparison from passing on two empty lists.
        QCOMPARE(stored.size(), 2);
        QCOMPARE(pg.query(pgListing), stored);

        // The recorded inconsistencies and the stored rows are separate: ZERA_INCONSISTENCIA
        // clears what FINALIZA would count, and the DELETE empties the table. Both have to go for
        // the next steps to start from nothing.
        c.execute(QStringLiteral("BEGIN TALQO_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA; "
                                 "DELETE TALQO_FIS.INCONSISTENCIA_CONTABILIZACAO; END;"));
        pg.exec(QStringLiteral("SELECT \"TALQO_FIS\".\"PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA\"()"));
        pg.exec(QStringLiteral("DELETE FROM pg_temp.\"TALQO_FIS.INCONSISTENCIA_CONTABILIZACAO\""));
        // Must pass now that nothing is recorded. An exception from the engine is not caught here
        // and would fail the test.
        c.execute(QStringLiteral("BEGIN TALQO_FIS.PKG_CONTABILIZACAO_ONLINE.FINALIZA; END;"));
        QVERIFY(!pg.attempt(QStringLiteral("SELECT \"TALQO_FIS\".\"PKG_CONTABILIZACAO_ONLINE.FINALIZA\"()")).failed());
        // Storing with nothing recorded must leave the table empty, which the two counts below
        // check.
        c.execute(QStringLiteral("BEGIN TALQO_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA; END;"));
        pg.exec(store);
        QCOMPARE(engineRows().size(), 0);
        QCOMPARE(pg.query(pgListing).size(), 0);
    }

    // The scripts install over themselves (an upgrade of a plant's server), keeping what they
    // found: the role's hash, the registered per-session tables, the routines' results.
    void scriptsRunAgain()
    {
        TALQO_REQUIRE_PG_SERVER();
        PgTestDatabase pg(ServerTemplate::name());
        // The hash is salted, so creating the role's entry anew would most likely change it even
        // for the same password. An unchanged digest shows that the entry was kept.
        const QString before = pg.value(QStringLiteral("SELECT encode(digest, 'hex') FROM talqo_ora.role_password"));
        for (const QString &script : suitedb::postgresServerScripts())
            pg.exec(script);
        QCOMPARE(pg.value(QStringLiteral("SELECT encode(digest, 'hex') FROM talqo_ora.role_password")), before);
        // The one row is the table that SuiteTables registered; a script that emptied or doubled
        // the registrations would change the count.
        QCOMPARE(pg.value(QStringLiteral("SELECT count(*) FROM talqo_ora.session_table")), QStringLiteral("1"));
        // The aggregate must still work after its functions were installed over: (1 + 2) / 2
        // written Oracle's way.
        QCOMPARE(pg.value(QStringLiteral("SELECT talqo_ora.number_text(talqo_ora.avg(x)) FROM unnest(ARRAY[1, 2]::numeric[]) AS t(x)")),
                 QStringLiteral("1.5"));
    }

    // The session's tables are its own: another session neither sees nor is hindered by them.
    void sessionTablesBelongToTheSession()
    {
        TALQO_REQUIRE_PG_SERVER();
        PgTestDatabase pg(ServerTemplate::name());
        // Both sessions are open in the same database at the same time, under different users. One
        // after the other they could not disturb each other, and the test would show nothing.
        PgSession teste(pg.connInfo(pgRole(QStringLiteral("TESTE"))));
        PgSession outro(pg.connInfo(pgRole(QStringLiteral("OUTRO"))));
        teste.exec(QStringLiteral("SELECT talqo_ora.create_session_tables()"));
        // Called while the first session's tables exist, and then once more in the same session: a
        // repeated call has to succeed too.
        outro.exec(QStringLiteral("SELECT talqo_ora.create_session_tables(); SELECT talqo_ora.create_session_tables()"));
        // Recording alone does not fill the table; the second call stores what was recorded. The
        // date is NULL, which the column allows.
        teste.exec(QStringLiteral("SELECT \"TALQO_FIS\".\"PKG_CONTABILIZACAO_ONLINE.REGISTRA_INCONSISTENCIA\"(1, NULL, 5, 'NF', '9', 'x'); "
                                  "SELECT \"TALQO_FIS\".\"PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA\"()"));
        // pg_temp means the asking session's own temporary schema, so one and the same text reads
        // a different table in each session.
        const QString count = QStringLiteral("SELECT count(*) FROM pg_temp.\"TALQO_FIS.INCONSISTENCIA_CONTABILIZACAO\"");
        QCOMPARE(pgValue(teste.attempt(count)), QStringLiteral("1"));
        QCOMPARE(pgValue(outro.attempt(count)), QStringLiteral("0"));
        // The shape the copies come from stays empty and cannot be written.
        QCOMPARE(oraCode(teste.attempt(QStringLiteral("INSERT INTO \"TALQO_FIS\".\"INCONSISTENCIA_CONTABILIZACAO\" (\"CHAVE\") VALUES (1)")).sqlState), 1031);
    }

    // SET ROLE TALQO_USER IDENTIFIED BY "...": only the role's password enables it, for a user who
    // is otherwise no member of it.
    void setRoleNeedsTheRolePassword_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("the role's password") << suitedb::SuiteFixture::rolePassword();
        QTest::newRow("another password") << "senha-errada";
        QTest::newRow("the password in other letter case") << suitedb::SuiteFixture::rolePassword().toLower();
        QTest::newRow("the password with one more character") << suitedb::SuiteFixture::rolePassword() + QLatin1Char('x');
    }
    // The engine says whether the password is accepted. Its outcome becomes either the role's name
    // or an ORA code, and the server's session must show the same.
    void setRoleNeedsTheRolePassword()
    {
        QFETCH(QString, password);
        TALQO_REQUIRE_PG_SERVER();
        suitedb::SuiteFixture engineDb;
        const QString role = pgRole(QStringLiteral("TALQO_USER"));
        // Success is expected as the server's name for the role, with the process id, because it
        // is compared with current_user on the server.
        QString expected = role;
        try {
            engineDb.connection().execute(QStringLiteral("SET ROLE TALQO_USER IDENTIFIED BY \"%1\"").arg(password));
        } catch (const engine::EngineError &e) {
            expected = QStringLiteral("ORA-%1").arg(e.code(), 5, 10, QLatin1Char('0'));
        }
        PgTestDatabase pg(ServerTemplate::name());
        PgSession teste(pg.connInfo(pgRole(QStringLiteral("TESTE"))));
        const PgOutcome set = teste.attempt(QStringLiteral("SELECT talqo_ora.set_role($1, $2)"), {role, password});
        // On success the same session is asked who it is now, so a set_role() that returned
        // without changing the role would be caught.
        QCOMPARE(set.failed() ? pgValue(set) : pgValue(teste.attempt(QStringLiteral("SELECT current_user"))), expected);
        // Whatever happened, no membership was left behind: the role cannot be set without it.
        QCOMPARE(pgValue(pg.attempt(QStringLiteral("SELECT count(*) FROM pg_auth_members m JOIN pg_roles r ON r.oid = m.roleid WHERE r.rolname = $1"),
                                    {role})),
                 QStringLiteral("0"));
        // A new session is needed, as the first may already be running under the role. The plain
        // statement, which involves no password, must be refused with PostgreSQL's own lack of
        // privilege.
        PgSession again(pg.connInfo(pgRole(QStringLiteral("TESTE"))));
        QCOMPARE(oraCode(again.attempt(QStringLiteral("SET ROLE \"%1\"").arg(role)).sqlState), 1031);
    }

    void setRoleRefusals_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("password");
        // The codes are written out here and not taken from the engine, so this test fixes them by
        // itself.
        QTest::addColumn<int>("code");
        QTest::newRow("empty password") << "TALQO_USER" << "" << 1979;
        // Empty and NULL password give the same code, as Oracle does not tell the two apart.
        QTest::newRow("null password") << "TALQO_USER" << QString() << 1979;
        QTest::newRow("role that does not exist") << "NENHUM" << "x" << 1924;
        // OUTRO exists in the cluster, but as a login user. The answer must be the same as for a
        // name that exists nowhere.
        QTest::newRow("a user is no password role") << "OUTRO" << "x" << 1924;
    }
    // Checks two things for each refusal: the code, and that the session still runs as the user
    // who logged in.
    void setRoleRefusals()
    {
        QFETCH(QString, role);
        QFETCH(QString, password);
        QFETCH(int, code);
        TALQO_REQUIRE_PG_SERVER();
        PgTestDatabase pg(ServerTemplate::name());
        PgSession teste(pg.connInfo(pgRole(QStringLiteral("TESTE"))));
        const PgOutcome set = teste.attempt(QStringLiteral("SELECT talqo_ora.set_role($1, $2)"), {pgRole(role), password});
        QCOMPARE(oraCode(set.sqlState), code);
        QCOMPARE(pgValue(teste.attempt(QStringLiteral("SELECT current_user"))), pgRole(QStringLiteral("TESTE")));
    }

    // The password is kept as a salted hash, never as given.
    void rolePasswordIsNotStoredInTheClear()
    {
        TALQO_REQUIRE_PG_SERVER();
        PgTestDatabase pg(ServerTemplate::name());
        const QString password = suitedb::SuiteFixture::rolePassword();
        const QList<QStringList> stored = pg.query(QStringLiteral(
                "SELECT encode(salt, 'hex'), encode(digest, 'hex'), iterations FROM talqo_ora.role_password"));
        QCOMPARE(stored.size(), 1);
        // Sizes in hexadecimal digits, two for each byte: a salt of 16 bytes and a digest of 32,
        // the length of a SHA-256 value.
        QCOMPARE(stored[0][0].size(), 32);
        QCOMPARE(stored[0][1].size(), 64);
        // Both sides are lower-case hexadecimal, so the password's bytes would be found if the
        // digest contained them as they are.
        QVERIFY(!stored[0][1].contains(QString::fromLatin1(password.toUtf8().toHex())));
        // The table is read above as the owner of the database copy; an ordinary user must be
        // refused even that.
        PgSession teste(pg.connInfo(pgRole(QStringLiteral("TESTE"))));
        QCOMPARE(oraCode(teste.attempt(QStringLiteral("SELECT * FROM talqo_ora.role_password")).sqlState), 1031);
    }

    // The hash is the embedded database's PBKDF2-HMAC-SHA256: the same digest for the same
    // password, salt and iteration count (keys longer than a block are hashed first).
    void passwordHashIsTheEnginesScheme_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QByteArray>("salt");
        QTest::addColumn<int>("iterations");
        QTest::newRow("one round") << "password" << QByteArray("salt") << 1;
        QTest::newRow("two rounds") << "password" << QByteArray("salt") << 2;
        // The accents show whether both sides hash the UTF-8 bytes, and the salt starts with a
        // zero byte, which must not end it early.
        QTest::newRow("accents in UTF-8") << QString::fromUtf8("Senha-Ação-ü") << QByteArray::fromHex("00ff10203040506070") << 3;
        // 100 characters exceed the 64-byte block of SHA-256. HMAC then uses the key's hash in its
        // place, a branch that the shorter passwords do not reach.
        QTest::newRow("longer than a block") << QString(100, QLatin1Char('k')) << QByteArray(16, '\x7f') << 2;
        QTest::newRow("the role's rounds") << suitedb::SuiteFixture::rolePassword() << QByteArray::fromHex("0123456789abcdef0123456789abcdef")
                                           << int(engine::PasswordHash::defaultIterations);
    }
    // Compares the function directly, without a role, so a difference in the scheme shows here and
    // not only as a refused password.
    void passwordHashIsTheEnginesScheme()
    {
        QFETCH(QString, password);
        QFETCH(QByteArray, salt);
        QFETCH(int, iterations);
        TALQO_REQUIRE_PG_SERVER();
        PgTestDatabase pg(ServerTemplate::name());
        // The salt travels as hexadecimal text and is decoded on the server, because a text
        // parameter cannot hold a zero byte. Both digests are compared in hexadecimal for a
        // readable failure.
        QCOMPARE(pgValue(pg.attempt(QStringLiteral("SELECT encode(talqo_ora.pbkdf2_sha256($1, decode($2, 'hex'), $3), 'hex')"),
                                    {password, QString::fromLatin1(salt.toHex()), QString::number(iterations)})),
                 QString::fromLatin1(engine::PasswordHash::digest(password, salt, iterations).toHex()));
    }
};

QTEST_GUILESS_MAIN(TestPgRoutines)
#include "tst_pgroutines.moc"
