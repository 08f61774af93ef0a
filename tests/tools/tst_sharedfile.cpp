// Several processes on one embedded database file: a writer process inserts deboning weighings and
// labelled lots in transactions (sharedfile_writer.cpp) while three desossa-report processes
// search the same month round after round. Every search must end with status 0 (a lock held by
// the writer is waited for, never shown), each CSV's totals must equal the sum of its own rows
// (one snapshot per search), no committed row may be lost, and once the writer has stopped three
// processes at once must write what a run alone writes.

#include "Connection.h"
#include "DemoDataGenerator.h"
#include "ModuleSettings.h"
#include "Statement.h"
#include "SuiteDatabase.h"
#include "SuiteFixture.h"

#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace talqo;

namespace {

const QDate From(2026, 3, 1);
const QDate To(2026, 3, 31);

// One reader's search: the tab, the format, and the columns whose every row holds the total of
// another column over all rows.
struct Search
{
    QString tab;
    QString format;
    QList<std::pair<QString, QString>> totals; // (column, its total's column)
};

const QList<Search> &searches()
{
    static const QList<Search> all = {
            {QStringLiteral("entrada"), QStringLiteral("S"),
             {{QStringLiteral("PESO"), QStringLiteral("PESO_TOTAL")},
              {QStringLiteral("QUANTIDADE"), QStringLiteral("QUANTIDADE_TOTAL")}}},
            {QStringLiteral("producao"), QStringLiteral("S"),
             {{QStringLiteral("PESO"), QStringLiteral("PESO_TOTAL")},
              {QStringLiteral("QUANTIDADE"), QStringLiteral("QUANTIDADE_TOTAL")},
              {QStringLiteral("QUANTIDADE_PECA"), QStringLiteral("QUANTIDADE_PECA_TOTAL")}}},
            {QStringLiteral("entrada"), QStringLiteral("A"),
             {{QStringLiteral("PESO"), QStringLiteral("PESO_TOTAL")},
              {QStringLiteral("QUANTIDADE"), QStringLiteral("QUANTIDADE_TOTAL")}}},
    };
    return all;
}

// The fields of CSV text as desossa-report writes it (RFC 4180 quoting), one list per line.
QList<QStringList> csvRows(const QString &text)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (quoted) {
            if (ch == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                field += u'"';
                ++i;
            } else if (ch == u'"') {
                quoted = false;
            } else {
                field += ch;
            }
        } else if (ch == u'"') {
            quoted = true;
        } else if (ch == u',') {
            row << field;
            field.clear();
        } else if (ch == u'\n') {
            row << field;
            field.clear();
            rows << row;
            row.clear();
        } else {
            field += ch;
        }
    }
    if (!field.isEmpty() || !row.isEmpty())
        rows << (row << field);
    return rows;
}

// Ten-thousandths: the figures have at most four decimals, so sums of them compare exactly.
qint64 units(const QString &value)
{
    return std::llround(value.toDouble() * 10000.0);
}

// Where a CSV disagrees with its own totals; empty when every total column holds, on every row,
// the sum of its column over the rows.
QString inconsistency(const QString &csv, const Search &search)
{
    const QList<QStringList> rows = csvRows(csv);
    if (rows.size() < 2)
        return QStringLiteral("%1: no rows").arg(search.tab);
    const QStringList header = rows.first();
    for (const auto &[column, totalColumn] : search.totals) {
        const qsizetype value = header.indexOf(column);
        const qsizetype total = header.indexOf(totalColumn);
        if (value < 0 || total < 0)
            return QStringLiteral("%1: no column %2 or %3").arg(search.tab, column, totalColumn);
        qint64 sum = 0;
        for (qsizetype r = 1; r < rows.size(); ++r)
            sum += units(rows[r].value(value));
        for (qsizetype r = 1; r < rows.size(); ++r) {
            if (units(rows[r].value(total)) != sum)
                return QStringLiteral("%1 %2: row %3 has %4 = %5, the rows add up to %6")
                        .arg(search.tab, search.format)
                        .arg(r)
                        .arg(totalColumn, rows[r].value(total))
                        .arg(double(sum) / 10000.0);
        }
    }
    return {};
}

qint64 count(engine::Connection &c, const QString &table)
{
    auto s = c.prepare(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table));
    s->execute();
    return s->next() ? qint64(s->value(0).toDouble()) : -1;
}

} // namespace

class TestSharedFile : public QObject
{
    Q_OBJECT

    std::unique_ptr<suitedb::SuiteFixture> m_file;
    QTemporaryDir m_dir;
    QString m_settings;

    std::unique_ptr<QProcess> startReport(const Search &search)
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TALQO_DESOSSA_SETTINGS"), m_settings);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        process->setProcessEnvironment(environment);
        process->start(QStringLiteral(DESOSSA_REPORT_BIN),
                       {QStringLiteral("--db"), m_file->file(), QStringLiteral("--user"), QStringLiteral("TESTE"),
                        QStringLiteral("--module"), QStringLiteral(TALQO_MODULE_LIBRARY), QStringLiteral("--company"),
                        QStringLiteral("1"), QStringLiteral("--tab"), search.tab, QStringLiteral("--format"), search.format,
                        QStringLiteral("--from"), From.toString(QStringLiteral("dd/MM/yyyy")), QStringLiteral("--to"),
                        To.toString(QStringLiteral("dd/MM/yyyy")), QStringLiteral("--csv"), QStringLiteral("-")});
        return process;
    }

    // Waits for a report to end; its CSV when it ended well, else a failure naming the search.
    static QString finished(QProcess &process, const Search &search)
    {
        if (!process.waitForFinished(120000))
            process.kill();
        const QString errors = QString::fromUtf8(process.readAllStandardError());
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 || !errors.isEmpty()) {
            QTest::qFail(qPrintable(QStringLiteral("%1 %2: status %3, %4")
                                            .arg(search.tab, search.format)
                                            .arg(process.exitCode())
                                            .arg(errors)),
                         __FILE__, __LINE__);
            return {};
        }
        return QString::fromUtf8(process.readAllStandardOutput());
    }

private Q_SLOTS:
    void initTestCase()
    {
        suitedb::registerServerObjects();
        QVERIFY(m_dir.isValid());
        suitedb::DemoDataGenerator::Options options;
        options.scale = 0.02;
        options.months = 1;
        options.user = QStringLiteral("TESTE");
        options.today = To;
        m_file = std::make_unique<suitedb::SuiteFixture>();
        suitedb::DemoDataGenerator(m_file->connection(), options).generate();
        // One settings file that every reader only reads (the first use would write it).
        m_settings = m_dir.filePath(QStringLiteral("desossa.ini"));
        database::ModuleSettings::create(m_settings, m_file->file(), QStringLiteral("TESTE"), QStringLiteral("TALQO_USER"),
                                         suitedb::SuiteFixture::rolePassword());
    }

    void searchesWhileTheLineWrites()
    {
        constexpr int Rounds = 4;
        const QString stop = m_dir.filePath(QStringLiteral("stop"));
        QFile::remove(stop);
        const qint64 weighingsBefore = count(m_file->connection(), QStringLiteral("TALQO_PEC.PESAGEM_DESOSSA"));
        const qint64 lotsBefore = count(m_file->connection(), QStringLiteral("TALQO_PCP.LOTE_ENTRADA"));

        QProcess writer;
        writer.start(QStringLiteral(SHAREDFILE_WRITER),
                     {QStringLiteral("--db"), m_file->file(), QStringLiteral("--from"),
                      From.toString(QStringLiteral("dd/MM/yyyy")), QStringLiteral("--stop"), stop, QStringLiteral("--max"),
                      QStringLiteral("100000")});
        QVERIFY2(writer.waitForStarted(), qPrintable(writer.errorString()));
        // The readers start once the first transaction is in the file.
        while (!writer.canReadLine() && writer.state() == QProcess::Running)
            writer.waitForReadyRead(1000);
        QVERIFY2(writer.readLine().trimmed() == "writing", writer.readAllStandardError().constData());

        int searched = 0;
        QSet<QString> seen; // the different results of the first search while the line wrote
        for (int round = 0; round < Rounds; ++round) {
            std::vector<std::unique_ptr<QProcess>> readers;
            for (const Search &search : searches())
                readers.push_back(startReport(search));
            for (qsizetype i = 0; i < searches().size(); ++i) {
                const QString csv = finished(*readers[size_t(i)], searches()[i]);
                if (QTest::currentTestFailed())
                    return;
                const QString problem = inconsistency(csv, searches()[i]);
                QVERIFY2(problem.isEmpty(), qPrintable(problem));
                if (i == 0)
                    seen.insert(csv);
                ++searched;
            }
        }
        {
            QFile flag(stop);
            QVERIFY(flag.open(QIODevice::WriteOnly));
        }
        QVERIFY(writer.waitForFinished(120000));
        QVERIFY2(writer.exitStatus() == QProcess::NormalExit && writer.exitCode() == 0,
                 writer.readAllStandardError().constData());
        const QByteArray last = writer.readAllStandardOutput().trimmed();
        QVERIFY2(last.startsWith("transactions "), last.constData());
        const qint64 transactions = last.mid(int(qstrlen("transactions "))).toLongLong();
        qInfo("%d searches while the writer committed %lld transactions; the first search gave %lld different results",
              searched, transactions, qint64(seen.size()));

        // Every committed row is there, nothing of a transaction half.
        auto fresh = m_file->connect(QStringLiteral("TESTE"));
        QCOMPARE(count(*fresh, QStringLiteral("TALQO_PEC.PESAGEM_DESOSSA")), weighingsBefore + 3 * transactions);
        QCOMPARE(count(*fresh, QStringLiteral("TALQO_PCP.LOTE_ENTRADA")), lotsBefore + 3 * transactions);

        // The writer has stopped: three processes at once write what one alone writes.
        for (const Search &search : searches()) {
            std::vector<std::unique_ptr<QProcess>> together;
            for (int i = 0; i < 3; ++i)
                together.push_back(startReport(search));
            QStringList csvs;
            for (const auto &process : together)
                csvs << finished(*process, search);
            auto alone = startReport(search);
            const QString expected = finished(*alone, search);
            if (QTest::currentTestFailed())
                return;
            QVERIFY(inconsistency(expected, search).isEmpty());
            for (const QString &csv : std::as_const(csvs))
                QCOMPARE(csv, expected);
        }
    }
};

QTEST_GUILESS_MAIN(TestSharedFile)
#include "tst_sharedfile.moc"
