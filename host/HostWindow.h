#pragma once

#include <QMainWindow>

class QLabel;

namespace talqo::host {

class HostSession;
class ModuleLibrary;

// The host's main window: what is open, and the menu that opens the module's query window modal or
// modeless and synchronises the module again. Closing it closes the module's windows first.
class HostWindow : public QMainWindow
{
    Q_OBJECT
public:
    HostWindow(HostSession &session, ModuleLibrary &module, const QString &description);

    // What the window says is open: the database (a file, or the server without its password),
    // the session's user and company.
    static QString description(const QString &database, const QString &user, int company);
    QString descriptionShown() const;

    // Leaves the parameters and calls DBSync; false (after telling the user) when it failed.
    bool synchronise();
    void openQueryWindow(bool modal);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void report(const QString &action, const std::exception &error);

    HostSession &m_session;
    ModuleLibrary &m_module;
    QLabel *m_description;
    QLabel *m_status;
};

} // namespace talqo::host
