#include "ModalDisplay.h"

#include "Application.h"

namespace talqo::errors {

namespace {
ModalDisplay::Hook &hook()
{
    static ModalDisplay::Hook instance;
    return instance;
}
} // namespace

void ModalDisplay::show(QWidget *window, const QString &content)
{
    if (hook())
        hook()(window, content);
    else
        ui::Application::showModal(window);
}

ModalDisplay::Hook ModalDisplay::setHook(Hook replacement)
{
    return std::exchange(hook(), std::move(replacement));
}

} // namespace talqo::errors
