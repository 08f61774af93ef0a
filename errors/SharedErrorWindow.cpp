#include "SharedErrorWindow.h"

#include "Application.h"
#include "TF_Erro.h"

namespace talqo::errors {

TF_Erro *F_Erro = nullptr;

void createErrorWindow(ui::Application &application)
{
    F_Erro = new TF_Erro;
    application.adoptWindow(F_Erro);
}

void installErrorHandler(ui::Application &application)
{
    application.setExceptionHandler([](const std::exception &error) {
        // Detached before F_Erro is freed, so the window is there whenever this runs.
        F_Erro->Translate(nullptr, error);
    });
}

void freeErrorWindow()
{
    if (ui::Application *application = ui::Application::instance())
        application->setExceptionHandler({});
    TF_Erro *window = F_Erro;
    F_Erro = nullptr;
    ui::Application::freeNow(window);
}

} // namespace talqo::errors
