#include "OptionsHarness.h"

#include "ReportOptions.h"

#include <QStringList>

#include <cstdio>
#include <cstdlib>

namespace talqo::fuzz {

namespace {

[[noreturn]] void fail(const char *what, const QStringList &arguments)
{
    std::fprintf(stderr, "options harness: %s for [%s]\n", what,
                 arguments.join(QLatin1String("] [")).toUtf8().constData());
    std::abort();
}

bool periodDate(const QDate &date)
{
    return date.isValid() && date.year() >= 1900 && date.year() <= 9999;
}

void check(const ReportOptions &o, const QStringList &arguments)
{
    // An archive printed again takes a PDF and nothing else: no database, no search.
    if (!o.openArchive.isEmpty()) {
        if (o.pdfFile.isEmpty() || !o.csvFile.isEmpty() || !o.xlsxFile.isEmpty()
            || !o.archiveFile.isEmpty() || !o.databaseFile.isNull() || !o.server.isNull()
            || !o.tab.isEmpty() || o.detail)
            fail("an archive reprint with more than its PDF", arguments);
        return;
    }
    if (o.tabIndex() < 0 || o.screenQuery().isEmpty())
        fail("an unknown tab accepted", arguments);
    if (!periodDate(o.from) || !periodDate(o.to))
        fail("a date outside 1900 to 9999 accepted", arguments);
    if (o.format != QLatin1String("A") && o.format != QLatin1String("S"))
        fail("a format other than A or S accepted", arguments);
    if (o.csvFile.isEmpty() && o.pdfFile.isEmpty() && o.xlsxFile.isEmpty()
        && o.archiveFile.isEmpty())
        fail("no output accepted", arguments);
    // The database: a file, a server, or neither (the settings name the server); never both,
    // never a file named by blanks, and no --user on a server (there the user is the login).
    if (!o.databaseFile.isNull() && !o.server.isNull())
        fail("a file and a server accepted together", arguments);
    if (!o.databaseFile.isNull() && o.databaseFile.trimmed().isEmpty())
        fail("an empty database accepted", arguments);
    if (!o.server.isNull() && !o.user.isEmpty())
        fail("a user for a server accepted", arguments);
    const bool ordens = o.tab == QLatin1String("ordens");
    if (ordens != o.order.has_value())
        fail("an order without the order tab, or the order tab without one", arguments);
    if (o.order && (*o.order < 1 || *o.order > ReportOptions::MaxOrder))
        fail("an order out of range accepted", arguments);
    if (ordens && (!o.pdfFile.isEmpty() || !o.archiveFile.isEmpty()))
        fail("a report of the order tab accepted", arguments);
    if ((o.weighings || o.groupTares) && o.tab != QLatin1String("entrada"))
        fail("the entry tab's boxes on another tab", arguments);
    if (o.weighings && (o.groupTares || o.format != QLatin1String("A")))
        fail("weighings with tare grouping or without format A", arguments);
    if (o.family < 0)
        fail("a negative family accepted", arguments);
    if (o.day.isValid() && !o.detail)
        fail("a day without a detail accepted", arguments);
    if (o.detail) {
        if (ordens)
            fail("a detail of a tab without one accepted", arguments);
        if (o.detail->trimmed().isEmpty())
            fail("a detail without a product or family accepted", arguments);
        if (!o.pdfFile.isEmpty() || !o.archiveFile.isEmpty())
            fail("a report of a detail accepted", arguments);
        if (o.day.isValid()
            && (o.format != QLatin1String("A") || o.day < o.from || o.day > o.to))
            fail("a detail's day outside the period or without format A", arguments);
    }
}

} // namespace

void OptionsHarness::run(QByteArrayView input)
{
    QStringList arguments {QStringLiteral("desossa-report")};
    for (const QByteArray &part : QByteArray(input.data(), input.size()).split('\0'))
        arguments << QString::fromUtf8(part);
    QString error;
    const std::optional<ReportOptions> options = ReportOptions::parse(arguments, error);
    if (!options) {
        if (error.isEmpty())
            fail("a refusal without a reason", arguments);
        return;
    }
    check(*options, arguments);
}

} // namespace talqo::fuzz
