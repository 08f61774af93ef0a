// The window's start-up as the host does it, step by step in processor time since the process
// began (the dynamic loader's work included): the application, the session (connection, the
// role's password check, the session's settings), the module's library loaded and synchronised,
// and the query window open with its own first search (today's entries) painted. One run per
// process, as a user starts it; bench/startup.sh runs it in rounds beside `desossa-report --help`.
//
//   bench_startup [--db FILE] [--user NAME] [--company N] [--module FILE]
//
// The database defaults to demo/suite.db (what ./run.sh writes; written here as talqo-host writes
// it when missing), the settings to the module's own (TALQO_DESOSSA_SETTINGS, else the user's).
#include "HostSession.h"
#include "HostSetup.h"
#include "ModuleLibrary.h"
#include "ModuleSettings.h"
#include "SuiteDatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextStream>
#include <QWidget>
#include <ctime>

using namespace talqo;

namespace {

double cpuMilliseconds()
{
    timespec ts {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

QWidget *queryWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->windowTitle() == QStringLiteral("Consulta de Produção da Desossa"))
            return widget;
    return nullptr;
}

} // namespace

int main(int argc, char *argv[])
{
    const double atMain = cpuMilliseconds();
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    QString databaseFile = QStringLiteral("demo/suite.db");
    QString user;
    QString modulePath = host::ModuleLibrary::defaultPath();
    int company = 1;
    const QStringList arguments = app.arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        if (i + 1 >= arguments.size()) {
            err << "usage: bench_startup [--db FILE] [--user NAME] [--company N] [--module FILE]\n";
            return 1;
        }
        const QString value = arguments.at(++i);
        if (a == QLatin1String("--db"))
            databaseFile = value;
        else if (a == QLatin1String("--user"))
            user = value.toUpper();
        else if (a == QLatin1String("--company"))
            company = value.toInt();
        else if (a == QLatin1String("--module"))
            modulePath = value;
        else {
            err << "bench_startup: unknown option " << a << '\n';
            return 1;
        }
    }
    if (user.isEmpty())
        user = suitedb::operatingSystemUser();
    const double atApplication = cpuMilliseconds();

    suitedb::registerServerObjects();
    std::unique_ptr<host::HostSession> session;
    try {
        // As talqo-host: the demo plant written on first use (its time is not counted below).
        if (!QFileInfo::exists(databaseFile)) {
            host::HostSetup::generateDemoDatabase(databaseFile, user,
                                                  database::ModuleSettings::load(database::ModuleSettings::defaultPath()));
            err << "bench_startup: wrote " << databaseFile << "; run again to measure\n";
            return 0;
        }
        const database::ModuleSettings settings = host::HostSetup::ensureSettings(
                database::ModuleSettings::defaultPath(), databaseFile, user);
        host::HostSession::Options options;
        options.databaseFile = databaseFile;
        options.user = user;
        options.roleName = settings.requireRoleName();
        options.rolePassword = host::HostSetup::rolePassword(settings, databaseFile);
        options.company = company;
        session = std::make_unique<host::HostSession>(options);
    } catch (const std::exception &error) {
        err << "bench_startup: " << error.what() << '\n';
        return 2;
    }
    const double atSession = cpuMilliseconds();

    host::ModuleLibrary module;
    if (!module.load(modulePath)) {
        err << "bench_startup: " << module.errorString() << '\n';
        return 2;
    }
    const double atLoad = cpuMilliseconds();
    try {
        session->leaveModuleParameters();
        module.dbSync(session->handle());
    } catch (const std::exception &error) {
        err << "bench_startup: " << error.what() << '\n';
        return 2;
    }
    const double atSync = cpuMilliseconds();

    module.openQueryWindow(false);
    // Until the window is shown and every event its opening posted (the first search's grid,
    // its painting) has been handled.
    QElapsedTimer wall;
    wall.start();
    while (!queryWindow() && wall.elapsed() < 30000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    QWidget *window = queryWindow();
    if (!window) {
        err << "bench_startup: the query window did not open\n";
        return 2;
    }
    QApplication::processEvents();
    window->repaint();
    const double atWindow = cpuMilliseconds();

    out << QStringLiteral("before main %1 ms, application %2 ms, session %3 ms, module loaded %4 ms, "
                          "synchronised %5 ms, window open %6 ms; total %7 ms of processor time\n")
                   .arg(atMain, 0, 'f', 1)
                   .arg(atApplication - atMain, 0, 'f', 1)
                   .arg(atSession - atApplication, 0, 'f', 1)
                   .arg(atLoad - atSession, 0, 'f', 1)
                   .arg(atSync - atLoad, 0, 'f', 1)
                   .arg(atWindow - atSync, 0, 'f', 1)
                   .arg(atWindow, 0, 'f', 1);
    out.flush();
    window->close();
    QApplication::processEvents();
    module.exitAndUnload();
    return 0;
}
