// The datetime C API, for the files that build or read datetimes. Its pointer, PyDateTimeAPI, is
// each file's own (datetime.h declares it static): each such file imports it before its first use.
#pragma once

#include "convert.hpp"  // Python.h first

#include <datetime.h>

namespace almarind::py {

// Imports the datetime C API into the including file (once; an ImportError raises PythonError).
static inline void need_datetime() {
    if (PyDateTimeAPI == nullptr) {
        PyDateTime_IMPORT;
        if (PyDateTimeAPI == nullptr) raise_current();
    }
}

}  // namespace almarind::py
