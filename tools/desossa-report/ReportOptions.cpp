/*
 * Turns the report tool's command line into a set of checked options, or into an error text and no
 * options. parse first sorts the arguments into a map of values and a list of flags, then either
 * takes the short path of --open-archive or checks and stores the options one after another. The
 * order counts, because later checks read what earlier ones stored: the tab decides whether
 * --order fits, and the format and period decide whether --day does. The first failed check ends
 * the parsing, so error describes one problem at a time. The table of tabs serves both the check
 * of --tab and the later lookups by tab name.
 */
#include "ReportOptions.h"

#include <QHash>

namespace {
// A name in this list takes the following argument as its value; the flags below stand alone. A
// name in neither list is refused as unknown, so a new option has to be entered here before parse
// can read it.
const QStringList valueOptions
        = {"db",     "server", "user",   "tab",      "from", "to",     "company", "line",
           "family", "format", "location", "csv",  "module", "order",   "pdf",
           "xlsx",   "archive", "open-archive", "detail", "day"};
const QStringList flagOptions = {"weighings", "group-tares"};

// The result tabs written as CSV: the name on the command line, the tab's index in the window's
// page control, the screen result set its grid shows.
struct ReportTab
{
    const char *name;
    int index;
    const char *screen;
};
// The names are matched exactly, upper and lower case included, and their order here is the order
// in which the --tab error lists them.
const ReportTab reportTabs[] = {
        {"entrada", 0, "Q_Entrada"},        {"producao", 1, "Q_Producao"},
        {"reprocesso", 2, "Q_Reprocesso"},  {"reimpressao", 3, "qryReimpressao"},
        {"ordens", 4, "Q_ItensProduzidos"}, {"rendimento", 5, "Q_Rendimento"},
};

// The pointer leads into the constant table and stays valid for the whole run; null means there is
// no such tab.
const ReportTab *findTab(const QString &name)
{
    for (const ReportTab &tab : reportTabs) {
        if (name == QLatin1String(tab.name))
            return &tab;
    }
    return nullptr;
}

// The tabs whose rows open a detail.
const QStringList detailTabs = {"entrada", "producao", "reprocesso", "reimpressao", "rendimento"};

// --detail CODE and --day DD/MM/YYYY: a product of a tab with a detail (on the yield tab: a
// family), a day of the period in format A.
bool parseDetail(const QHash<QString, QString> &values, ReportOptions &options, QString &error)
{
    // These checks read the tab, the files, the format and the period from options, so parse must
    // have stored them before the call. The result is true also when there is no --detail to
    // check.
    if (values.contains("day") && !values.contains("detail")) {
        error = QStringLiteral("--day goes with --detail");
        return false;
    }
    if (!values.contains("detail"))
        return true;
    if (!detailTabs.contains(options.tab)) {
        error = QStringLiteral("--detail goes with --tab %1").arg(detailTabs.join(QLatin1Char('|')));
        return false;
    }
    if (values.value("detail").trimmed().isEmpty()) {
        error = QStringLiteral("--detail takes a product code (a family code with --tab rendimento)");
        return false;
    }
    // parse has already made sure that at least one of the four outputs was given, so refusing the
    // report and the archive here leaves CSV or XLSX to write.
    if (!options.pdfFile.isEmpty() || !options.archiveFile.isEmpty()) {
        error = QStringLiteral("--detail writes --csv or --xlsx, not --pdf or --archive");
        return false;
    }
    options.detail = values.value("detail").trimmed();
    if (!values.contains("day"))
        return true;
    // A text that does not fit the pattern, or a day that does not exist, such as 31/02/2026,
    // gives an invalid date.
    options.day = QDate::fromString(values.value("day"), QStringLiteral("dd/MM/yyyy"));
    if (!options.day.isValid()) {
        error = QStringLiteral("--day takes a date DD/MM/YYYY");
        return false;
    }
    if (options.format != QLatin1String("A")) {
        error = QStringLiteral("--day needs --format A");
        return false;
    }
    // Both ends belong to the period: with 01/03/2026 to 31/03/2026, either of these two days
    // passes.
    if (options.day < options.from || options.day > options.to) {
        error = QStringLiteral("--day must lie between --from and --to");
        return false;
    }
    return true;
}

// The empty optional keeps a failed reading apart from a real 0. 12a, 3.5 and 3000000000, which is
// too large for an int, all give no number.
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
            // The next argument is the value whatever it begins with, so --company -1 and --csv -
            // can be given.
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
            // The ++i steps over the value, which would otherwise be refused as an unexpected
            // argument. An option given twice keeps its last value.
            values.insert(name, arguments.at(++i));
        } else {
            error = QStringLiteral("unknown option '%1'").arg(argument);
            return std::nullopt;
        }
    }

    ReportOptions options;
    // An archive printed again: its pages as they were kept, nothing searched.
    if (values.contains(QLatin1String("open-archive"))) {
        // The map holds one entry per option name, so a size of 2 with both names present means no
        // other value option was given; --db beside them would make it 3.
        if (values.size() != 2 || !values.contains(QLatin1String("pdf")) || !flags.isEmpty()) {
            error = QStringLiteral("--open-archive FILE takes --pdf FILE and nothing else");
            return std::nullopt;
        }
        options.openArchive = values.value("open-archive");
        options.pdfFile = values.value("pdf");
        return options;
    }
    // Outputs can be combined; only having none is refused.
    if (!values.contains(QLatin1String("csv")) && !values.contains(QLatin1String("pdf"))
        && !values.contains(QLatin1String("xlsx")) && !values.contains(QLatin1String("archive"))) {
        error = QStringLiteral("--csv, --xlsx, --pdf or --archive is required");
        return std::nullopt;
    }
    // The database: --db FILE, --server CONNINFO, or else the settings' [server] group.
    if (values.contains("db") && values.contains("server")) {
        error = QStringLiteral("--db and --server exclude each other");
        return std::nullopt;
    }
    if (values.contains("server") && values.contains("user")) {
        error = QStringLiteral("--user is for a file: on a server the user is the login");
        return std::nullopt;
    }
    // Presence is checked before the values are read, since a missing key would read as an empty
    // text and bring a misleading error further down.
    for (const char *required : {"tab", "from", "to"}) {
        if (!values.contains(QLatin1String(required))) {
            error = QStringLiteral("--%1 is required").arg(QLatin1String(required));
            return std::nullopt;
        }
    }
    if (values.contains("db")) {
        options.databaseFile = values.value("db");
        if (options.databaseFile.trimmed().isEmpty()) {
            error = QStringLiteral("--db FILE is empty");
            return std::nullopt;
        }
    }
    if (values.contains("server"))
        options.server = values.value("server");
    // Without --user this stays empty. The name is stored in capitals, so abc and ABC are the same
    // user here.
    options.user = values.value("user").trimmed().toUpper();
    options.tab = values.value("tab");
    // The checks further down compare the tab by name, so an unknown one has to stop here.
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
        // ok is false for a text that is no number and for a number beyond 64 bits; 0 and negative
        // numbers fail at the lower bound.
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
    // qstrcmp gives 0 for equal texts, so the assignment at the end of the loop body fills from on
    // the first pass and to on the second.
    for (const char *name : {"from", "to"}) {
        const QDate date = QDate::fromString(values.value(name), QStringLiteral("dd/MM/yyyy"));
        if (!date.isValid() || date.year() < 1900 || date.year() > 9999) {
            error = QStringLiteral("--%1 takes a date DD/MM/YYYY from 1900 to 9999")
                            .arg(QLatin1String(name));
            return std::nullopt;
        }
        (qstrcmp(name, "from") == 0 ? options.from : options.to) = date;
    }
    // These options may be left out and then keep the values ReportOptions starts with. The last
    // else below stands for location, so a name added to this list needs its own branch, or it
    // would overwrite that field.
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
        // Capitals are made first, so a and s are accepted too and the later comparisons need to
        // look only for A.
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
    // A missing option reads as an empty text, and blank values were refused in the loop above, so
    // an empty name means that this output was not asked for.
    options.csvFile = values.value("csv");
    options.pdfFile = values.value("pdf");
    options.xlsxFile = values.value("xlsx");
    options.archiveFile = values.value("archive");
    // CSV and XLSX stay open to this tab. When both refused outputs are given, the message names
    // --pdf.
    if ((!options.pdfFile.isEmpty() || !options.archiveFile.isEmpty())
        && options.tab == QLatin1String("ordens")) {
        error = QStringLiteral("--%1: the 'ordens' tab has no report")
                        .arg(options.pdfFile.isEmpty() ? QStringLiteral("archive") : QStringLiteral("pdf"));
        return std::nullopt;
    }
    options.modulePath = values.value("module");
    // This reads options stored above, so it has to come after them; error is already set when it
    // fails.
    if (!parseDetail(values, options, error))
        return std::nullopt;
    return options;
}

// The tab and option names are written out by hand here and have to be kept in step with the lists
// and the table at the top.
QString ReportOptions::usage()
{
    return QStringLiteral(
            "usage: desossa-report [--db FILE [--user NAME] | --server CONNINFO]\n"
            "         --tab entrada|producao|reprocesso|reimpressao|ordens|rendimento\n"
            "         --from DD/MM/YYYY --to DD/MM/YYYY [--company N] [--line N] [--family N]\n"
            "         [--format A|S] [--location N] [--weighings] [--group-tares] [--order N] [--csv OUT]\n"
            "         [--xlsx FILE] [--pdf FILE] [--archive FILE] [--module FILE]\n"
            "         [--detail CODE [--day DD/MM/YYYY]]\n"
            "       desossa-report --open-archive FILE --pdf FILE\n"
            "--db FILE is the embedded database; --server CONNINFO a PostgreSQL server (a libpq\n"
            "connection string or URI without a password: the password comes from PGPASSFILE or\n"
            "~/.pgpass; USER is the login). With neither, the settings' [server] group names the\n"
            "server. The role's name and password come from the module's settings.\n"
            "--weighings and --group-tares are the entry tab's check boxes.\n"
            "Runs the deboning production query window without a screen and writes the tab's\n"
            "rows as CSV (OUT '-' is standard output). --order N, required with --tab ordens and\n"
            "refused with any other tab, is the production order typed in that tab's field.\n"
            "--xlsx FILE writes the tab's grid as the window's \"Exportar para Excel…\" does\n"
            "(every tab). --pdf FILE writes the tab's report, as \"Imprime\" would print it, to FILE (with or\n"
            "without --csv; not for --tab ordens). --archive FILE keeps the same report as a report\n"
            "archive, which the preview's \"Abrir arquivo de relatório...\" shows again; --open-archive\n"
            "FILE --pdf OUT prints such an archive to a PDF, with no database. --detail CODE writes,\n"
            "instead of the tab's rows, the rows behind every row of that product on the tab (its\n"
            "detail window: lots, weighings, ledger movements) as --csv or --xlsx; with --tab\n"
            "rendimento CODE is a family, and the detail lists both sides of the family's yield (the\n"
            "weighings that entered, the lots produced and reprocessed) on every line; --day, in\n"
            "format A, narrows it to one day of the period. --help prints this text.\n");
}

// A tab that passed the --tab check in parse is found; -1 stands for one that is not in the table.
int ReportOptions::tabIndex() const
{
    const ReportTab *found = findTab(tab);
    return found ? found->index : -1;
}

// A tab that is not in the table gives a null string, as tabIndex gives -1.
QString ReportOptions::screenQuery() const
{
    const ReportTab *found = findTab(tab);
    return found ? QLatin1String(found->screen) : QString();
}
