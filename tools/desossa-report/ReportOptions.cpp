#include "ReportOptions.h"

#include <QHash>

namespace {
const QStringList valueOptions
        = {"db",     "user",   "tab",      "from", "to",     "company", "line",
           "family", "format", "location", "csv",  "module", "order",   "pdf",
           "xlsx"};
const QStringList flagOptions = {"weighings", "group-tares"};

// The result tabs written as CSV: the name on the command line, the tab's index in the window's
// page control, the screen result set its grid shows.
struct ReportTab
{
    const char *name;
    int index;
    const char *screen;
};
const ReportTab reportTabs[] = {
        {"entrada", 0, "Q_Entrada"},        {"producao", 1, "Q_Producao"},
        {"reprocesso", 2, "Q_Reprocesso"},  {"reimpressao", 3, "qryReimpressao"},
        {"ordens", 4, "Q_ItensProduzidos"},
};

const ReportTab *findTab(const QString &name)
{
    for (const ReportTab &tab : reportTabs) {
        if (name == QLatin1String(tab.name))
            return &tab;
    }
    return nullptr;
}

std::optional<int> wholeNumber(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}
} // namespace

std::optional<ReportOptions> ReportOptions::parse(const QStringList &arguments, QString &error)
{
    QHash<QString, QString> values;
    QStringList flags;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (!argument.startsWith(QLatin1String("--"))) {
            error = QStringLiteral("unexpected argument '%1'").arg(argument);
            return std::nullopt;
        }
        const QString name = argument.mid(2);
        if (flagOptions.contains(name)) {
            flags << name;
        } else if (valueOptions.contains(name)) {
            if (i + 1 >= arguments.size()) {
                error = QStringLiteral("--%1 needs a value").arg(name);
                return std::nullopt;
            }
            // An empty value would quietly stand for a default (the system's user, no output,
            // the current folder): it is refused like a missing one.
            if (arguments.at(i + 1).trimmed().isEmpty()) {
                error = QStringLiteral("--%1 needs a value").arg(name);
                return std::nullopt;
            }
            values.insert(name, arguments.at(++i));
        } else {
            error = QStringLiteral("unknown option '%1'").arg(argument);
            return std::nullopt;
        }
    }

    ReportOptions options;
    if (!values.contains(QLatin1String("csv")) && !values.contains(QLatin1String("pdf"))
        && !values.contains(QLatin1String("xlsx"))) {
        error = QStringLiteral("--csv, --xlsx or --pdf is required");
        return std::nullopt;
    }
    for (const char *required : {"db", "tab", "from", "to"}) {
        if (!values.contains(QLatin1String(required))) {
            error = QStringLiteral("--%1 is required").arg(QLatin1String(required));
            return std::nullopt;
        }
    }
    options.databaseFile = values.value("db");
    options.user = values.value("user").trimmed().toUpper();
    options.tab = values.value("tab");
    if (!findTab(options.tab)) {
        QStringList names;
        for (const ReportTab &tab : reportTabs)
            names << QLatin1String(tab.name);
        error = QStringLiteral("--tab takes %1").arg(names.join(QLatin1String(", ")));
        return std::nullopt;
    }
    // The order field is on the "Ordens de Produção" tab, and that tab shows nothing without it.
    if (values.contains("order")) {
        if (options.tab != QLatin1String("ordens")) {
            error = QStringLiteral("--order goes with --tab ordens");
            return std::nullopt;
        }
        bool ok = false;
        const qint64 order = values.value("order").toLongLong(&ok);
        if (!ok || order < 1 || order > MaxOrder) {
            error = QStringLiteral("--order takes a whole number from 1 to %1").arg(MaxOrder);
            return std::nullopt;
        }
        options.order = order;
    } else if (options.tab == QLatin1String("ordens")) {
        error = QStringLiteral("--tab ordens needs --order N");
        return std::nullopt;
    }
    for (const char *name : {"from", "to"}) {
        const QDate date = QDate::fromString(values.value(name), QStringLiteral("dd/MM/yyyy"));
        if (!date.isValid() || date.year() < 1900 || date.year() > 9999) {
            error = QStringLiteral("--%1 takes a date DD/MM/YYYY from 1900 to 9999")
                            .arg(QLatin1String(name));
            return std::nullopt;
        }
        (qstrcmp(name, "from") == 0 ? options.from : options.to) = date;
    }
    for (const char *name : {"company", "line", "family", "location"}) {
        if (!values.contains(name))
            continue;
        const std::optional<int> number = wholeNumber(values.value(name));
        if (!number) {
            error = QStringLiteral("--%1 takes a whole number").arg(QLatin1String(name));
            return std::nullopt;
        }
        // The family field holds no sign: a negative code would search no family at all.
        if (*number < 0 && qstrcmp(name, "family") == 0) {
            error = QStringLiteral("--family takes 0 (every family) or a family's code");
            return std::nullopt;
        }
        if (qstrcmp(name, "company") == 0)
            options.company = *number;
        else if (qstrcmp(name, "line") == 0)
            options.line = *number;
        else if (qstrcmp(name, "family") == 0)
            options.family = *number;
        else
            options.location = *number;
    }
    if (values.contains("format")) {
        options.format = values.value("format").toUpper();
        if (options.format != QLatin1String("A") && options.format != QLatin1String("S")) {
            error = QStringLiteral("--format takes A or S");
            return std::nullopt;
        }
    }
    options.weighings = flags.contains(QLatin1String("weighings"));
    options.groupTares = flags.contains(QLatin1String("group-tares"));
    // The entry tab's own check boxes.
    if ((options.weighings || options.groupTares) && options.tab != QLatin1String("entrada")) {
        error = QStringLiteral("--weighings and --group-tares belong to --tab entrada");
        return std::nullopt;
    }
    // The window offers "Detalhar Peso à Peso" only in format A, and then no tare grouping.
    if (options.weighings && options.format != QLatin1String("A")) {
        error = QStringLiteral("--weighings needs --format A");
        return std::nullopt;
    }
    if (options.weighings && options.groupTares) {
        error = QStringLiteral("--weighings and --group-tares exclude each other");
        return std::nullopt;
    }
    options.csvFile = values.value("csv");
    options.pdfFile = values.value("pdf");
    options.xlsxFile = values.value("xlsx");
    if (!options.pdfFile.isEmpty() && options.tab == QLatin1String("ordens")) {
        error = QStringLiteral("--pdf: the 'ordens' tab has no report");
        return std::nullopt;
    }
    options.modulePath = values.value("module");
    return options;
}

QString ReportOptions::usage()
{
    return QStringLiteral(
            "usage: desossa-report --db FILE [--user NAME]\n"
            "         --tab entrada|producao|reprocesso|reimpressao|ordens --from DD/MM/YYYY\n"
            "         --to DD/MM/YYYY [--company N] [--line N] [--family N] [--format A|S]\n"
            "         [--location N] [--weighings] [--group-tares] [--order N] [--csv OUT]\n"
            "         [--xlsx FILE] [--pdf FILE] [--module FILE]\n"
            "--weighings and --group-tares are the entry tab's check boxes.\n"
            "Runs the deboning production query window without a screen and writes the tab's\n"
            "rows as CSV (OUT '-' is standard output). --order N, required with --tab ordens and\n"
            "refused with any other tab, is the production order typed in that tab's field.\n"
            "--xlsx FILE writes the tab's grid as the window's \"Exportar para Excel…\" does\n"
            "(every tab). --pdf FILE writes the tab's report, as \"Imprime\" would print it, to FILE (with or\n"
            "without --csv; not for --tab ordens). --help prints this text.\n");
}

int ReportOptions::tabIndex() const
{
    const ReportTab *found = findTab(tab);
    return found ? found->index : -1;
}

QString ReportOptions::screenQuery() const
{
    const ReportTab *found = findTab(tab);
    return found ? QLatin1String(found->screen) : QString();
}
