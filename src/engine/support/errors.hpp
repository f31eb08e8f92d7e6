// The engine's failure types.
#pragma once

#include <stdexcept>

namespace almarind {

// A broken internal invariant (a table index out of range, an inconsistent ordering, ...).
// The module boundary turns it into PanicException; the message names what was wrong.
struct Panic : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A caller-supplied value that the almanac cannot work with (raised as ValueError).
struct InvalidValue : std::invalid_argument {
    using std::invalid_argument::invalid_argument;
};

}  // namespace almarind
