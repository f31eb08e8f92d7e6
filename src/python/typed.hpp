// The package's typed records as the boundary builds them: the frozen result classes of
// almarind.results, registered once (_result_types, typed_records.cpp) with the offsets of their
// slots, which typed_days.cpp fills from the engine's records and record_dict.cpp reads back.
#pragma once

#include "boundary.hpp"  // Python.h first

#include <array>
#include <string_view>
#include <vector>

namespace almarind::py::typed {

// A registered record class: its type and each field's slot (its member, which the class keeps, and
// its offset), in field order.
struct RecordType {
    PyTypeObject* type = nullptr;
    std::vector<PyMemberDef*> members;
    std::vector<Py_ssize_t> offsets;
};

// Window is the one record of a named span of the day: a day window, a choghadiya, a further
// period or a hora, told apart by its kind.
enum Record { kSun, kLimb, kWindow, kDay, kRecordCount };

// The fields each record's slots hold, in the order the dataclass declares them.
extern const std::vector<std::vector<std::string_view>> kFields;

// Everything registered, owned for the life of the process (the module never unloads).
struct Registered {
    std::array<RecordType, kRecordCount> records;
    PyObject* weekday_names = nullptr;                      // tuple of 7 texts, Sunday first
    PyObject* window_keys = nullptr;                        // dict: a window's kind -> its fields' indices
    PyObject* fallback = nullptr;                           // (utc_micros, tzinfo) -> aware datetime
    PyObject* jsonable = nullptr;                           // the package's JSON form of any other value
    std::array<std::vector<PyObject*>, kRecordCount> keys;  // each record's field names, interned
    // Texts used on every day, made once.
    std::array<PyObject*, 4> limb_kinds{};
    std::array<PyObject*, 4> window_kinds{};
    PyObject* choghadiya_text = nullptr;
    PyObject* hora_text = nullptr;
    std::array<PyObject*, 6> period_kinds{};  // DAY_PERIODS' keys
    std::array<PyObject*, 7> qualities{};     // CHOGHADIYA_QUALITIES
    PyObject* day_text = nullptr;
    PyObject* night_text = nullptr;
};

// The registered classes (a RuntimeError before the package has registered them). Registered once
// and never changed after: any thread reads them.
Registered& types();
// An interned text, made once.
PyObject* new_text(std::string_view s);

}  // namespace almarind::py::typed
