#include "convert.hpp"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace almarind::py {

void raise_current() {
    assert(PyErr_Occurred() != nullptr);
    throw PythonError{};
}

namespace {

[[noreturn]] void raise(PyObject* type, const char* message) {
    PyErr_SetString(type, message);
    throw PythonError{};
}

[[noreturn]] void raise_out_of_range() {
    raise(PyExc_OverflowError, "out of range integral type conversion attempted");
}

// 'T' object cannot be converted to 'Target', T the qualified name of the value's type.
[[noreturn]] void raise_cannot_convert(PyObject* o, const char* target) {
    Ref qualname = Ref::steal(PyObject_GetAttrString(reinterpret_cast<PyObject*>(Py_TYPE(o)), "__qualname__"));
    PyErr_Format(PyExc_TypeError, "'%S' object cannot be converted to '%s'", qualname.get(), target);
    throw PythonError{};
}

long long as_i64(PyObject* o) {
    const long long v = PyLong_AsLongLong(o);
    if (v == -1 && PyErr_Occurred()) raise_current();
    return v;
}

// The missing-argument list: 'a' / 'a' and 'b' / 'a', 'b', and 'c'.
std::string join_names(const std::vector<const char*>& names) {
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) {
            if (names.size() == 2) {
                out += " and ";
            } else {
                out += (i + 1 == names.size()) ? ", and " : ", ";
            }
        }
        out += '\'';
        out += names[i];
        out += '\'';
    }
    return out;
}

}  // namespace

// ---- argument matching ------------------------------------------------------------------------

Args::Args(const Signature& sig, PyObject* const* args, Py_ssize_t nargsf, PyObject* kwnames) : sig_(sig) {
    const Py_ssize_t nargs = PyVectorcall_NARGS(nargsf);
    const auto n = static_cast<Py_ssize_t>(sig.count);
    if (nargs > n) {
        std::size_t required = 0;
        for (std::size_t i = 0; i < sig.count; ++i) required += sig.params[i].required() ? 1 : 0;
        const char* verb = nargs == 1 ? "was" : "were";
        if (required == sig.count) {
            PyErr_Format(PyExc_TypeError, "%s() takes %zd positional arguments but %zd %s given", sig.name, n, nargs,
                         verb);
        } else {
            PyErr_Format(PyExc_TypeError, "%s() takes from %zu to %zd positional arguments but %zd %s given", sig.name,
                         required, n, nargs, verb);
        }
        throw PythonError{};
    }
    for (Py_ssize_t i = 0; i < nargs; ++i) slots_[i] = args[i];
    if (kwnames != nullptr) {
        const Py_ssize_t nkw = PyTuple_GET_SIZE(kwnames);
        for (Py_ssize_t j = 0; j < nkw; ++j) {
            PyObject* key = PyTuple_GET_ITEM(kwnames, j);
            std::size_t found = sig.count;
            for (std::size_t i = 0; i < sig.count; ++i) {
                if (PyUnicode_Check(key) && PyUnicode_CompareWithASCIIString(key, sig.params[i].name) == 0) {
                    found = i;
                    break;
                }
            }
            if (found == sig.count) {
                PyErr_Format(PyExc_TypeError, "%s() got an unexpected keyword argument '%S'", sig.name, key);
                throw PythonError{};
            }
            if (slots_[found] != nullptr) {
                PyErr_Format(PyExc_TypeError, "%s() got multiple values for argument '%s'", sig.name,
                             sig.params[found].name);
                throw PythonError{};
            }
            slots_[found] = args[nargs + j];
        }
    }
    std::vector<const char*> missing;
    for (std::size_t i = 0; i < sig.count; ++i) {
        if (slots_[i] == nullptr && sig.params[i].required()) missing.push_back(sig.params[i].name);
    }
    if (!missing.empty()) {
        const std::string names = join_names(missing);
        PyErr_Format(PyExc_TypeError, "%s() missing %zu required positional argument%s: %s", sig.name, missing.size(),
                     missing.size() == 1 ? "" : "s", names.c_str());
        throw PythonError{};
    }
}

void Args::prefix_type_error(std::size_t i) const {
    // Only a TypeError as such is renamed; subclasses and other errors pass unchanged.
    if (!PyErr_ExceptionMatches(PyExc_TypeError)) raise_current();
    PyObject *type = nullptr, *value = nullptr, *tb = nullptr;
    PyErr_Fetch(&type, &value, &tb);
    PyErr_NormalizeException(&type, &value, &tb);
    Ref t = Ref::steal(type), v = Ref::steal(value), trace = Ref::borrow(tb);
    Py_XDECREF(tb);
    if (t.get() != PyExc_TypeError) {
        PyErr_Restore(t.release(), v.release(), trace.release());
        throw PythonError{};
    }
    Ref message = Ref::steal(PyUnicode_FromFormat("argument '%s': %S", sig_.params[i].name, v.get()));
    Ref error = Ref::steal(PyObject_CallOneArg(PyExc_TypeError, message.get()));
    if (PyObject* cause = PyException_GetCause(v.get())) PyException_SetCause(error.get(), cause);
    PyErr_SetObject(PyExc_TypeError, error.get());
    throw PythonError{};
}

std::size_t Args::index(std::string_view name, std::initializer_list<Kind> kinds) const {
    // Bodies read their arguments in parameter order: the search starts after the last one found.
    for (std::size_t k = 0, i = next_; k < sig_.count; ++k, i = i + 1 == sig_.count ? 0 : i + 1) {
        const char* declared = sig_.params[i].name;
        // The same literal is often the same address (the linker merges equal strings); else the
        // first character, then the bytes up to the end of the shorter one, then the declared end.
        const bool same = declared == name.data() ||
                          (!name.empty() && declared[0] == name[0] &&
                           std::strncmp(declared, name.data(), name.size()) == 0 && declared[name.size()] == '\0');
        if (!same) continue;
        next_ = i + 1 == sig_.count ? 0 : i + 1;
        if (kinds.size() == 0 || std::find(kinds.begin(), kinds.end(), sig_.params[i].kind) != kinds.end()) return i;
        throw std::logic_error(std::string(sig_.name) + "(): parameter '" + std::string(name) +
                               "' is read as another kind than it is declared");
    }
    throw std::logic_error(std::string(sig_.name) + "(): no parameter '" + std::string(name) + "' is declared");
}

const Param& Args::time_param() const {
    for (std::size_t i = 0; i < sig_.count; ++i) {
        if (sig_.params[i].kind == Kind::Offset || sig_.params[i].kind == Kind::Zone) return sig_.params[i];
    }
    throw std::logic_error(std::string(sig_.name) + "(): no civil time parameter is declared");
}

double Args::f64(std::string_view name) const { return read(name, {Kind::Float}, as_f64); }
std::int32_t Args::i32(std::string_view name) const { return read(name, {Kind::Int32, Kind::Offset}, as_i32); }
std::uint32_t Args::u32(std::string_view name) const { return read(name, {Kind::UInt32}, as_u32); }
std::uint64_t Args::u64(std::string_view name) const { return read(name, {Kind::UInt64}, as_u64); }
bool Args::boolean(std::string_view name) const { return read(name, {Kind::Bool}, as_bool); }
std::string Args::str(std::string_view name) const { return read(name, {Kind::Str, Kind::OptStr}, as_str); }
PyObject* Args::list(std::string_view name) const { return read(name, {Kind::List, Kind::Zone}, as_list); }
PyObject* Args::raw(std::string_view name) const { return slots_[index(name)]; }

std::optional<std::string> Args::opt_str(std::string_view name) const {
    const std::size_t i = index(name, {Kind::OptStr});
    if (slots_[i] == nullptr || slots_[i] == Py_None) return std::nullopt;
    return str(name);
}

// ---- plain conversions ------------------------------------------------------------------------

double as_f64(PyObject* o) {
    if (PyFloat_CheckExact(o)) return PyFloat_AS_DOUBLE(o);
    const double v = PyFloat_AsDouble(o);
    if (v == -1.0 && PyErr_Occurred()) raise_current();
    return v;
}

std::int32_t as_i32(PyObject* o) {
    const long long v = as_i64(o);
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
        raise_out_of_range();
    }
    return static_cast<std::int32_t>(v);
}

std::uint32_t as_u32(PyObject* o) {
    const long long v = as_i64(o);
    if (v < 0 || v > static_cast<long long>(std::numeric_limits<std::uint32_t>::max())) raise_out_of_range();
    return static_cast<std::uint32_t>(v);
}

std::uint64_t as_u64(PyObject* o) {
    Ref index = Ref::steal(PyNumber_Index(o));
    const unsigned long long v = PyLong_AsUnsignedLongLong(index.get());
    if (v == static_cast<unsigned long long>(-1) && PyErr_Occurred()) raise_current();
    return v;
}

bool as_bool(PyObject* o) {
    if (o == Py_True) return true;
    if (o == Py_False) return false;
    // numpy's bool scalar, recognised by its type's module and name without importing numpy.
    PyObject* type = reinterpret_cast<PyObject*>(Py_TYPE(o));
    Ref module = Ref::steal(PyObject_GetAttrString(type, "__module__"));
    Ref name = Ref::steal(PyObject_GetAttrString(type, "__name__"));
    if (PyUnicode_Check(module.get()) && PyUnicode_Check(name.get()) &&
        PyUnicode_CompareWithASCIIString(module.get(), "numpy") == 0 &&
        (PyUnicode_CompareWithASCIIString(name.get(), "bool_") == 0 ||
         PyUnicode_CompareWithASCIIString(name.get(), "bool") == 0)) {
        const int truth = PyObject_IsTrue(o);
        if (truth < 0) raise_current();
        return truth == 1;
    }
    raise_cannot_convert(o, "PyBool");
}

std::string as_str(PyObject* o) {
    if (!PyUnicode_Check(o)) raise_cannot_convert(o, "PyString");
    Py_ssize_t size = 0;
    const char* data = PyUnicode_AsUTF8AndSize(o, &size);
    if (data == nullptr) raise_current();
    return std::string(data, static_cast<std::size_t>(size));
}

PyObject* as_list(PyObject* o) {
    if (!PyList_Check(o)) raise_cannot_convert(o, "PyList");
    return o;
}

PyObject* as_dict(PyObject* o) {
    if (!PyDict_Check(o)) raise_cannot_convert(o, "PyDict");
    return o;
}

// ---- reading the caller's containers ----------------------------------------------------------

Ref list_item(PyObject* list, Py_ssize_t i) {
#if PY_VERSION_HEX >= 0x030D0000
    PyObject* item = PyList_GetItemRef(list, i);  // the list's own lock where there is no interpreter lock
    if (item == nullptr) {
        if (!PyErr_ExceptionMatches(PyExc_IndexError)) raise_current();
        PyErr_Clear();
        return {};
    }
    return Ref::steal(item);
#else
    if (i >= PyList_GET_SIZE(list)) return {};
    return Ref::borrow(PyList_GET_ITEM(list, i));
#endif
}

Ref dict_item(PyObject* dict, PyObject* key) {
#if PY_VERSION_HEX >= 0x030D0000
    PyObject* v = nullptr;
    if (PyDict_GetItemRef(dict, key, &v) < 0) raise_current();
    return v == nullptr ? Ref() : Ref::steal(v);
#else
    PyObject* v = PyDict_GetItemWithError(dict, key);
    if (v == nullptr && PyErr_Occurred()) raise_current();
    return Ref::borrow(v);
#endif
}

// ---- dictionary field readers -----------------------------------------------------------------

namespace {

// The value under key, or an empty Ref when missing. A failing lookup raises.
Ref lookup(PyObject* dict, const char* key) {
    Ref k = Ref::steal(PyUnicode_FromString(key));
    return dict_item(dict, k.get());
}

}  // namespace

Ref require_item(PyObject* dict, const char* key) {
    Ref v = lookup(dict, key);
    if (!v) {
        Ref k = Ref::steal(PyUnicode_FromString(key));
        PyErr_SetObject(PyExc_KeyError, k.get());
        throw PythonError{};
    }
    return v;
}

std::string extract_str(PyObject* dict, const char* key) { return as_str(require_item(dict, key).get()); }

std::uint32_t extract_u32_or(PyObject* dict, const char* key, std::uint32_t fallback) {
    Ref v = lookup(dict, key);
    if (!v || v.get() == Py_None) return fallback;
    try {
        return as_u32(v.get());
    } catch (const PythonError&) {
        PyErr_Clear();  // a value that is not a u32 counts as not given
        return fallback;
    }
}

std::string passed_over_u32(PyObject* dict, const char* key) {
    Ref v = lookup(dict, key);
    if (!v || v.get() == Py_None) return {};
    try {
        as_u32(v.get());
        return {};
    } catch (const PythonError&) {
        PyErr_Clear();
    }
    return as_str(Ref::steal(PyObject_Repr(v.get())).get());
}

std::optional<std::string> extract_opt_str(PyObject* dict, const char* key) {
    Ref v = lookup(dict, key);
    if (!v || v.get() == Py_None) return std::nullopt;
    return as_str(v.get());
}

std::optional<std::uint32_t> extract_opt_u32(PyObject* dict, const char* key) {
    Ref v = lookup(dict, key);
    if (!v || v.get() == Py_None) return std::nullopt;
    return as_u32(v.get());
}

std::optional<std::int32_t> extract_opt_i32(PyObject* dict, const char* key) {
    Ref v = lookup(dict, key);
    if (!v || v.get() == Py_None) return std::nullopt;
    return as_i32(v.get());
}

std::optional<bool> extract_opt_bool(PyObject* dict, const char* key) {
    Ref v = lookup(dict, key);
    if (!v || v.get() == Py_None) return std::nullopt;
    return as_bool(v.get());
}

// ---- result builders --------------------------------------------------------------------------

Ref none() { return Ref::borrow(Py_None); }
Ref to_py(double v) { return Ref::steal(PyFloat_FromDouble(v)); }
Ref to_py(std::int32_t v) { return Ref::steal(PyLong_FromLong(v)); }
Ref to_py(std::uint32_t v) { return Ref::steal(PyLong_FromUnsignedLong(v)); }
Ref to_py(std::int64_t v) { return Ref::steal(PyLong_FromLongLong(v)); }
Ref to_py(bool v) { return Ref::borrow(v ? Py_True : Py_False); }
Ref to_py(std::string_view v) {
    return Ref::steal(PyUnicode_DecodeUTF8(v.data(), static_cast<Py_ssize_t>(v.size()), "strict"));
}

Dict::Dict() : d_(Ref::steal(PyDict_New())) {}

void Dict::store(const char* key, Ref value) {
    // Keys are mostly the boundary's string literals: each is made (interned, its hash kept) once
    // and found again by its address. The interpreter lock guards one table for the process; with
    // no such lock each thread keeps its own (the same interned texts, never released, as the
    // process's table keeps them). A key built at run time can reuse an address the table holds for
    // other text, so a hit is checked against the text and a mismatch makes the key afresh.
#ifdef Py_GIL_DISABLED
    thread_local std::unordered_map<const char*, PyObject*> keys;
#else
    static std::unordered_map<const char*, PyObject*> keys;
#endif
    PyObject*& k = keys[key];
    if (k == nullptr) {
        k = PyUnicode_InternFromString(key);
        if (k == nullptr) {
            keys.erase(key);
            raise_current();
        }
    } else if (std::strcmp(PyUnicode_AsUTF8(k), key) != 0) {
        Ref fresh = Ref::steal(PyUnicode_FromString(key));
        if (!fresh || PyDict_SetItem(d_.get(), fresh.get(), value.get()) < 0) raise_current();
        return;
    }
    if (PyDict_SetItem(d_.get(), k, value.get()) < 0) raise_current();
}

PyObject* interned_once(std::atomic<PyObject*>& slot, const char* text) {
    if (PyObject* made = slot.load(std::memory_order_acquire)) return made;
    PyObject* fresh = PyUnicode_InternFromString(text);
    if (fresh == nullptr) raise_current();
    PyObject* expected = nullptr;
    if (slot.compare_exchange_strong(expected, fresh, std::memory_order_acq_rel)) return fresh;
    Py_DECREF(fresh);
    return expected;
}

Ref tuple7(const CivilDateTime& t) {
    Ref items[7] = {to_py(t.year),   to_py(t.month),  to_py(t.day),        to_py(t.hour),
                    to_py(t.minute), to_py(t.second), to_py(t.microsecond)};
    Ref tuple = Ref::steal(PyTuple_New(7));
    for (Py_ssize_t i = 0; i < 7; ++i) PyTuple_SET_ITEM(tuple.get(), i, items[i].release());
    return tuple;
}

PyObject* panic_type() {
    // Lives for the process; threads racing to create it keep the first class stored.
    static std::atomic<PyObject*> type{nullptr};
    if (PyObject* made = type.load(std::memory_order_acquire)) return made;
    PyObject* fresh =
        PyErr_NewExceptionWithDoc("almarind._core.PanicException",
                                  "An internal invariant of the almanac engine was broken; the message says which.",
                                  PyExc_BaseException, nullptr);
    if (fresh == nullptr) return nullptr;
    PyObject* expected = nullptr;
    if (type.compare_exchange_strong(expected, fresh, std::memory_order_acq_rel)) return fresh;
    Py_DECREF(fresh);
    return expected;
}

void set_panic(const char* message) {
    // Where the class cannot be created, the error of that failure stays set.
    if (PyObject* type = panic_type()) PyErr_SetString(type, message);
}

}  // namespace almarind::py
