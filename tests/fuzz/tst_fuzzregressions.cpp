#include "FormatHarness.h"
#include "NumEditHarness.h"
#include "OptionsHarness.h"
#include "StatementHarness.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace talqo::fuzz;

namespace {

// The files of fuzz/<kind>/<target>/: regressions, each named for what it once did, and seeds.
void addInputs(const char *kind, const char *target)
{
    const QDir dir(QStringLiteral(TALQO_FUZZ_DIR "/%1/%2")
                           .arg(QLatin1String(kind), QLatin1String(target)));
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(f.fileName()));
        QTest::addRow("%s %s/%s", kind, target, qPrintable(name))
                << QString::fromLatin1(target) << f.readAll();
    }
}

} // namespace

// Inputs that once crashed a fuzz target, and the targets' seeds, run through the target's harness
// to the end: refused with an EngineError or accepted, never a crash (nor, in the sanitizer build,
// a fault), and nothing else escaping the harness. What the engine answers each kept input is
// asserted where its rule is tested (an infinite number of decimal places: tst_oraclerules,
// ORA-01426).
class TestFuzzRegressions : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void keptInputsRunToTheEnd_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QByteArray>("input");
        for (const char *target : {"statement", "format", "numedit", "options"}) {
            addInputs("regressions", target);
            addInputs("seeds", target);
        }
    }
    void keptInputsRunToTheEnd()
    {
        QFETCH(QString, target);
        QFETCH(QByteArray, input);
        if (target == u"statement")
            QVERIFY_THROWS_NO_EXCEPTION(StatementHarness::run(input));
        else if (target == u"format")
            QVERIFY_THROWS_NO_EXCEPTION(FormatHarness::run(input));
        else if (target == u"numedit")
            QVERIFY_THROWS_NO_EXCEPTION(NumEditHarness::run(input));
        else
            QVERIFY_THROWS_NO_EXCEPTION(OptionsHarness::run(input));
    }
};

QTEST_GUILESS_MAIN(TestFuzzRegressions)
#include "tst_fuzzregressions.moc"
