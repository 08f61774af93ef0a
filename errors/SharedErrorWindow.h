#pragma once

namespace talqo::ui {
class Application;
}

namespace talqo::errors {

class TF_Erro;

// The module's one error window: created hidden at start-up, owned by the module's application
// object, reused for every error and freed at the module's exit. Null before creation and after
// freeing.
extern TF_Erro *F_Erro;

// Creates F_Erro. A QApplication must exist.
void createErrorWindow(ui::Application &application);
// Makes F_Erro's Translate the application's exception handler (again, on every call).
void installErrorHandler(ui::Application &application);
// Detaches the handler, so that nothing reaches the window any more, clears the reference and
// frees the window.
void freeErrorWindow();

} // namespace talqo::errors
