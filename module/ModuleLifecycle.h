#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

class QWidget;

namespace talqo::ui {
class Application;
}
namespace talqo::deboning {
class TF_ConsultaEntradaProducaoDesossa;
}

namespace talqo::module {

// What happens at the module's boundary: the start-up at load, the synchronisation with the
// host's connection, the opening of the query window and the shut-down. The exported entry points
// call these and nothing else.
class ModuleLifecycle
{
public:
    // Creates the module's application object and its shared instances, in order, and sets the
    // short date pattern. Needs a QApplication; runs once (later calls do nothing).
    static void startUp();
    static bool isStarted();

    // Adopts the host's handle (a data::DatabaseHandle of the default session, or null) as
    // Database1's, replaces Database1's parameters with the "*BDE*" rows the host left on the
    // server, and sets the active language from their LANGUAGE entry. Errors propagate.
    static void dbSync(void *handle);

    // Creates a new query window. Modal: shown only when the server's and the local clocks agree,
    // otherwise the user is warned; freed before returning either way. Modeless: shown, and left
    // open, owned by the application object.
    static void openQueryWindow(bool modal);

    // Frees the shared instances in order, then the application object with the windows it still
    // owns. Only unloading may follow.
    static void libExit();

    static ui::Application *application();
    // The hidden window of the application object, once DBSync has run.
    static QWidget *hiddenWindow();

    // NAME=VALUE text (lines ended by CR LF, LF or CR) as a parameter list.
    static QStringList paramLines(const QString &text);
    // The LANGUAGE entry of a parameter list as a whole number; 1 when missing or not a number.
    static int languageOf(const QStringList &params);

    static constexpr char ClockWarning[]
            = "Data/hora do servidor é muito diferente do computador local.";
};

// The most recently created query window; null once it has been freed.
extern QPointer<deboning::TF_ConsultaEntradaProducaoDesossa> F_ConsultaEntradaProducaoDesossa;

} // namespace talqo::module
