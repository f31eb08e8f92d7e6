// A registered record's to_dict() (_record_dict): its fields in order, JSON-ready, as
// almarind.results gives them, read from the slots that typed_days.cpp fills.

#include "typed.hpp"  // Python.h first

#include "datetime_api.hpp"

#include <structmember.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <utility>

namespace almarind::py {

using namespace typed;

namespace {

// An ISO 8601 duration as the package writes one: PT<h>H<m>M<s>[.<fraction>]S, the fraction's
// trailing zeros dropped; false where the span is too long for these microseconds (Python's then).
bool iso_duration(PyObject* delta, std::string& out) {
    const long long days = PyDateTime_DELTA_GET_DAYS(delta);
    if (days > 1000000 || days < -1000000) return false;
    long long micros =
        (days * 86400LL + PyDateTime_DELTA_GET_SECONDS(delta)) * 1000000LL + PyDateTime_DELTA_GET_MICROSECONDS(delta);
    const char* sign = micros < 0 ? "-" : "";
    if (micros < 0) micros = -micros;
    const long long hours = micros / 3600000000LL, minutes = micros % 3600000000LL / 60000000LL;
    const long long seconds = micros % 60000000LL / 1000000LL, fraction = micros % 1000000LL;
    // snprintf, not std::to_string: the latter's digit table would be exported from the module.
    char text[96];
    std::snprintf(text, sizeof text, "%sPT%lldH%lldM%lld", sign, hours, minutes, seconds);
    out = text;
    if (fraction != 0) {
        std::snprintf(text, sizeof text, ".%06lld", fraction);
        std::string digits = text;
        digits.erase(digits.find_last_not_of('0') + 1);
        out += digits;
    }
    out += "S";
    return true;
}

// The text of an aware or naive datetime's isoformat(): YYYY-MM-DDTHH:MM:SS[.ffffff], then the
// offset its tzinfo's utcoffset() gives, +HH:MM[:SS[.ffffff]] (nothing for None). False where the
// tzinfo answers anything but None or a timedelta (isoformat() then raises as it will).
bool iso_datetime(PyObject* dt, std::string& out) {
    char text[64];
    const int us = PyDateTime_DATE_GET_MICROSECOND(dt);
    int n = std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", PyDateTime_GET_YEAR(dt),
                          PyDateTime_GET_MONTH(dt), PyDateTime_GET_DAY(dt), PyDateTime_DATE_GET_HOUR(dt),
                          PyDateTime_DATE_GET_MINUTE(dt), PyDateTime_DATE_GET_SECOND(dt));
    if (us != 0) n += std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), ".%06d", us);
    out.assign(text, static_cast<std::size_t>(n));
    PyObject* tz = PyDateTime_DATE_GET_TZINFO(dt);
    if (tz == Py_None) return true;
    static std::atomic<PyObject*> utcoffset{nullptr};
    Ref offset = Ref::steal(PyObject_CallMethodOneArg(tz, interned_once(utcoffset, "utcoffset"), dt));
    if (offset.get() == Py_None) return true;
    if (!PyDelta_CheckExact(offset.get())) return false;
    // As datetime writes it: the sign, then the magnitude's hours, minutes and what is left.
    long long micros =
        (PyDateTime_DELTA_GET_DAYS(offset.get()) * 86400LL + PyDateTime_DELTA_GET_SECONDS(offset.get())) * 1000000LL +
        PyDateTime_DELTA_GET_MICROSECONDS(offset.get());
    const char sign = micros < 0 ? '-' : '+';
    if (micros < 0) micros = -micros;
    const long long seconds = micros / 1000000LL, fraction = micros % 1000000LL;
    n = std::snprintf(text, sizeof text, "%c%02lld:%02lld", sign, seconds / 3600, seconds / 60 % 60);
    if (fraction != 0) {
        n += std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), ":%02lld.%06lld", seconds % 60,
                           fraction);
    } else if (seconds % 60 != 0) {
        n += std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), ":%02lld", seconds % 60);
    }
    out.append(text, static_cast<std::size_t>(n));
    return true;
}

int record_kind(PyObject* v) {
    const Registered& t = types();
    for (int k = 0; k < kRecordCount; ++k) {
        if (Py_TYPE(v) == t.records[static_cast<std::size_t>(k)].type) return k;
    }
    return -1;
}

// The texts of the datetimes already written in one to_dict() (a span's end is often the next
// one's start: the same object, written once). Each entry holds its datetime, so that no other
// object can take its address during the call.
using Texts = std::unordered_map<PyObject*, std::pair<Ref, Ref>>;

Ref record_dict(PyObject* record, int kind, Texts& texts);

// The JSON-ready form of a field's value, as almarind.results._jsonable gives it: the plain
// types here, anything else (a Place, the extras, a subclass) by the package's own rule.
Ref json_of(PyObject* v, Texts& texts) {
    if (v == Py_None || PyBool_Check(v) || PyLong_CheckExact(v) || PyUnicode_CheckExact(v)) return Ref::borrow(v);
    if (PyFloat_CheckExact(v)) return std::isfinite(PyFloat_AS_DOUBLE(v)) ? Ref::borrow(v) : none();
    if (PyDateTime_CheckExact(v)) {
        // A span's end is often the next one's start, the same object: written once.
        auto found = texts.find(v);
        if (found != texts.end()) return Ref::borrow(found->second.second.get());
        std::string text;
        Ref out = iso_datetime(v, text) ? to_py(text) : Ref::steal(PyObject_CallMethod(v, "isoformat", nullptr));
        texts.emplace(v, std::make_pair(Ref::borrow(v), Ref::borrow(out.get())));
        return out;
    }
    if (PyDate_CheckExact(v)) {
        char text[16];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", PyDateTime_GET_YEAR(v), PyDateTime_GET_MONTH(v),
                      PyDateTime_GET_DAY(v));
        return to_py(std::string_view(text));
    }
    if (PyDelta_CheckExact(v)) {
        std::string text;
        if (iso_duration(v, text)) return to_py(text);
    }
    if (PyTuple_CheckExact(v)) {
        const Py_ssize_t n = PyTuple_GET_SIZE(v);
        Ref out = Ref::steal(PyList_New(n));
        for (Py_ssize_t i = 0; i < n; ++i)
            PyList_SET_ITEM(out.get(), i, json_of(PyTuple_GET_ITEM(v, i), texts).release());
        return out;
    }
    if (PyList_CheckExact(v)) {  // read item by item: another thread may change it meanwhile
        Ref out = Ref::steal(PyList_New(0));
        for (Py_ssize_t i = 0;; ++i) {
            Ref item = list_item(v, i);
            if (!item) break;
            if (PyList_Append(out.get(), json_of(item.get(), texts).get()) < 0) raise_current();
        }
        return out;
    }
    const int kind = record_kind(v);
    if (kind >= 0) return record_dict(v, kind, texts);
    return Ref::steal(PyObject_CallOneArg(types().jsonable, v));
}

// The fields a Window of this kind writes (a tuple of indices), or an empty Ref for all fields.
Ref window_fields(PyObject* record) {
    const Registered& t = types();
    PyObject* kind = PyMember_GetOne(reinterpret_cast<const char*>(record), t.records[kWindow].members[0]);
    if (kind == nullptr) {
        PyErr_Clear();  // an unset kind: every field
        return {};
    }
    Ref held = Ref::steal(kind);
    return dict_item(t.window_keys, held.get());
}

Ref record_dict(PyObject* record, int kind, Texts& texts) {
    const Registered& t = types();
    const auto k = static_cast<std::size_t>(kind);
    const Ref fields = kind == kWindow ? window_fields(record) : Ref();
    PyObject* only = fields.get();
    const std::size_t count = only != nullptr ? static_cast<std::size_t>(PyTuple_GET_SIZE(only)) : t.keys[k].size();
    Ref out = Ref::steal(PyDict_New());
    for (std::size_t n = 0; n < count; ++n) {
        const std::size_t i = only != nullptr ? PyLong_AsSize_t(PyTuple_GET_ITEM(only, static_cast<Py_ssize_t>(n))) : n;
        PyObject* key = t.keys[k][i];
        // A slot is read as its member reads it (a new reference, safe while another thread sets
        // it); a field built on first read (the day's extras) through its descriptor, which builds it.
        const bool plain = !(kind == kDay && i + 1 == t.keys[k].size());
        Ref value = Ref::steal(plain ? PyMember_GetOne(reinterpret_cast<const char*>(record), t.records[k].members[i])
                                     : PyObject_GetAttr(record, key));
        if (PyDict_SetItem(out.get(), key, json_of(value.get(), texts).get()) < 0) raise_current();
    }
    return out;
}

}  // namespace

Ref record_dict_body(const Args& a) {
    PyObject* record = a.raw("record");
    const int kind = record_kind(record);
    if (kind < 0) {
        PyErr_Format(PyExc_TypeError, "record: expected one of the registered records, got %s",
                     Py_TYPE(record)->tp_name);
        raise_current();
    }
    Texts texts;
    return record_dict(record, kind, texts);
}

}  // namespace almarind::py
