// almarind._core: the wrappers, the registration rows and the docstrings derived from the table of
// functions (functions.hpp), the stub's declarations read from it, and the module's initialisation.

#include <cassert>
#include <cstddef>
#include <iterator>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>

#include "astro/sun.hpp"
#include "functions.hpp"

namespace almarind::py {

namespace {

using declared::Function;
using declared::g_functions;
using declared::kFunctionCount;
using declared::kSpecifiedCount;

// The stub's type of a parameter: its annotation, or its kind's type.
const char* stub_type(const Param& p) {
    if (p.annotation != nullptr) return p.annotation;
    switch (p.kind) {
        case Kind::Float: return "float";
        case Kind::Int32:
        case Kind::UInt32:
        case Kind::UInt64:
        case Kind::Offset: return "int";
        case Kind::Bool: return "bool";
        case Kind::Str: return "str";
        case Kind::OptStr: return "Optional[str]";
        case Kind::Zone: return "_ZoneTable";
        case Kind::List:
        case Kind::Object: break;
    }
    return "Any";
}

}  // namespace

Ref declared::declarations_body(const Args&) {
    Ref out = Ref::steal(PyList_New(0));
    for (const Function& f : g_functions) {
        if (f.hidden) continue;
        const Signature& s = f.signature;
        Ref params = Ref::steal(PyTuple_New(static_cast<Py_ssize_t>(s.count)));
        for (std::size_t i = 0; i < s.count; ++i) {
            const Param& p = s.params[i];
            Ref d = p.required() ? none() : to_py(p.default_text);
            Ref entry = Ref::steal(PyTuple_Pack(3, to_py(p.name).get(), to_py(stub_type(p)).get(), d.get()));
            PyTuple_SET_ITEM(params.get(), static_cast<Py_ssize_t>(i), entry.release());
        }
        Ref row =
            Ref::steal(PyTuple_Pack(4, to_py(s.name).get(), params.get(), to_py(f.returns).get(), to_py(f.doc).get()));
        if (PyList_Append(out.get(), row.get()) < 0) raise_current();
    }
    return out;
}

namespace {

// The one place where engine exceptions become Python exceptions.
template <class F>
PyObject* guarded(F&& body) {
    try {
        return body().release();
    } catch (const PythonError&) {
    } catch (const InvalidValue& e) {
        PyErr_SetString(PyExc_ValueError, e.what());
    } catch (const std::bad_alloc&) {
        PyErr_NoMemory();
    } catch (const std::length_error&) {
        PyErr_NoMemory();
    } catch (const std::exception& e) {
        set_panic(e.what());
    } catch (...) {
        set_panic("unknown internal failure");
    }
    assert(PyErr_Occurred() != nullptr);
    return nullptr;
}

// The wrapper of function I: its arguments matched to its parameters, its body run, every
// failure leaving through `guarded`.
// The specified functions answer with the library's rise search everywhere, as specified; the
// product's functions take the engine's own search where it is sure (astro/sun.hpp): beyond 65
// degrees of latitude, where the library's is slow (within 0.01 s of it), and up to 60 degrees,
// at a third of its cost (within 0.01 s, the visible events within 0.25 s), except the zone-table
// twins of the specified functions, which keep their answers (library_rises).
template <std::size_t I>
PyObject* run(const Function& f, PyObject* const* args, Py_ssize_t nargsf, PyObject* kwnames) {
    return guarded([&] {
        if constexpr (I < kSpecifiedCount) {
            return f.body(Args(f.signature, args, nargsf, kwnames));
        } else {
            HighLatitudeRiseSearch high_latitude;
            QuickRiseSearch quick;
            return f.body(Args(f.signature, args, nargsf, kwnames));
        }
    });
}

template <std::size_t I>
PyObject* call(PyObject*, PyObject* const* args, Py_ssize_t nargsf, PyObject* kwnames) {
    return run<I>(g_functions[I], args, nargsf, kwnames);
}

template <std::size_t I>
PyObject* call_without_arguments(PyObject*, PyObject*) {
    return run<I>(g_functions[I], nullptr, 0, nullptr);
}

// "name(a, b=default)\n--\n\n" followed by the docstring.
std::string doc_with_signature(const Function& f) {
    const Signature& s = f.signature;
    std::string text = std::string(s.name) + "(";
    for (std::size_t i = 0; i < s.count; ++i) {
        if (i > 0) text += ", ";
        text += s.params[i].name;
        if (!s.params[i].required()) text += std::string("=") + s.params[i].default_text;
    }
    return text + ")\n--\n\n" + f.doc;
}

template <std::size_t I>
PyMethodDef method_def(const char* doc) {
    if constexpr (g_functions[I].takes_no_arguments) {
        return {g_functions[I].signature.name, call_without_arguments<I>, METH_NOARGS, doc};
    } else {
        return {g_functions[I].signature.name, reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(call<I>)),
                METH_FASTCALL | METH_KEYWORDS, doc};
    }
}

// The registration rows, made once (the module lives as long as the process): they and their
// docstrings must outlive every function object.
std::string g_docs[kFunctionCount];
PyMethodDef g_method_defs[kFunctionCount];

template <std::size_t... I>
void make_method_defs(std::index_sequence<I...>) {
    ((g_docs[I] = doc_with_signature(g_functions[I]), g_method_defs[I] = method_def<I>(g_docs[I].c_str())), ...);
}

struct Constant {
    const char* name;
    long value;
};
constexpr Constant g_constants[] = {
    {"PLANET_SUN", 0},     {"PLANET_MOON", 1},   {"PLANET_MERCURY", 2}, {"PLANET_VENUS", 3}, {"PLANET_MARS", 4},
    {"PLANET_JUPITER", 5}, {"PLANET_SATURN", 6}, {"PLANET_RAHU", 10},   {"PLANET_KETU", -1},
};

PyModuleDef g_module_def = {PyModuleDef_HEAD_INIT, "_core", "", 0, nullptr, nullptr, nullptr, nullptr, nullptr};

PyObject* g_module = nullptr;  // the one module object of the process

// Sets the attribute and, for a listed name, appends it to __all__ (created on first use).
void add(PyObject* module, const char* name, Ref value, bool listed = true) {
    Ref n = Ref::steal(PyUnicode_FromString(name));
    if (PyObject_SetAttr(module, n.get(), value.get()) < 0) raise_current();
    if (!listed) return;
    PyObject* dict = PyModule_GetDict(module);
    PyObject* all = PyDict_GetItemString(dict, "__all__");
    if (all == nullptr) {
        Ref fresh = Ref::steal(PyList_New(0));
        if (PyDict_SetItemString(dict, "__all__", fresh.get()) < 0) raise_current();
        all = fresh.get();
    }
    if (PyList_Append(all, n.get()) < 0) raise_current();
}

Ref create_module() {
    Ref module = Ref::steal(PyModule_Create2(&g_module_def, PYTHON_API_VERSION));
    Ref module_name = Ref::steal(PyModule_GetNameObject(module.get()));
    make_method_defs(std::make_index_sequence<kFunctionCount>{});
    for (std::size_t i = 0; i < kFunctionCount; ++i) {
        PyMethodDef& def = g_method_defs[i];
        add(module.get(), def.ml_name, Ref::steal(PyCMethod_New(&def, module.get(), module_name.get(), nullptr)),
            i < kSpecifiedCount);
    }
    for (const Constant& c : g_constants) add(module.get(), c.name, Ref::steal(PyLong_FromLong(c.value)));
    // The exception class is reachable for callers who catch it by name; it is not part of __all__.
    PyObject* panic = panic_type();
    if (panic == nullptr) raise_current();
    if (PyModule_AddObjectRef(module.get(), "PanicException", panic) < 0) raise_current();
    record_main_thread();
    import_datetime_apis();
#ifdef Py_GIL_DISABLED
    // Safe without the interpreter lock: each thread keeps its own engine state (the ephemeris
    // session, the sidereal mode, the memo); the boundary holds every item of a caller's list or
    // dictionary by an owned reference, reads the record slots as their members do, and its
    // one-time state (the registered types, the names it interns, the datetime C API) is made
    // once and only read after.
    if (PyUnstable_Module_SetGIL(module.get(), Py_MOD_GIL_NOT_USED) < 0) raise_current();
#endif
    return module;
}

PyObject* init_module() {
    // The module's state is the process's: it lives in the main interpreter alone, whichever
    // interpreter asks for it first.
    if (PyInterpreterState_Get() != PyInterpreterState_Main()) {
        PyErr_SetString(PyExc_ImportError,
                        "almarind._core does not support sub-interpreters: only the main interpreter may import it");
        return nullptr;
    }
    if (g_module != nullptr) return Py_NewRef(g_module);
    try {
        Ref module = create_module();
        g_module = Py_NewRef(module.get());
        return module.release();
    } catch (const PythonError&) {
        return nullptr;
    } catch (const std::bad_alloc&) {
        return PyErr_NoMemory();
    }
}

}  // namespace

}  // namespace almarind::py

PyMODINIT_FUNC PyInit__core(void) { return almarind::py::init_module(); }
