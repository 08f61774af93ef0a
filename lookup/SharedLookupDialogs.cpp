/*
 * Holds the module's shared dialogs in global references and manages their creation and release.
 * Creation needs the application object, which adopts each dialog as soon as its reference is set.
 * Windows should use the references only between the two calls.
 */
#include "SharedLookupDialogs.h"

#include "Application.h"
#include "TF_PesquisaGlobal.h"
#include "TF_PesquisaGlobal2.h"
#include "TF_PesquisaGlobal5.h"
#include "TF_PesquisaGlobal5Report.h"

namespace talqo::lookup {

TF_PesquisaGlobal *F_PesquisaGlobal = nullptr;
TF_PesquisaGlobal2 *F_PesquisaGlobal2 = nullptr;
TF_PesquisaGlobal5 *F_PesquisaGlobal5 = nullptr;
TF_PesquisaGlobal5Report *F_PesquisaGlobal5Report = nullptr;

namespace {
template<typename Dialog> void create(ui::Application &application, Dialog *&reference)
{
    reference = new Dialog;
    application.adoptWindow(reference);
}

template<typename Dialog> void release(Dialog *&reference)
{
    // The global is cleared before the dialog is freed, so code running during its destruction
    // finds null rather than a dying dialog.
    Dialog *dialog = reference;
    reference = nullptr;
    ui::Application::freeNow(dialog);
}
} // namespace

void createSharedLookupDialogs(ui::Application &application)
{
    create(application, F_PesquisaGlobal);
    create(application, F_PesquisaGlobal2);
    create(application, F_PesquisaGlobal5);
    create(application, F_PesquisaGlobal5Report);
}

void freeSharedLookupDialogs()
{
    release(F_PesquisaGlobal);
    release(F_PesquisaGlobal2);
    release(F_PesquisaGlobal5);
    release(F_PesquisaGlobal5Report);
}

} // namespace talqo::lookup
