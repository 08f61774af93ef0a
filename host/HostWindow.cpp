#include "HostWindow.h"

#include "HostSession.h"
#include "ModuleLibrary.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>

namespace talqo::host {

HostWindow::HostWindow(HostSession &session, ModuleLibrary &module, const QString &description)
    : m_session(session), m_module(module)
{
    setWindowTitle(QStringLiteral("Talqo"));
    m_description = new QLabel(description, this);
    m_description->setMargin(12);
    m_description->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setCentralWidget(m_description);
    m_status = new QLabel(this);
    statusBar()->addWidget(m_status);

    QMenu *menu = menuBar()->addMenu(QStringLiteral("&Produção"));
    const auto item
            = [this, menu](const QString &text, const QKeySequence &shortcut, auto handler) {
                  QAction *action = menu->addAction(text);
                  action->setShortcut(shortcut);
                  connect(action, &QAction::triggered, this, handler);
              };
    item(QStringLiteral("Consulta de Produção da Desossa (&modal)..."),
         QKeySequence(Qt::CTRL | Qt::Key_M), [this] { openQueryWindow(true); });
    item(QStringLiteral("Consulta de Produção da Desossa (&não modal)"),
         QKeySequence(Qt::CTRL | Qt::Key_N), [this] { openQueryWindow(false); });
    menu->addSeparator();
    item(QStringLiteral("&Sincronizar a conexão do módulo"), QKeySequence(),
         [this] { synchronise(); });
    menu->addSeparator();
    item(QStringLiteral("Sai&r"), QKeySequence(QKeySequence::Quit), [this] { close(); });
    resize(520, 200);
}

QString HostWindow::description(const QString &database, const QString &user, int company)
{
    return QStringLiteral("Banco: %1\nUsuário: %2\nEmpresa: %3\n\n"
                          "Menu Produção: Consulta de Produção da Desossa.")
            .arg(database, user)
            .arg(company);
}

QString HostWindow::descriptionShown() const
{
    return m_description->text();
}

void HostWindow::report(const QString &action, const std::exception &error)
{
    QMessageBox::critical(this, QStringLiteral("Talqo"),
                          action + QStringLiteral(":\n") + QString::fromUtf8(error.what()));
}

bool HostWindow::synchronise()
{
    try {
        m_session.leaveModuleParameters();
        m_module.dbSync(m_session.handle());
        m_status->setText(QStringLiteral("Módulo sincronizado."));
        return true;
    } catch (const std::exception &error) {
        report(QStringLiteral("Falha ao sincronizar o módulo"), error);
        return false;
    }
}

void HostWindow::openQueryWindow(bool modal)
{
    try {
        m_module.openQueryWindow(modal);
    } catch (const std::exception &error) {
        report(QStringLiteral("Falha ao abrir a consulta"), error);
    }
}

void HostWindow::closeEvent(QCloseEvent *event)
{
    // The module's windows close before the host goes on to LibExit.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window != this && window->isVisible() && !window->close()) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

} // namespace talqo::host
