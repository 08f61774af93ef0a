// The deboning line's writer for the shared-file test, in a process of its own, on an embedded
// suite database that other processes read at the same time.
//
//   sharedfile_writer --db FILE --from DD/MM/YYYY --stop FILE --max N
//
// Each transaction copies three weighings and three labelled lots of the period's first days
// (a little heavier; their keys from the tables' sequences, as the line's inserts take them) and
// commits; the rows copied go round the ones found. Prints "writing" once the first transaction
// is committed, runs until FILE exists or N transactions are done, then prints "transactions N".
// A failure goes to standard error with status 1.

#include "Connection.h"
#include "EngineError.h"
#include "Statement.h"
#include "SuiteDatabase.h"
#include "Transaction.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <QTextStream>

using namespace talqo;

namespace {

constexpr int RowsPerTransaction = 3;

[[noreturn]] void fail(const QString &what)
{
    QTextStream(stderr) << what << '\n';
    std::exit(1);
}

QList<qint64> keys(engine::Connection &c, const QString &table, const QString &key, const QString &date,
                   const QDate &from)
{
    auto s = c.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 >= TO_DATE('%4','DD/MM/YYYY') ORDER BY 1")
                               .arg(key, table, date, from.toString(QStringLiteral("dd/MM/yyyy"))));
    s->execute();
    QList<qint64> out;
    while (s->next() && out.size() < 60)
        out << qint64(s->value(0).toDouble());
    return out;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    for (const char *name : {"db", "from", "stop", "max"})
        parser.addOption({QString::fromLatin1(name), QString(), QStringLiteral("VALUE")});
    parser.process(app);
    const QString file = parser.value(QStringLiteral("db"));
    const QDate from = QDate::fromString(parser.value(QStringLiteral("from")), QStringLiteral("dd/MM/yyyy"));
    const QString stop = parser.value(QStringLiteral("stop"));
    const int max = parser.value(QStringLiteral("max")).toInt();
    if (file.isEmpty() || !from.isValid() || stop.isEmpty() || max < 1)
        fail(QStringLiteral("usage: see the head of sharedfile_writer.cpp"));
    try {
        suitedb::registerServerObjects();
        auto c = engine::Connection::open({file, QStringLiteral("TESTE"), false});
        const QList<qint64> weighings = keys(*c, QStringLiteral("TALQO_PEC.PESAGEM_DESOSSA"),
                                             QStringLiteral("ID_PESAGEM_DESOSSA"), QStringLiteral("DATA_MOVIMENTO"), from);
        const QList<qint64> lots = keys(*c, QStringLiteral("TALQO_PCP.LOTE_ENTRADA"), QStringLiteral("ID_LOTE_ENTRADA"),
                                        QStringLiteral("DATA_PRODUCAO"), from);
        if (weighings.isEmpty() || lots.isEmpty())
            fail(QStringLiteral("no weighings or lots from %1").arg(from.toString(Qt::ISODate)));
        const QString weighingColumns = QStringLiteral(
                "ID_ORDEM_PRODUCAO, SEQUENCIAL_PRODUTO, DATA_MOVIMENTO, ID_LOCAL_PRODUCAO, USUARIO, %1, TARA_GANCHEIRA, "
                "TARA_CARRETILHA, TARA_BALANCIM, TARA_GANCHEIRA_PRODUTO, TARA_CARRETILHA_PRODUTO");
        const QString lotColumns = QStringLiteral(
                "SEQUENCIAL_PRODUTO, CODIGO_ALMOXARIFADO, ID_PARAMETRO_LOTE, ID_TABELA_PCP, ID_ITEM_TABELA_PCP, "
                "ID_LINHA_PRODUCAO, ID_LOCAL_PRODUCAO, DATA_PRODUCAO, DATA_EMISSAO, DATA_CANCELAMENTO, CANCELADO, PRODUCAO, "
                "REPROCESSAMENTO, REIMPRESSAO, EXPEDIDO, ID_LOTE_ANTERIOR, %1, TARA_TOTAL, QUANTIDADE, USUARIO");
        auto weighing = c->prepare(QStringLiteral("INSERT INTO TALQO_PEC.PESAGEM_DESOSSA (%1) SELECT %2 FROM "
                                                  "TALQO_PEC.PESAGEM_DESOSSA WHERE ID_PESAGEM_DESOSSA = :ID")
                                           .arg(weighingColumns.arg(QStringLiteral("PESO")),
                                                weighingColumns.arg(QStringLiteral("PESO + 0.75"))));
        auto lot = c->prepare(QStringLiteral("INSERT INTO TALQO_PCP.LOTE_ENTRADA (%1) SELECT %2 FROM TALQO_PCP.LOTE_ENTRADA "
                                             "WHERE ID_LOTE_ENTRADA = :ID")
                                      .arg(lotColumns.arg(QStringLiteral("PESO")), lotColumns.arg(QStringLiteral("PESO + 0.5"))));
        QTextStream out(stdout);
        int done = 0;
        while (done < max && !QFileInfo::exists(stop)) {
            suitedb::Transaction transaction(*c);
            for (int r = 0; r < RowsPerTransaction; ++r) {
                const int i = done * RowsPerTransaction + r;
                weighing->bind(QStringLiteral("ID"), engine::Value::fromInteger(weighings[i % weighings.size()]));
                weighing->execute();
                lot->bind(QStringLiteral("ID"), engine::Value::fromInteger(lots[i % lots.size()]));
                lot->execute();
                if (weighing->rowsAffected() != 1 || lot->rowsAffected() != 1)
                    fail(QStringLiteral("transaction %1 copied no row").arg(done));
            }
            transaction.commit();
            if (++done == 1) {
                out << "writing\n";
                out.flush();
            }
        }
        out << "transactions " << done << '\n';
        return 0;
    } catch (const std::exception &error) {
        fail(QString::fromUtf8(error.what()));
    }
}
