// almarind._core: the registration table and the module's initialisation.

#include <new>

#include "boundary.hpp"

namespace almarind::py {

namespace {

// ---- registration -----------------------------------------------------------------------------

constexpr int kFast = METH_FASTCALL | METH_KEYWORDS;

#define ALMARIND_FN(fn, doc) \
    PyMethodDef { #fn, reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(fn)), kFast, doc }

#define DAY_WINDOWS_DOC                                                                                 \
    "Rahu Kalam, Yama Gandam, Gulika Kalam and Abhijit Muhurat of a day, as printed almanacs give\n"    \
    "them: Yama Gandam in the eighths 5, 4, 3, 2, 1, 7, 6 of the daytime from Sunday to Saturday.\n"    \
    "Same keys as py_compute_muhurat."
#define CHOGHADIYA_DOC                                                                                  \
    "The 8 day and 8 night choghadiya periods as printed almanacs give them: the night starts\n"       \
    "Sunday..Saturday with Shubh, Char, Kaal, Udveg, Amrit, Rog, Labh and each next period is five\n"   \
    "names on in the day's order (Shubh, Amrit, Char, ...). Same form as py_compute_choghadiya."

// Registration order is this table's order, and so is __all__'s.
PyMethodDef g_functions[] = {
    ALMARIND_FN(py_init, "py_init(ephe_path=None)\n--\n\n"),
    PyMethodDef{"py_close", py_close, METH_NOARGS, "py_close()\n--\n\n"},
    ALMARIND_FN(py_datetime_to_jd, "py_datetime_to_jd(year, month, day, hour, min, sec)\n--\n\n"
                                   "Convert (year, month, day, hour, min, sec) to Julian Day."),
    ALMARIND_FN(py_jd_to_datetime, "py_jd_to_datetime(jd)\n--\n\n"
                                   "Convert Julian Day to (year, month, day, hour, min, sec, microsec)."),
    ALMARIND_FN(py_tropical_longitude, "py_tropical_longitude(jd, planet_id)\n--\n\n"),
    ALMARIND_FN(py_sidereal_longitude, "py_sidereal_longitude(jd, planet_id)\n--\n\n"),
    ALMARIND_FN(py_ayanamsa, "py_ayanamsa(jd)\n--\n\n"),
    ALMARIND_FN(py_planet_speed, "py_planet_speed(jd, planet_id)\n--\n\n"),
    ALMARIND_FN(py_sunrise_jd, "py_sunrise_jd(jd_start, lat, lng, alt)\n--\n\n"
                               "Compute sunrise JD. `jd_start` = local midnight JD."),
    ALMARIND_FN(py_sunset_jd, "py_sunset_jd(jd_noon, lat, lng, alt)\n--\n\n"
                              "Compute sunset JD. `jd_noon` = local noon JD."),
    ALMARIND_FN(py_compute_sun_data, "py_compute_sun_data(year, month, day, lat, lng, alt, utc_offset_seconds)\n--\n\n"
                                     "Compute sun data: {sunrise_jd, sunset_jd, day_duration_hours}."),
    ALMARIND_FN(py_compute_almarind,
                "py_compute_almarind(year, month, day, lat, lng, alt, utc_offset_seconds, weekday)\n--\n\n"
                "Compute complete Almarind. Returns a dict with all 5 elements.\n\n"
                "`weekday`: 0=Sunday, 6=Saturday (Hindu convention).\n"
                "`utc_offset_seconds`: timezone offset (e.g. 19800 for IST)."),
    ALMARIND_FN(py_compute_muhurat, "py_compute_muhurat(weekday, sunrise_jd, day_duration_hours)\n--\n\n"
                                    "Compute muhurat windows (Rahu Kalam, Yama Gandam, Gulika, Abhijit).\n"
                                    "Returns a dict with all 4 windows.\n\n"
                                    "Yama Gandam from the almanac's own weekday table (on Friday and Saturday it\n"
                                    "coincides with Gulika); day_windows gives the published table."),
    ALMARIND_FN(py_compute_choghadiya,
                "py_compute_choghadiya(weekday, sunrise_jd, sunset_jd, day_duration_hours)\n--\n\n"
                "Compute Choghadiya windows (8 day + 8 night = 16 total).\nReturns a list of dicts.\n\n"
                "The night walks the day's order from the almanac's own first period; choghadiya\n"
                "gives the published night table."),
    ALMARIND_FN(py_compute_sankrantis, "py_compute_sankrantis(year)\n--\n\n"
                                       "Compute all 12 Sankrantis for a year. Returns list of dicts."),
    ALMARIND_FN(py_compute_lunar_months, "py_compute_lunar_months(year, system=\"amant\")\n--\n\n"
                                         "Compute lunar months for a year. `system`: \"amant\" or \"purnimant\"."),
    ALMARIND_FN(py_compute_festivals,
                "py_compute_festivals(festival_defs, year, lat, lng, alt, utc_offset, calendar_system=None)\n--\n\n"
                "Compute festival dates from definitions (passed as list of dicts from YAML).\n"
                "Each dict: {id, name, rule, lunar_month, tithi, sankranti_index}."),
    ALMARIND_FN(py_compute_ekadashis,
                "py_compute_ekadashis(ekadashi_defs, year, lat, lng, alt, utc_offset)\n--\n\n"
                "Compute Ekadashis from definitions (passed as list of dicts from YAML).\n"
                "Each dict: {month, shukla_name, krishna_name}."),
    ALMARIND_FN(py_compute_vrat_dates, "py_compute_vrat_dates(year, lat, lng, alt, utc_offset)\n--\n\n"
                                       "Compute Vrat (fasting) dates for a year."),
    ALMARIND_FN(py_compute_batch_year, "py_compute_batch_year(year, lat, lng, alt, utc_offset)\n--\n\n"
                                       "Compute almarind for every day of a year. Returns list of dicts."),
    ALMARIND_FN(py_compute_batch_range,
                "py_compute_batch_range(start_year, start_month, start_day, end_year, end_month, end_day, lat, "
                "lng, alt, utc_offset)\n--\n\nCompute almarind for a date range. Returns list of dicts."),
    ALMARIND_FN(py_era_year, "py_era_year(gregorian_year, offset, new_year_passed)\n--\n\n"
                             "Compute era year from Gregorian year + offset."),
    ALMARIND_FN(py_jovian_cycle_index, "py_jovian_cycle_index(gregorian_year, epoch_year)\n--\n\n"
                                       "Compute 60-year Jovian cycle index (0-59)."),
    ALMARIND_FN(py_compute_shraddha,
                "py_compute_shraddha(death_year, death_month, death_day, target_year, lat, lng, alt, utc_offset)"
                "\n--\n\nCompute Shraddha (death anniversary) date."),
    ALMARIND_FN(py_compute_shraddha_timeline,
                "py_compute_shraddha_timeline(death_year, death_month, death_day, lat, lng, alt, utc_offset, "
                "monthly_count, annual_years, pitru_paksha_years)\n--\n\n"
                "Compute complete Shraddha timeline (monthly, annual, pitru paksha) in one call."),
    ALMARIND_FN(day_windows, "day_windows(weekday, sunrise_jd, day_duration_hours)\n--\n\n" DAY_WINDOWS_DOC),
    ALMARIND_FN(choghadiya, "choghadiya(weekday, sunrise_jd, sunset_jd, day_duration_hours)\n--\n\n" CHOGHADIYA_DOC),
    ALMARIND_FN(moon_day, "moon_day(year, month, day, lat, lng, alt, utc_offset_seconds)\n--\n\n"
                          "Moonrise and moonset of the local date (centre of the disc, no refraction; None when\n"
                          "there is none before the next local midnight) and the Moon's sidereal rasi at sunrise."),
    ALMARIND_FN(sun_sign, "sun_sign(year, month, day, lat, lng, alt, utc_offset_seconds)\n--\n\n"
                          "The Sun's sidereal rasi at sunrise, the ayana and the ritu of the local date."),
    ALMARIND_FN(samvat, "samvat(year, month, day, lat, lng, alt, utc_offset_seconds)\n--\n\n"
                        "Vikram samvat and Shaka years (Chaitradi) and the samvatsara of the local date."),
    ALMARIND_FN(solar_date, "solar_date(calendar, year, month, day, lat, lng, alt, utc_offset_seconds)\n--\n\n"
                            "The Tamil, Malayalam or Bengali solar date of the local date."),
    ALMARIND_FN(day_periods, "day_periods(year, month, day, lat, lng, alt, utc_offset_seconds)\n--\n\n"
                             "Brahma muhurta, durmuhurtam, varjyam, amrit kalam, pradosha and the 24 horas."),
    ALMARIND_FN(eclipses, "eclipses(year, lat, lng, alt)\n--\n\n"
                          "The solar and lunar eclipses of a year, their visibility at the place and the sutak."),
    ALMARIND_FN(day_extras, "day_extras(start_year, start_month, start_day, end_year, end_month, end_day, lat, lng, "
                            "alt, utc_offset_seconds)\n--\n\n"
                            "Every day extra for each day of a date range, in one call."),
};

#undef ALMARIND_FN
#undef DAY_WINDOWS_DOC
#undef CHOGHADIYA_DOC

struct Constant {
    const char* name;
    long value;
};
constexpr Constant g_constants[] = {
    {"PLANET_SUN", 0},     {"PLANET_MOON", 1},    {"PLANET_MERCURY", 2}, {"PLANET_VENUS", 3}, {"PLANET_MARS", 4},
    {"PLANET_JUPITER", 5}, {"PLANET_SATURN", 6}, {"PLANET_RAHU", 10},   {"PLANET_KETU", -1},
};

PyModuleDef g_module_def = {PyModuleDef_HEAD_INIT, "_core", "", 0, nullptr, nullptr, nullptr, nullptr, nullptr};

PyObject* g_module = nullptr;  // the one module object of the process

// Appends the name to __all__ (created on first use), then sets the attribute.
void add(PyObject* module, const char* name, Ref value) {
    PyObject* dict = PyModule_GetDict(module);
    PyObject* all = PyDict_GetItemString(dict, "__all__");
    if (all == nullptr) {
        Ref fresh = Ref::steal(PyList_New(0));
        if (PyDict_SetItemString(dict, "__all__", fresh.get()) < 0) raise_current();
        all = fresh.get();
    }
    Ref n = Ref::steal(PyUnicode_FromString(name));
    if (PyList_Append(all, n.get()) < 0) raise_current();
    if (PyObject_SetAttr(module, n.get(), value.get()) < 0) raise_current();
}

Ref create_module() {
    Ref module = Ref::steal(PyModule_Create2(&g_module_def, PYTHON_API_VERSION));
    Ref module_name = Ref::steal(PyModule_GetNameObject(module.get()));
    for (PyMethodDef& def : g_functions) {
        add(module.get(), def.ml_name, Ref::steal(PyCMethod_New(&def, module.get(), module_name.get(), nullptr)));
    }
    for (const Constant& c : g_constants) add(module.get(), c.name, Ref::steal(PyLong_FromLong(c.value)));
    // The exception class is reachable for callers who catch it by name; it is not part of __all__.
    PyObject* panic = panic_type();
    if (panic == nullptr) raise_current();
    if (PyModule_AddObjectRef(module.get(), "PanicException", panic) < 0) raise_current();
    record_main_thread();
#ifdef Py_GIL_DISABLED
    // The engine shares no mutable state, but the boundary reads callers' lists and dictionaries
    // through borrowed references: a free-threaded interpreter keeps its lock for this module.
    if (PyUnstable_Module_SetGIL(module.get(), Py_MOD_GIL_USED) < 0) raise_current();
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
