// The registration of the package's typed records (_result_types): each class's slots checked
// against the fields this boundary fills (typed.hpp), a class whose fields changed refused at
// import; the weekday names, the choghadiya qualities and the package's fallbacks kept with them.

#include "typed.hpp"  // Python.h first

#include <structmember.h>

#include <memory>
#include <string>

namespace almarind::py {

namespace typed {

// The fields each record's slots hold, in the order the dataclass declares them.
const std::vector<std::vector<std::string_view>> kFields = {
    {"sunrise", "sunset", "day_length", "sunrise_jd", "sunset_jd"},
    {"kind", "number", "name", "start", "end", "start_jd", "end_jd", "paksha", "lord", "pada"},
    {"kind", "name", "start", "end", "auspicious", "start_jd", "end_jd"},
    {"name", "quality", "period", "number", "start", "end", "auspicious", "start_jd", "end_jd"},
    {"date", "place", "weekday", "weekday_name", "vara", "sun", "tithi", "nakshatra", "yoga", "karana", "tithis",
     "nakshatras", "yogas", "karanas", "windows", "choghadiya", "extras"},
};

namespace {

Registered* g_types = nullptr;

RecordType read_record(PyObject* cls, const std::vector<std::string_view>& fields) {
    if (!PyType_Check(cls)) {
        PyErr_Format(PyExc_TypeError, "expected a class, got %s", Py_TYPE(cls)->tp_name);
        raise_current();
    }
    RecordType r;
    r.type = reinterpret_cast<PyTypeObject*>(cls);
    for (std::string_view name : fields) {
        PyObject* found = PyObject_GetAttrString(cls, std::string(name).c_str());
        if (found == nullptr) {
            if (!PyErr_ExceptionMatches(PyExc_AttributeError)) raise_current();
            PyErr_Clear();
            PyErr_Format(PyExc_TypeError, "%s.%s: expected a slot, got none", r.type->tp_name,
                         std::string(name).c_str());
            raise_current();
        }
        Ref d = Ref::steal(found);
        // A field built on first read wraps its slot (almarind.results._BuiltOnRead).
        if (!Py_IS_TYPE(d.get(), &PyMemberDescr_Type) && PyObject_HasAttrString(d.get(), "slot")) {
            d = Ref::steal(PyObject_GetAttrString(d.get(), "slot"));
        }
        if (!Py_IS_TYPE(d.get(), &PyMemberDescr_Type)) {
            PyErr_Format(PyExc_TypeError, "%s.%s: expected a slot, got %s", r.type->tp_name, std::string(name).c_str(),
                         Py_TYPE(d.get())->tp_name);
            raise_current();
        }
        const PyMemberDef* m = reinterpret_cast<PyMemberDescrObject*>(d.get())->d_member;
        if (m->type != T_OBJECT_EX || (m->flags & READONLY) != 0) {
            PyErr_Format(PyExc_TypeError, "%s.%s: expected a writable object slot", r.type->tp_name,
                         std::string(name).c_str());
            raise_current();
        }
        r.offsets.push_back(m->offset);
    }
    return r;
}

}  // namespace

Registered& types() {
    if (g_types == nullptr) {
        PyErr_SetString(PyExc_RuntimeError, "almarind's result types are not registered (import almarind first)");
        raise_current();
    }
    return *g_types;
}

PyObject* new_text(std::string_view s) {
    PyObject* t = PyUnicode_InternFromString(std::string(s).c_str());
    if (t == nullptr) raise_current();
    return t;
}

}  // namespace typed

using namespace typed;

Ref result_types_body(const Args& a) {
    PyObject* classes = a.raw("classes");
    if (!PyTuple_Check(classes) || PyTuple_GET_SIZE(classes) != kRecordCount) {
        PyErr_SetString(PyExc_TypeError, "classes: expected (Sun, Limb, Window, Choghadiya, Day)");
        raise_current();
    }
    auto fresh = std::make_unique<Registered>();
    for (std::size_t k = 0; k < kRecordCount; ++k) {
        fresh->records[k] = read_record(PyTuple_GET_ITEM(classes, static_cast<Py_ssize_t>(k)), kFields[k]);
    }
    PyObject* names = a.raw("weekday_names");
    if (!PyTuple_Check(names) || PyTuple_GET_SIZE(names) != 7) {
        PyErr_SetString(PyExc_TypeError, "weekday_names: expected a tuple of 7 texts");
        raise_current();
    }
    PyObject* qualities = as_dict(a.raw("qualities"));
    PyObject* fallback = a.raw("fallback");
    PyObject* jsonable = a.raw("jsonable");
    if (!PyCallable_Check(fallback) || !PyCallable_Check(jsonable)) {
        PyErr_SetString(PyExc_TypeError, "fallback, jsonable: expected callables");
        raise_current();
    }
    if (g_types != nullptr) return none();  // registered once per process; a second call changes nothing
    const std::string_view limbs[4] = {"tithi", "nakshatra", "yoga", "karana"};
    const std::string_view windows[4] = {"rahu_kalam", "yama_gandam", "gulika_kalam", "abhijit_muhurat"};
    for (std::size_t k = 0; k < 4; ++k) {
        fresh->limb_kinds[k] = new_text(limbs[k]);
        fresh->window_kinds[k] = new_text(windows[k]);
    }
    fresh->day_text = new_text("day");
    fresh->night_text = new_text("night");
    for (auto& r : fresh->records) Py_INCREF(r.type);
    fresh->weekday_names = Py_NewRef(names);
    fresh->qualities = Py_NewRef(qualities);
    fresh->fallback = Py_NewRef(fallback);
    fresh->jsonable = Py_NewRef(jsonable);
    for (std::size_t k = 0; k < kRecordCount; ++k) {
        for (std::string_view name : kFields[k]) fresh->keys[k].push_back(new_text(name));
    }
    g_types = fresh.release();
    return none();
}

}  // namespace almarind::py
