// The datetime C API, for the files that build or read datetimes. Its pointer, PyDateTimeAPI, is
// each file's own (datetime.h declares it static): each such file registers its import here as the
// module loads, and the module's creation runs them all (import_datetime_apis), before any
// function can be called on any thread; from then on every thread only reads the pointers.
#pragma once

#include "convert.hpp"  // Python.h first

#include <datetime.h>

namespace almarind::py {

namespace {

bool import_datetime_here() {
    PyDateTime_IMPORT;
    return PyDateTimeAPI != nullptr;
}

[[maybe_unused]] const bool g_datetime_import_noted = register_datetime_import(&import_datetime_here);

}  // namespace

}  // namespace almarind::py
