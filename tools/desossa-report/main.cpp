// desossa-report: the deboning production query window without a screen. Loads the module as the
// host does, opens its query window, sets the filters through the window's own controls as a user
// would, searches the chosen tab ("Entrada", "Produção", "Reprocesso", "Reimpressão", "Ordens de
// Produção"), and writes its screen result set as CSV, its grid as a workbook or its report as PDF.

#include "CsvWriter.h"
#include "DatabaseChoice.h"
#include "DatabaseHandle.h"
#include "WorkProgress.h"
#include "Field.h"
#include "HostSession.h"
#include "HostSetup.h"
#include "ItensProduzidosStatement.h"
#include "ModuleLibrary.h"
#include "ModuleSettings.h"
#include "Param.h"
#include "PlatformChatter.h"
#include "Query.h"
#include "Report.h"
#include "ReportArchive.h"
#include "ReportGenerator.h"
#include "ReportOptions.h"
#include "ReportPdfWriter.h"
#include "SuiteDatabase.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QSocketNotifier>
#include <QTextStream>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

using namespace talqo;

namespace {

// Status 1: the command line; status 2: what the window or the database said.
struct Failure
{
    int status;
    QString message;
};

// Status 130: interrupted by SIGINT.
constexpr int InterruptedStatus = 128 + SIGINT;

// SIGINT during the run: the search running on the database, or the report or export being
// written, is cancelled (the window's long work stops silently, as when a user cancels it, and
// leaves no file) and the run ends with InterruptedStatus at its next step. The signal handler only notes the signal and wakes the event loop through a pipe;
// the cancel is made from the loop, which the search keeps running while it waits.
class Interruption
{
public:
    explicit Interruption(data::DatabaseHandle &handle)
    {
        if (::pipe2(s_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        m_notifier = std::make_unique<QSocketNotifier>(s_pipe[0], QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [&handle] {
            char drained[16];
            while (::read(s_pipe[0], drained, sizeof drained) > 0) {
            }
            handle.cancel();
            // A report being laid out or written, or a grid being exported, stops too.
            data::WorkChannel::cancelRunning();
        });
        struct sigaction action = {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &m_previous);
    }
    ~Interruption()
    {
        if (!m_notifier)
            return;
        sigaction(SIGINT, &m_previous, nullptr);
        m_notifier.reset();
        ::close(s_pipe[0]);
        ::close(s_pipe[1]);
    }
    Interruption(const Interruption &) = delete;
    Interruption &operator=(const Interruption &) = delete;

    static bool happened() { return s_interrupted != 0; }

private:
    static void onSignal(int)
    {
        s_interrupted = 1;
        const char wake = 1;
        [[maybe_unused]] const ssize_t written = ::write(s_pipe[1], &wake, 1);
    }

    static inline volatile sig_atomic_t s_interrupted = 0;
    static inline int s_pipe[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> m_notifier;
    struct sigaction m_previous = {};
};

// The module writes its message boxes here instead of showing them (see MessageLog).
constexpr char MessageLogVariable[] = "TALQO_DESOSSA_MESSAGE_LOG";

class WindowDriver
{
public:
    WindowDriver(QWidget *window, const QString &messageLog)
        : m_window(window), m_messageLog(messageLog)
    {
    }

    template<typename T> T *child(const char *name) const
    {
        T *found = m_window->findChild<T *>(QLatin1String(name));
        if (!found)
            throw Failure {2, QStringLiteral("the window has no %1").arg(QLatin1String(name))};
        return found;
    }

    // An interruption, or any message the window showed so far, ends the run.
    void checkMessages()
    {
        if (Interruption::happened())
            throw Failure {InterruptedStatus, QStringLiteral("interrupted")};
        QFile file(m_messageLog);
        if (!file.open(QIODevice::ReadOnly))
            return;
        const QStringList lines
                = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (lines.size() <= m_messagesSeen)
            return;
        QStringList texts;
        for (qsizetype i = m_messagesSeen; i < lines.size(); ++i)
            texts << lines.at(i).section(QLatin1Char('\t'), 2);
        m_messagesSeen = int(lines.size());
        throw Failure {2, texts.join(QLatin1Char('\n'))};
    }

    // Chooses the row of a lookup box whose key is `key`, as picking it from the list does.
    void chooseKey(const char *box, const char *list, const char *keyField, int key)
    {
        auto *combo = child<QComboBox>(box);
        data::Query *query = child<data::Query>(list);
        data::Field *field = query->fieldByName(QLatin1String(keyField));
        for (int row = 0; row < query->recordCount(); ++row) {
            if (query->value(row, field->index()).toDouble() == key) {
                combo->setCurrentIndex(row);
                return;
            }
        }
        throw Failure {1,
                       QStringLiteral("%1 %2 is not offered by the window")
                               .arg(QLatin1String(keyField))
                               .arg(key)};
    }

    void closeUp(const char *box) { QMetaObject::invokeMethod(child<QComboBox>(box), "closeUp"); }

    void typeDate(const char *edit, const QDate &date)
    {
        auto *line = child<QLineEdit>(edit);
        line->setText(date.toString(QStringLiteral("dd/MM/yyyy")));
        QMetaObject::invokeMethod(line, "editingFinished");
    }

    // The focus leaves the control for the next one.
    void leave(const char *control)
    {
        QFocusEvent event(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(child<QWidget>(control), &event);
    }

    // Types a number into a numeric field and leaves it, as the keyboard does: the field gets
    // the focus, takes the digits and loses the focus to the next control.
    void typeNumber(const char *edit, qint64 number)
    {
        auto *line = child<QLineEdit>(edit);
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(line, &in);
        line->setText(QString::number(number));
        leave(edit);
    }

    void clickRadio(const char *group, const QString &caption)
    {
        for (QRadioButton *button : child<QWidget>(group)->findChildren<QRadioButton *>()) {
            if (button->text() == caption) {
                button->click();
                return;
            }
        }
        throw Failure {2, QStringLiteral("the window has no format %1").arg(caption)};
    }

    QWidget *window() const { return m_window; }

private:
    QWidget *m_window;
    QString m_messageLog;
    int m_messagesSeen = 0;
};

void setFilters(WindowDriver &driver, const ReportOptions &options)
{
    driver.checkMessages(); // the start-up's own search
    // The session's company is the one asked for only when the window lists it for this user;
    // otherwise the window would search another.
    if (options.company)
        driver.chooseKey("DBLookupComboBox2", "Q_Empresa", "CODIGO_EMPRESA", *options.company);
    if (options.line != 0)
        driver.chooseKey("DBLookupComboBox1", "Q_Linha", "ID_LINHA_PRODUCAO", options.line);
    auto *family = driver.child<QLineEdit>("NumEdit2");
    family->setText(QString::number(options.family));
    QMetaObject::invokeMethod(family, "OnExit");
    driver.checkMessages();
    // A code of no family leaves its description empty: a search of it finds nothing.
    if (options.family != 0 && driver.child<QLabel>("Label8")->text().isEmpty())
        throw Failure {1, QStringLiteral("CODIGO_FAMILIA %1 is not offered by the window")
                                  .arg(options.family)};
    driver.clickRadio("cxRadioGroup1",
                      options.format == QLatin1String("A") ? QStringLiteral("Analítico")
                                                           : QStringLiteral("Sintético"));
    driver.checkMessages();
    if (driver.child<QComboBox>("dbLookLocalP")->isEnabled()) {
        driver.chooseKey("dbLookLocalP", "Q_LocalP", "ID_LOCAL_PRODUCAO", options.location);
        driver.closeUp("dbLookLocalP");
        driver.checkMessages();
    }
    auto *weighings = driver.child<QAbstractButton>("cbEntradaAnaliticaPeso");
    if (weighings->isChecked() != options.weighings)
        weighings->click();
    auto *tares = driver.child<QAbstractButton>("chkAgruparTaras");
    if (tares->isChecked() != options.groupTares)
        tares->click();
    driver.checkMessages();
    // Every control above searches when it changes, as in the window, but over the start-up's
    // period of one day. The tab comes next (a change of tab searches the new tab), and the period
    // last: leaving the final date searches the tab with every filter in place, so the period
    // asked for is read once, as a user who sets the filters first and the period last waits once.
    auto *pages = driver.child<QTabWidget>("pgCtrl");
    if (pages->currentIndex() != options.tabIndex()) {
        pages->setCurrentIndex(options.tabIndex());
        driver.checkMessages();
    }
    driver.typeDate("AdrockDateTimeEdit1", options.from);
    driver.typeDate("AdrockDateTimeEdit2", options.to);
    driver.leave("AdrockDateTimeEdit2");
    driver.checkMessages();
    if (options.order) {
        // The order tab loads when its number changes: the number typed and left loads it.
        driver.typeNumber("NumEdit1", *options.order);
        driver.checkMessages();
    }
}

// The tab's result set as CSV: a header of its column names, then its rows. A result set left
// closed (an order that does not exist) writes `closedHeader` and no rows.
void writeCsv(data::Query &query, QIODevice &out, const QStringList &closedHeader = {})
{
    QStringList header;
    for (int column = 0; column < query.fieldCount(); ++column)
        header << query.field(column)->name();
    if (!query.isActive())
        header = closedHeader;
    if (!header.isEmpty())
        out.write(engine::csvLine(header).toUtf8() + '\n');
    data::Param value(QStringLiteral("value")); // the data layer's own typing of a value
    QByteArray line; // UTF-8, written row by row; keeps its room for the next row
    for (int row = 0; row < query.recordCount(); ++row) {
        line.resize(0);
        for (int column = 0; column < query.fieldCount(); ++column) {
            if (column > 0)
                line += ',';
            value.setValue(query.value(row, column));
            engine::appendCsvField(line, value.toEngineValue());
        }
        line += '\n';
        out.write(line);
    }
}

// A report archive printed to a PDF as the preview prints it once opened: the pages as kept.
int printArchive(const ReportOptions &options)
{
    using report::ReportArchiveError;
    report::ReportArchive::Contents contents;
    try {
        contents = report::ReportArchive::read(options.openArchive);
    } catch (const ReportArchiveError &error) {
        const QString file = error.path();
        switch (error.kind()) {
        case ReportArchiveError::Kind::NotAnArchive:
            throw Failure {2, QStringLiteral("%1 is not a report archive").arg(file)};
        case ReportArchiveError::Kind::NewerVersion:
            throw Failure {2, QStringLiteral("%1 was written by a newer version of the format").arg(file)};
        case ReportArchiveError::Kind::Damaged:
            throw Failure {2, QStringLiteral("%1 is a damaged report archive").arg(file)};
        default:
            throw Failure {2, QStringLiteral("cannot read %1: %2").arg(file, error.reason())};
        }
    }
    report::Report paper(contents.title);
    if (!contents.pages.empty())
        paper.setPaperSize(contents.pages.front().paperSize());
    report::ReportGenerator generator(paper);
    generator.adoptPages(std::move(contents.pages));
    report::ReportPdfWriter writer;
    if (!writer.write(generator, options.pdfFile))
        throw Failure {2, QStringLiteral("cannot write %1: %2").arg(options.pdfFile, writer.errorString())};
    return 0;
}

// The detail window of a product (and day) of the searched tab, as a double click on its row
// opens it; a product or day the tab does not show ends the run with the window's message.
QObject *openDetail(WindowDriver &driver, const QString &produto, const QDate &dia)
{
    QObject *detail = nullptr;
    if (!QMetaObject::invokeMethod(driver.window(), "abreDetalhe", Qt::DirectConnection,
                                   Q_RETURN_ARG(QObject *, detail), Q_ARG(QString, produto),
                                   Q_ARG(QDate, dia)))
        throw Failure {2, QStringLiteral("the query window has no detail")};
    driver.checkMessages();
    if (!detail)
        throw Failure {2, QStringLiteral("no detail of %1").arg(produto)};
    return detail;
}

int run(QApplication &app, const ReportOptions &options)
{
    if (!options.openArchive.isEmpty())
        return printArchive(options);
    const QString settingsPath = database::ModuleSettings::defaultPath();
    QString problem;
    const std::optional<host::DatabaseChoice> choice = host::DatabaseChoice::choose(
            options.databaseFile, options.server, database::ModuleSettings::load(settingsPath),
            QString(), problem);
    if (!choice)
        throw Failure {1, problem};
    const QString databaseFile = choice->file();
    if (!choice->isServer() && !QFileInfo::exists(databaseFile))
        throw Failure {1, QStringLiteral("no database %1").arg(databaseFile)};
    const QString user = options.user.isEmpty() ? suitedb::operatingSystemUser() : options.user;

    QTemporaryDir scratch;
    const QString messageLog = scratch.filePath(QStringLiteral("messages.log"));
    qputenv(MessageLogVariable, QFile::encodeName(messageLog));

    suitedb::registerServerObjects();
    host::HostSession::Options sessionOptions;
    try {
        if (choice->isServer()) {
            // On a server the role comes from the settings alone: there is no database file
            // whose own role-password file could stand in.
            const database::ModuleSettings settings = database::ModuleSettings::load(settingsPath);
            sessionOptions.serverConnectWith = choice->connectWith();
            sessionOptions.serverDescription = choice->description();
            sessionOptions.roleName = settings.requireRoleName();
            sessionOptions.rolePassword = settings.rolePassword();
        } else {
            const database::ModuleSettings settings
                    = host::HostSetup::ensureSettings(settingsPath, databaseFile, user);
            sessionOptions.databaseFile = databaseFile;
            sessionOptions.user = user;
            sessionOptions.roleName = settings.requireRoleName();
            sessionOptions.rolePassword = host::HostSetup::rolePassword(settings, databaseFile);
        }
        if (options.company)
            sessionOptions.company = *options.company;
    } catch (const std::exception &error) {
        throw Failure {2, QString::fromUtf8(error.what())};
    }

    std::unique_ptr<host::HostSession> session;
    try {
        session = std::make_unique<host::HostSession>(sessionOptions);
    } catch (const std::exception &error) {
        throw Failure {2, QString::fromUtf8(error.what())};
    }
    host::ModuleLibrary module;
    if (!module.load(options.modulePath.isEmpty() ? host::ModuleLibrary::defaultPath()
                                                  : options.modulePath))
        throw Failure {2, module.errorString()};

    int status = 0;
    QString failure;
    QStringList written; // the output files this run has written, removed when interrupted
    const Interruption interruption(*session->handle());
    try {
        session->leaveModuleParameters();
        module.dbSync(session->handle());
        module.openQueryWindow(false);
        QWidget *window = nullptr;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top->objectName() == QLatin1String("F_ConsultaEntradaProducaoDesossa"))
                window = top;
        }
        if (!window)
            throw Failure {2, QStringLiteral("the query window did not open")};
        WindowDriver driver(window, messageLog);
        setFilters(driver, options);

        const bool ordens = options.tab == QLatin1String("ordens");
        data::Query *screen
                = driver.child<data::Query>(options.screenQuery().toLatin1().constData());
        // With --detail the detail window of the product takes the tab's place: its rows are
        // written as CSV, its grid exported as the window exports it.
        QObject *exporter = window;
        if (options.detail) {
            exporter = openDetail(driver, *options.detail, options.day);
            screen = exporter->findChild<data::Query *>(QStringLiteral("Q_Detalhe"));
            if (!screen)
                throw Failure {2, QStringLiteral("the detail window has no rows")};
        }
        if (!options.pdfFile.isEmpty()) {
            // The same report objects and handlers as the print button, without the preview.
            if (!QMetaObject::invokeMethod(
                        window, "imprimePdf", Qt::DirectConnection,
                        Q_ARG(QString, QFileInfo(options.pdfFile).absoluteFilePath())))
                throw Failure {2, QStringLiteral("the query window cannot print")};
            // Interrupted, the work left no file (and an older one as it was): none to remove.
            driver.checkMessages();
            written << QFileInfo(options.pdfFile).absoluteFilePath();
        }
        if (!options.archiveFile.isEmpty()) {
            // The same report as the preview's "Salvar arquivo de relatório...".
            if (!QMetaObject::invokeMethod(
                        window, "imprimeArquivo", Qt::DirectConnection,
                        Q_ARG(QString, QFileInfo(options.archiveFile).absoluteFilePath())))
                throw Failure {2, QStringLiteral("the query window cannot keep its report")};
            // Interrupted, the work left no file (and an older one as it was): none to remove.
            driver.checkMessages();
            written << QFileInfo(options.archiveFile).absoluteFilePath();
        }
        if (!options.xlsxFile.isEmpty()) {
            // The grid's own export, as its context menu's "Exportar para Excel…" writes it.
            if (!QMetaObject::invokeMethod(
                        exporter, "exportaXlsx", Qt::DirectConnection,
                        Q_ARG(QString, QFileInfo(options.xlsxFile).absoluteFilePath())))
                throw Failure {2, QStringLiteral("the query window cannot export")};
            // Interrupted, the work left no file (and an older one as it was): none to remove.
            driver.checkMessages();
            written << QFileInfo(options.xlsxFile).absoluteFilePath();
        }
        if (!options.csvFile.isEmpty()) {
            QFile file;
            if (options.csvFile == QLatin1String("-")) {
                if (!file.open(stdout, QIODevice::WriteOnly))
                    throw Failure {2, QStringLiteral("cannot write standard output")};
            } else {
                driver.checkMessages();
                file.setFileName(options.csvFile);
                if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                    throw Failure {2, QStringLiteral("cannot write %1").arg(options.csvFile)};
                written << QFileInfo(options.csvFile).absoluteFilePath();
            }
            writeCsv(*screen, file, ordens ? deboning::itensProduzidosColumnNames() : QStringList());
            // A full disk (or a file-size limit) fails a write: no silent, cut CSV.
            if (!file.flush() || file.error() != QFileDevice::NoError) {
                // The system's reason (a full disk, a file too large), not the file's translated text.
                const int systemError = errno;
                const QString reason = systemError != 0 ? QString::fromLocal8Bit(std::strerror(systemError))
                                                        : file.errorString();
                file.close();
                if (options.csvFile != QLatin1String("-"))
                    QFile::remove(options.csvFile);
                throw Failure {2, QStringLiteral("cannot write %1: %2")
                                          .arg(options.csvFile == QLatin1String("-") ? QStringLiteral("standard output")
                                                                                      : options.csvFile,
                                               reason)
                                          + QStringLiteral("; free some space on its disk or write it elsewhere")};
            }
            driver.checkMessages();
        }
        window->close();
    } catch (const Failure &error) {
        status = error.status;
        failure = error.message;
    } catch (const std::exception &error) {
        status = 2;
        failure = QString::fromUtf8(error.what());
    }
    if (status == InterruptedStatus) {
        for (const QString &path : written)
            QFile::remove(path);
    }
    app.processEvents();
    module.exitAndUnload();
    session.reset();
    if (status != 0)
        throw Failure {status, failure};
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    host::keepPlatformChatterOffStderr();
    // No screen: the window is built and driven offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The module creates widgets when it is loaded: the QApplication comes first.
    QApplication app(argc, argv);
    QTextStream err(stderr);

    const QStringList arguments = app.arguments();
    if (arguments.contains(QLatin1String("--help")) || arguments.contains(QLatin1String("-h"))) {
        QTextStream(stdout) << ReportOptions::usage();
        return 0;
    }
    QString error;
    const std::optional<ReportOptions> options = ReportOptions::parse(arguments, error);
    if (!options) {
        err << "desossa-report: " << error << '\n' << ReportOptions::usage();
        return 1;
    }
    try {
        return run(app, *options);
    } catch (const Failure &failure) {
        err << failure.message << '\n';
        if (failure.status == 1)
            err << ReportOptions::usage();
        return failure.status;
    }
}
