#pragma once

namespace talqo::ui {
class Application;
}

namespace talqo::lookup {

class TF_PesquisaGlobal;
class TF_PesquisaGlobal2;
class TF_PesquisaGlobal5;
class TF_PesquisaGlobal5Report;

// The module's shared lookup dialogs: created hidden at start-up, owned by the module's
// application object, reused by every window in turn (each keeps its state between uses), and
// freed at the module's exit. Null before creation and after freeing.
extern TF_PesquisaGlobal *F_PesquisaGlobal;
extern TF_PesquisaGlobal2 *F_PesquisaGlobal2;
extern TF_PesquisaGlobal5 *F_PesquisaGlobal5;
extern TF_PesquisaGlobal5Report *F_PesquisaGlobal5Report;

// Creates the four in this order: F_PesquisaGlobal, F_PesquisaGlobal2, F_PesquisaGlobal5,
// F_PesquisaGlobal5Report. A QApplication must exist.
void createSharedLookupDialogs(ui::Application &application);
// In the same order: clears each reference, then frees its dialog.
void freeSharedLookupDialogs();

} // namespace talqo::lookup
