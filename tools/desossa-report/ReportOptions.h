#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

// The command line of desossa-report, checked before anything is opened.
struct ReportOptions
{
    QString databaseFile; // --db; null when not given
    QString server; // --server CONNINFO as given; null when not given (checked when opened)
    QString user; // empty: the operating-system user
    QString tab; // "entrada", "producao", "reprocesso", "reimpressao" or "ordens"
    QDate from;
    QDate to;
    std::optional<int> company; // the session's current company; none keeps the session's default
    int line = 0;
    int family = 0;
    QString format = QStringLiteral("S");
    int location = 0;
    bool weighings = false;
    bool groupTares = false;
    std::optional<qint64> order; // the production order typed on the "ordens" tab; that tab only
    QString csvFile; // "-" is standard output; empty: no CSV
    QString pdfFile; // the tab's report as PDF; empty: none
    QString xlsxFile; // the tab's grid as the window exports it to a workbook; empty: none
    QString archiveFile; // the tab's report kept as a report archive; empty: none
    // A report archive to print to pdfFile, with no database and no window; empty: a search.
    QString openArchive;
    QString modulePath; // empty: the module beside the program
    // The rows behind one product's figures on the tab (its detail window) instead of the tab's;
    // with a day (format A only), behind that day's.
    std::optional<QString> detail;
    QDate day; // invalid: none

    // The largest order number the order field takes whole (a double keeps every integer to 2^53;
    // the field shows at most 15 digits).
    static constexpr qint64 MaxOrder = 999999999999999;

    // The options of `arguments` (the program's name first); nullopt with `error` set when one is
    // missing, unknown, empty or malformed (a date outside 1900 to 9999, an order below 1).
    static std::optional<ReportOptions> parse(const QStringList &arguments, QString &error);
    static QString usage();

    // The window's tab for `tab` (its index in the page control) and the result set it writes.
    int tabIndex() const;
    QString screenQuery() const;
};
