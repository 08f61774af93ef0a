#pragma once

namespace talqo::lookup {

// Whether a predicate lookup dialog offers its search panel.
enum pgStyle {
    pgSingle, // the rows only
    pgWordSearch, // the search panel shown
};

} // namespace talqo::lookup
