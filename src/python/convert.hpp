// The module boundary's conversions: owned references, argument matching and conversion,
// dictionary field readers and result builders. Every failure sets the Python error indicator
// and throws PythonError; the one exit of each wrapper turns that into a NULL return.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "astro/ephemeris.hpp"
#include "astro/sun.hpp"
#include "civil/civil_date.hpp"
#include "support/errors.hpp"

namespace almarind::py {

// The Python error indicator is set; unwind to the wrapper's exit.
struct PythonError {};

[[noreturn]] void raise_current();  // throws PythonError (asserting the indicator is set)

// An owned reference: decref on scope exit, release() hands it on.
class Ref {
public:
    Ref() = default;
    // Takes over a new reference; a null one means the Python call failed.
    static Ref steal(PyObject* o) {
        if (o == nullptr) raise_current();
        return Ref(o);
    }
    static Ref borrow(PyObject* o) {
        Py_XINCREF(o);
        return Ref(o);
    }
    Ref(Ref&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    Ref& operator=(Ref&& other) noexcept {
        if (this != &other) {
            Py_XDECREF(p_);
            p_ = std::exchange(other.p_, nullptr);
        }
        return *this;
    }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    ~Ref() { Py_XDECREF(p_); }

    PyObject* get() const { return p_; }
    PyObject* release() { return std::exchange(p_, nullptr); }
    explicit operator bool() const { return p_ != nullptr; }

private:
    explicit Ref(PyObject* o) : p_(o) {}
    PyObject* p_ = nullptr;
};

// ---- argument matching ------------------------------------------------------------------------

// The Python value a parameter takes: what the argument reading converts it with and what the
// stub declares it as.
enum class Kind : std::uint8_t {
    Float,   // a real number
    Int32,   // an integer converted to signed 32-bit
    UInt32,  // an integer converted to unsigned 32-bit
    UInt64,  // an integer converted to unsigned 64-bit
    Bool,    // True or False
    Str,     // a text
    OptStr,  // a text or None
    List,    // a list (the parameter's annotation says of what)
    Object,  // any object, read as it is (the annotation says which)
    Offset,  // a civil time: a fixed UTC offset in seconds, as Int32
    Zone,    // a civil time: a zone table, a list of (utc_jd, offset_seconds) pairs
};

// A parameter: its name, its kind and, for an optional one, its default as the text signature and
// the stub show it (the body reads a left-out argument as absent). The annotation is the stub's
// type where the kind alone does not say it.
struct Param {
    const char* name;
    Kind kind;
    const char* default_text = nullptr;
    const char* annotation = nullptr;
    constexpr bool required() const { return default_text == nullptr; }
};

struct Signature {
    const char* name;
    const Param* params;
    std::size_t count;
};

inline constexpr std::size_t kMaxParams = 16;

// The arguments of one call matched to a signature, read by parameter name: each reader converts
// as the parameter's kind says (a parameter that the signature lacks, or of another kind, is a
// broken invariant of the module). Conversions run in the order called, and a TypeError (exactly)
// from a conversion is re-raised as "argument 'name': <message>".
class Args {
public:
    Args(const Signature& sig, PyObject* const* args, Py_ssize_t nargsf, PyObject* kwnames);

    bool given(std::string_view name) const { return slots_[index(name)] != nullptr; }
    double f64(std::string_view name) const;
    std::int32_t i32(std::string_view name) const;
    std::uint32_t u32(std::string_view name) const;
    std::uint64_t u64(std::string_view name) const;
    bool boolean(std::string_view name) const;
    std::string str(std::string_view name) const;
    std::optional<std::string> opt_str(std::string_view name) const;  // None or left out: absent
    // The caller's own arguments, borrowed: the caller holds them for the whole call. A list's
    // items are read through list_item.
    PyObject* list(std::string_view name) const;  // a list or subclass
    PyObject* raw(std::string_view name) const;   // may be null
    // The civil time parameter (of kind Offset or Zone); a signature has at most one.
    const Param& time_param() const;

private:
    // The position of the parameter, checked to be of one of the kinds (any kind when none given).
    std::size_t index(std::string_view name, std::initializer_list<Kind> kinds = {}) const;
    template <class F>
    auto read(std::string_view name, std::initializer_list<Kind> kinds, F&& f) const
        -> decltype(f(static_cast<PyObject*>(nullptr))) {
        const std::size_t i = index(name, kinds);
        try {
            return f(slots_[i]);
        } catch (const PythonError&) {
            prefix_type_error(i);
        }
    }
    [[noreturn]] void prefix_type_error(std::size_t i) const;
    const Signature& sig_;
    PyObject* slots_[kMaxParams] = {};
    mutable std::size_t next_ = 0;  // where the next search by name starts
};

// ---- plain conversions (no parameter name) ----------------------------------------------------

double as_f64(PyObject* o);
std::int32_t as_i32(PyObject* o);
std::uint32_t as_u32(PyObject* o);
std::uint64_t as_u64(PyObject* o);
bool as_bool(PyObject* o);
std::string as_str(PyObject* o);
PyObject* as_list(PyObject* o);  // borrowed, checked
PyObject* as_dict(PyObject* o);  // borrowed, checked

// ---- reading the caller's containers ----------------------------------------------------------
// Another thread may change a caller's list or dictionary while it is read (with no interpreter
// lock, or wherever a conversion runs Python code): each item is held by an owned reference, never
// a borrowed one.

// Item i of a list, or an empty Ref where the list holds no more than i items (it may shrink while
// it is read).
Ref list_item(PyObject* list, Py_ssize_t i);
// The value under key, or an empty Ref where it is missing; a failing lookup raises.
Ref dict_item(PyObject* dict, PyObject* key);

// ---- dictionary field readers (plain dictionary lookup; subclass overrides not consulted) ---

std::string extract_str(PyObject* dict, const char* key);  // missing: KeyError
std::uint32_t extract_u32_or(PyObject* dict, const char* key, std::uint32_t fallback = 0);
// The repr of the value under key when it is there and extract_u32_or passes it over (not None,
// not a whole number that fits); empty otherwise.
std::string passed_over_u32(PyObject* dict, const char* key);
std::optional<std::string> extract_opt_str(PyObject* dict, const char* key);
std::optional<std::uint32_t> extract_opt_u32(PyObject* dict, const char* key);
std::optional<std::int32_t> extract_opt_i32(PyObject* dict, const char* key);
std::optional<bool> extract_opt_bool(PyObject* dict, const char* key);  // True or False only
// The value under key; a missing key raises KeyError carrying the key.
Ref require_item(PyObject* dict, const char* key);

// ---- result builders --------------------------------------------------------------------------

Ref none();
Ref to_py(double v);
Ref to_py(std::int32_t v);
Ref to_py(std::uint32_t v);
Ref to_py(std::int64_t v);
Ref to_py(bool v);
Ref to_py(std::string_view v);
inline Ref to_py(const std::string& v) { return to_py(std::string_view(v)); }
inline Ref to_py(const char* v) { return to_py(std::string_view(v)); }
inline Ref to_py(Ref&& v) { return std::move(v); }

// The interned text held by `slot`, made on first use. Threads racing to make it keep the first
// one stored (interning makes them the same text); nothing is locked.
PyObject* interned_once(std::atomic<PyObject*>& slot, const char* text);

// A result dictionary filled in key order.
class Dict {
public:
    Dict();
    template <class T>
    Dict& set(const char* key, T&& value) {
        store(key, to_py(std::forward<T>(value)));
        return *this;
    }
    Ref release() { return std::move(d_); }

private:
    void store(const char* key, Ref value);
    Ref d_;
};

// A list of the records' dictionaries, created at its final length and filled in order.
template <class Seq, class F>
Ref list_of(const Seq& seq, F&& build) {
    Ref list = Ref::steal(PyList_New(static_cast<Py_ssize_t>(std::size(seq))));
    Py_ssize_t i = 0;
    for (const auto& item : seq) {
        Ref d = build(item);
        PyList_SET_ITEM(list.get(), i++, d.release());
    }
    return list;
}

Ref tuple7(const CivilDateTime& t);

// ---- engine work without the lock -------------------------------------------------------------

// Notes the interpreter's main thread, the one that runs signal handlers (at module creation).
void record_main_thread();

// The interpreter lock released for the lifetime of the object (it is taken back on destruction).
// On the main thread the engine's cancellation check takes the lock back for a moment every few
// milliseconds and runs the pending signal handlers; an exception from one (KeyboardInterrupt for
// Ctrl-C) cancels the work.
class LockReleased {
public:
    LockReleased();
    ~LockReleased();
    LockReleased(const LockReleased&) = delete;
    LockReleased& operator=(const LockReleased&) = delete;

private:
    static bool signalled(void* self);
    PyThreadState* state_;
    CancellationScope cancel_;
};

// Runs engine work (which touches no Python object) with the lock released; a cancelled call
// raises the signal handler's exception, with nothing returned.
template <class F>
auto unlocked(F&& work) -> decltype(work()) {
    try {
        LockReleased released;
        return work();
    } catch (const Cancelled&) {
        raise_current();
    }
}

// Engine work of a zone-table twin of a specified function (its festivals, ekadashis, vrats,
// shraddha and sun data under a table of one entry are the specified function's results): the
// library's sunrises and sunsets up to 65 degrees, without the quick events of the product's other
// calls.
template <class F>
auto library_rises(F&& work) -> decltype(work()) {
    QuickRiseSearch library(false);
    return work();
}

// The datetime C API of each file that includes datetime_api.hpp: each notes its import as the
// module loads, and the module's creation runs them all (an ImportError raises PythonError).
bool register_datetime_import(bool (*import)());
void import_datetime_apis();

// PanicException (derived from BaseException), created once per process on first use
// (a borrowed reference; null with the error set when it cannot be created).
PyObject* panic_type();
void set_panic(const char* message);

}  // namespace almarind::py
