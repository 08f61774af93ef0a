#pragma once

#include <exception>

namespace talqo::ui {

// The silent abort: ends the current action after its own message has been shown.
// The application drops it unreported.
class Abort : public std::exception
{
public:
    const char *what() const noexcept override;
};

} // namespace talqo::ui
