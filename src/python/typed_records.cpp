// The registration of the package's typed records (_result_types): each class's slots checked
// against the fields this boundary fills (typed.hpp), a class whose fields changed refused at
// import; the weekday names, the fields each kind of window writes in to_dict() and the package's
// fallbacks kept with them.

#include "typed.hpp"  // Python.h first

#include <structmember.h>

#include <atomic>
#include <memory>
#include <string>

namespace almarind::py {

namespace typed {

// The fields each record's slots hold, in the order the dataclass declares them.
const std::vector<std::vector<std::string_view>> kFields = {
    {"sunrise", "sunset", "day_length", "sunrise_jd", "sunset_jd"},
    {"kind", "number", "name", "start", "end", "start_jd", "end_jd", "paksha", "lord", "pada"},
    {"kind", "name", "start", "end", "auspicious", "start_jd", "end_jd", "quality", "period", "number", "nakshatra",
     "lord"},
    {"date", "place", "weekday", "weekday_name", "vara", "sun", "tithi", "nakshatra", "yoga", "karana", "tithis",
     "nakshatras", "yogas", "karanas", "windows", "choghadiya", "extras"},
};

namespace {

std::atomic<Registered*> g_types{nullptr};

// The references of a registration that failed or that another thread's registration came before.
void drop(Registered& r) {
    for (auto& record : r.records) Py_XDECREF(record.type);
    for (PyObject* o : {r.weekday_names, r.window_keys, r.fallback, r.jsonable, r.choghadiya_text, r.hora_text,
                        r.day_text, r.night_text}) {
        Py_XDECREF(o);
    }
    for (PyObject* o : r.period_kinds) Py_XDECREF(o);
    for (PyObject* o : r.qualities) Py_XDECREF(o);
    for (PyObject* o : r.limb_kinds) Py_XDECREF(o);
    for (PyObject* o : r.window_kinds) Py_XDECREF(o);
    for (auto& keys : r.keys) {
        for (PyObject* o : keys) Py_XDECREF(o);
    }
}

struct Drop {
    void operator()(Registered* r) const {
        drop(*r);
        delete r;
    }
};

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
        r.members.push_back(const_cast<PyMemberDef*>(m));
        r.offsets.push_back(m->offset);
    }
    return r;
}

// {kind: field names} as {kind: tuple of the fields' indices in the Window record}; a name that is
// not a Window field is refused.
Ref window_key_indices(PyObject* given) {
    PyObject* keys = as_dict(given);
    const std::vector<std::string_view>& fields = kFields[kWindow];
    Ref out = Ref::steal(PyDict_New());
    // The pairs copied at once (the dictionary's own lock where there is no interpreter lock):
    // converting a value can run Python code, which may change the caller's dictionary.
    Ref items = Ref::steal(PyDict_Items(keys));
    for (Py_ssize_t j = 0; j < PyList_GET_SIZE(items.get()); ++j) {
        PyObject* kind = PyTuple_GET_ITEM(PyList_GET_ITEM(items.get(), j), 0);
        PyObject* names = PyTuple_GET_ITEM(PyList_GET_ITEM(items.get(), j), 1);
        Ref seq = Ref::steal(PySequence_Tuple(names));
        if (!seq) raise_current();
        const Py_ssize_t n = PyTuple_GET_SIZE(seq.get());
        Ref indices = Ref::steal(PyTuple_New(n));
        for (Py_ssize_t i = 0; i < n; ++i) {
            const std::string name = as_str(PyTuple_GET_ITEM(seq.get(), i));
            std::size_t k = 0;
            while (k < fields.size() && fields[k] != name) ++k;
            if (k == fields.size()) {
                PyErr_Format(PyExc_ValueError, "window_keys: %R is not a field of Window",
                             PyTuple_GET_ITEM(seq.get(), i));
                raise_current();
            }
            PyObject* index = PyLong_FromSize_t(k);
            if (index == nullptr) raise_current();
            PyTuple_SET_ITEM(indices.get(), i, index);
        }
        if (PyDict_SetItem(out.get(), kind, indices.get()) < 0) raise_current();
    }
    return out;
}

}  // namespace

Registered& types() {
    Registered* registered = g_types.load(std::memory_order_acquire);
    if (registered == nullptr) {
        PyErr_SetString(PyExc_RuntimeError, "almarind's result types are not registered (import almarind first)");
        raise_current();
    }
    return *registered;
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
        PyErr_SetString(PyExc_TypeError, "classes: expected (Sun, Limb, Window, Day)");
        raise_current();
    }
    std::unique_ptr<Registered, Drop> fresh(new Registered());
    for (std::size_t k = 0; k < kRecordCount; ++k) {
        fresh->records[k] = read_record(PyTuple_GET_ITEM(classes, static_cast<Py_ssize_t>(k)), kFields[k]);
        Py_INCREF(fresh->records[k].type);
    }
    PyObject* names = a.raw("weekday_names");
    if (!PyTuple_Check(names) || PyTuple_GET_SIZE(names) != 7) {
        PyErr_SetString(PyExc_TypeError, "weekday_names: expected a tuple of 7 texts");
        raise_current();
    }
    Ref window_keys = window_key_indices(a.raw("window_keys"));
    PyObject* fallback = a.raw("fallback");
    PyObject* jsonable = a.raw("jsonable");
    if (!PyCallable_Check(fallback) || !PyCallable_Check(jsonable)) {
        PyErr_SetString(PyExc_TypeError, "fallback, jsonable: expected callables");
        raise_current();
    }
    // Registered once per process; a second call changes nothing.
    if (g_types.load(std::memory_order_acquire) != nullptr) return none();
    const std::string_view limbs[4] = {"tithi", "nakshatra", "yoga", "karana"};
    for (std::size_t k = 0; k < 4; ++k) {
        fresh->limb_kinds[k] = new_text(limbs[k]);
        fresh->window_kinds[k] = new_text(DAY_WINDOWS[k].key);
    }
    fresh->choghadiya_text = new_text("choghadiya");
    fresh->hora_text = new_text("hora");
    for (std::size_t k = 0; k < DAY_PERIODS.size(); ++k) fresh->period_kinds[k] = new_text(DAY_PERIODS[k].key);
    for (std::size_t k = 0; k < CHOGHADIYA_QUALITIES.size(); ++k)
        fresh->qualities[k] = new_text(CHOGHADIYA_QUALITIES[k]);
    fresh->day_text = new_text("day");
    fresh->night_text = new_text("night");
    fresh->weekday_names = Py_NewRef(names);
    fresh->window_keys = window_keys.release();
    fresh->fallback = Py_NewRef(fallback);
    fresh->jsonable = Py_NewRef(jsonable);
    for (std::size_t k = 0; k < kRecordCount; ++k) {
        for (std::string_view name : kFields[k]) fresh->keys[k].push_back(new_text(name));
    }
    // Threads registering at once (reading a class can run Python code, which lets another run)
    // keep the first registration stored.
    Registered* expected = nullptr;
    if (g_types.compare_exchange_strong(expected, fresh.get(), std::memory_order_acq_rel)) fresh.release();
    return none();
}

}  // namespace almarind::py
