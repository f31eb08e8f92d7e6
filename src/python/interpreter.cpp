// The interpreter's side of the boundary's runtime: each file's datetime C API, imported when the
// module is created, and engine work with the interpreter lock released (Ctrl-C polled on the
// main thread only).
#include <atomic>
#include <vector>

#include "convert.hpp"

namespace almarind::py {

// ---- the datetime C API of each file -----------------------------------------------------------

namespace {
// Filled as the module loads (each file's static initialisation), read at its creation.
std::vector<bool (*)()>& datetime_imports() {
    static std::vector<bool (*)()> imports;
    return imports;
}
}  // namespace

bool register_datetime_import(bool (*import)()) {
    datetime_imports().push_back(import);
    return true;
}

void import_datetime_apis() {
    for (bool (*import)() : datetime_imports()) {
        if (!import()) raise_current();
    }
}

// ---- engine work without the lock -------------------------------------------------------------

namespace {
std::atomic<unsigned long> g_main_thread{0};  // 0: not known, every thread checks
}

void record_main_thread() {
    PyObject* threading = PyImport_ImportModule("threading");
    PyObject* main = threading ? PyObject_CallMethod(threading, "main_thread", nullptr) : nullptr;
    PyObject* ident = main ? PyObject_GetAttrString(main, "ident") : nullptr;
    const unsigned long id = ident ? PyLong_AsUnsignedLong(ident) : 0;
    Py_XDECREF(ident);
    Py_XDECREF(main);
    Py_XDECREF(threading);
    if (PyErr_Occurred()) {
        PyErr_Clear();  // unknown: the checks then run on every thread, which is only slower
        return;
    }
    g_main_thread.store(id, std::memory_order_relaxed);
}

namespace {
CancellationScope::Check signal_check(bool (*check)(void*)) {
    const unsigned long main = g_main_thread.load(std::memory_order_relaxed);
    // Signal handlers run on the main thread only: elsewhere there is nothing to check.
    return main == 0 || main == PyThread_get_thread_ident() ? check : nullptr;
}
}  // namespace

LockReleased::LockReleased() : state_(PyEval_SaveThread()), cancel_(signal_check(&signalled), this) {}

LockReleased::~LockReleased() { PyEval_RestoreThread(state_); }

bool LockReleased::signalled(void* self) {
    auto* released = static_cast<LockReleased*>(self);
    PyEval_RestoreThread(released->state_);
    const bool raised = PyErr_CheckSignals() < 0;
    released->state_ = PyEval_SaveThread();
    return raised;
}

}  // namespace almarind::py
