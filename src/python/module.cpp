// almarind._core: the table that describes each function once, the wrappers and registration
// rows derived from it, and the module's initialisation.

#include <cassert>
#include <cstddef>
#include <iterator>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>

#include "boundary.hpp"

namespace almarind::py {

namespace {

// ---- the functions, each described once -------------------------------------------------------
// Name, parameters (with the defaults of the optional ones), docstring and body: the wrapper's
// argument matching, the registration row and the docstring with its text signature
// ("name(a, b=None)\n--\n\n" + doc, what inspect.signature reads) all come from this table.

using Body = Ref (*)(const Args&);

struct Function {
    Signature signature;
    const char* doc;  // "" for none (__doc__ is None)
    Body body;
    bool takes_no_arguments = false;  // METH_NOARGS: Python's own "takes no arguments" errors
    bool hidden = false;              // a private helper of the package: not declared in the stub
};

template <std::size_t N>
constexpr Function fn(const char* name, const Param (&params)[N], const char* doc, Body body) {
    static_assert(N <= kMaxParams, "Args holds at most kMaxParams arguments");
    return {signature(name, params), doc, body};
}

constexpr Param p_init[] = {{"ephe_path", "None"}};
constexpr Param p_datetime_to_jd[] = {{"year"}, {"month"}, {"day"}, {"hour"}, {"min"}, {"sec"}};
constexpr Param p_jd[] = {{"jd"}};
constexpr Param p_jd_planet[] = {{"jd"}, {"planet_id"}};
constexpr Param p_sunrise[] = {{"jd_start"}, {"lat"}, {"lng"}, {"alt"}};
constexpr Param p_sunset[] = {{"jd_noon"}, {"lat"}, {"lng"}, {"alt"}};
constexpr Param p_date_place[] = {{"year"}, {"month"}, {"day"}, {"lat"}, {"lng"}, {"alt"}, {"utc_offset_seconds"}};
constexpr Param p_almarind[] = {{"year"},   {"month"}, {"day"}, {"lat"}, {"lng"}, {"alt"}, {"utc_offset_seconds"},
                                {"weekday"}};
constexpr Param p_muhurat[] = {{"weekday"}, {"sunrise_jd"}, {"day_duration_hours"}};
constexpr Param p_choghadiya[] = {{"weekday"}, {"sunrise_jd"}, {"sunset_jd"}, {"day_duration_hours"}};
constexpr Param p_year[] = {{"year"}};
constexpr Param p_lunar_months[] = {{"year"}, {"system", "\"amant\""}};
constexpr Param p_festivals[] = {{"festival_defs"},          {"year"}, {"lat"}, {"lng"}, {"alt"}, {"utc_offset"},
                                 {"calendar_system", "None"}};
constexpr Param p_ekadashis[] = {{"ekadashi_defs"}, {"year"}, {"lat"}, {"lng"}, {"alt"}, {"utc_offset"}};
constexpr Param p_year_place[] = {{"year"}, {"lat"}, {"lng"}, {"alt"}, {"utc_offset"}};
constexpr Param p_batch_range[] = {{"start_year"}, {"start_month"}, {"start_day"}, {"end_year"}, {"end_month"},
                                   {"end_day"},    {"lat"},         {"lng"},       {"alt"},      {"utc_offset"}};
constexpr Param p_era_year[] = {{"gregorian_year"}, {"offset"}, {"new_year_passed"}};
constexpr Param p_jovian[] = {{"gregorian_year"}, {"epoch_year"}};
constexpr Param p_shraddha[] = {{"death_year"}, {"death_month"}, {"death_day"}, {"target_year"},
                                {"lat"},        {"lng"},         {"alt"},       {"utc_offset"}};
constexpr Param p_timeline[] = {
    {"death_year"}, {"death_month"}, {"death_day"},     {"lat"},          {"lng"},
    {"alt"},        {"utc_offset"},  {"monthly_count"}, {"annual_years"}, {"pitru_paksha_years"}};
// The newer entry points that read sidereal positions take the ayanamsa by name.
constexpr Param p_date_place_sidereal[] = {
    {"year"}, {"month"}, {"day"}, {"lat"}, {"lng"}, {"alt"}, {"utc_offset_seconds"}, {"ayanamsa", "\"lahiri\""}};
constexpr Param p_moon_day[] = {{"year"},
                                {"month"},
                                {"day"},
                                {"lat"},
                                {"lng"},
                                {"alt"},
                                {"utc_offset_seconds"},
                                {"ayanamsa", "\"lahiri\""},
                                {"rising", "\"visible\""}};
constexpr Param p_solar_date[] = {{"calendar"},
                                  {"year"},
                                  {"month"},
                                  {"day"},
                                  {"lat"},
                                  {"lng"},
                                  {"alt"},
                                  {"utc_offset_seconds"},
                                  {"ayanamsa", "\"lahiri\""}};
constexpr Param p_day_extras[] = {{"start_year"},
                                  {"start_month"},
                                  {"start_day"},
                                  {"end_year"},
                                  {"end_month"},
                                  {"end_day"},
                                  {"lat"},
                                  {"lng"},
                                  {"alt"},
                                  {"utc_offset_seconds"},
                                  {"ayanamsa", "\"lahiri\""}};
constexpr Param p_days[] = {
    {"start_year"}, {"start_month"}, {"start_day"}, {"end_year"},    {"end_month"},       {"end_day"},
    {"lat"},        {"lng"},         {"alt"},       {"transitions"}, {"extras", "False"}, {"ayanamsa", "\"lahiri\""}};
constexpr Param p_eclipses[] = {{"year"}, {"lat"}, {"lng"}, {"alt"}};
constexpr Param p_zone_festivals[] = {{"festival_defs"},          {"year"}, {"lat"}, {"lng"}, {"alt"}, {"transitions"},
                                      {"calendar_system", "None"}};
constexpr Param p_zone_ekadashis[] = {{"ekadashi_defs"}, {"year"}, {"lat"}, {"lng"}, {"alt"}, {"transitions"}};
constexpr Param p_parana[] = {{"fast_year"}, {"fast_month"}, {"fast_day"}, {"ekadashi"},   {"vaishnava"},
                              {"lat"},       {"lng"},        {"alt"},      {"transitions"}};
constexpr Param p_ekadashi_fasts[] = {{"year"}, {"month"}, {"day"}, {"ekadashi"},
                                      {"lat"},  {"lng"},   {"alt"}, {"transitions"}};
constexpr Param p_zone_year[] = {{"year"}, {"lat"}, {"lng"}, {"alt"}, {"transitions"}};
constexpr Param p_zone_shraddha[] = {{"death_year"}, {"death_month"}, {"death_day"}, {"target_year"},
                                     {"lat"},        {"lng"},         {"alt"},       {"transitions"}};
constexpr Param p_zone_timeline[] = {
    {"death_year"}, {"death_month"}, {"death_day"},     {"lat"},          {"lng"},
    {"alt"},        {"transitions"}, {"monthly_count"}, {"annual_years"}, {"pitru_paksha_years"}};
constexpr Param p_zone_date[] = {{"year"}, {"month"}, {"day"}, {"lat"}, {"lng"}, {"alt"}, {"transitions"}};
constexpr Param p_day_columns[] = {{"lat"},   {"lng"},        {"alt"},    {"first_ordinal"},
                                   {"count"}, {"zone_table"}, {"groups"}, {"observances", "None"}};

template <std::size_t N>
constexpr Function hidden(const char* name, const Param (&params)[N], const char* doc, Body body) {
    Function f = fn(name, params, doc, body);
    f.hidden = true;
    return f;
}

constexpr Param p_result_types[] = {{"classes"}, {"weekday_names"}, {"qualities"}, {"fallback"}, {"jsonable"}};
constexpr Param p_record_dict[] = {{"record"}};
constexpr Param p_typed_days[] = {{"start_year"}, {"start_month"}, {"start_day"}, {"end_year"}, {"end_month"},
                                  {"end_day"},    {"lat"},         {"lng"},       {"alt"},      {"transitions"},
                                  {"extras"},     {"ayanamsa"},    {"tzinfo"},    {"place"},    {"until_jd"}};

// Registration order is this table's order. The first kSpecifiedCount entries are the almanac's
// published functions, listed in __all__ in this order; the package's own entry points follow them,
// reachable as attributes for the package's Python layer but not listed.
constexpr Function g_functions[] = {
    fn("py_init", p_init, "", py_init_body),
    Function{{"py_close", nullptr, 0}, "", py_close_body, true},
    fn("py_datetime_to_jd", p_datetime_to_jd, "Convert (year, month, day, hour, min, sec) to Julian Day.",
       py_datetime_to_jd_body),
    fn("py_jd_to_datetime", p_jd, "Convert Julian Day to (year, month, day, hour, min, sec, microsec).",
       py_jd_to_datetime_body),
    fn("py_tropical_longitude", p_jd_planet, "", py_tropical_longitude_body),
    fn("py_sidereal_longitude", p_jd_planet, "", py_sidereal_longitude_body),
    fn("py_ayanamsa", p_jd, "", py_ayanamsa_body),
    fn("py_planet_speed", p_jd_planet, "", py_planet_speed_body),
    fn("py_sunrise_jd", p_sunrise, "Compute sunrise JD. `jd_start` = local midnight JD.", py_sunrise_jd_body),
    fn("py_sunset_jd", p_sunset, "Compute sunset JD. `jd_noon` = local noon JD.", py_sunset_jd_body),
    fn("py_compute_sun_data", p_date_place, "Compute sun data: {sunrise_jd, sunset_jd, day_duration_hours}.",
       py_compute_sun_data_body),
    fn("py_compute_almarind", p_almarind,
       "Compute complete Almarind. Returns a dict with all 5 elements.\n\n"
       "`weekday`: 0=Sunday, 6=Saturday (Hindu convention).\n"
       "`utc_offset_seconds`: timezone offset (e.g. 19800 for IST).",
       py_compute_almarind_body),
    fn("py_compute_muhurat", p_muhurat,
       "Compute muhurat windows (Rahu Kalam, Yama Gandam, Gulika, Abhijit).\n"
       "Returns a dict with all 4 windows.\n\n"
       "Yama Gandam from the almanac's own weekday table (on Friday and Saturday it\n"
       "coincides with Gulika); day_windows gives the published table.",
       py_compute_muhurat_body),
    fn("py_compute_choghadiya", p_choghadiya,
       "Compute Choghadiya windows (8 day + 8 night = 16 total).\nReturns a list of dicts.\n\n"
       "The night walks the day's order from the almanac's own first period; choghadiya\n"
       "gives the published night table.",
       py_compute_choghadiya_body),
    fn("py_compute_sankrantis", p_year, "Compute all 12 Sankrantis for a year. Returns list of dicts.",
       py_compute_sankrantis_body),
    fn("py_compute_lunar_months", p_lunar_months,
       "Compute lunar months for a year. `system`: \"amant\" or \"purnimant\".", py_compute_lunar_months_body),
    fn("py_compute_festivals", p_festivals,
       "Compute festival dates from definitions (passed as list of dicts from YAML).\n"
       "Each dict: {id, name, rule, lunar_month, tithi, sankranti_index}.",
       py_compute_festivals_body),
    fn("py_compute_ekadashis", p_ekadashis,
       "Compute Ekadashis from definitions (passed as list of dicts from YAML).\n"
       "Each dict: {month, shukla_name, krishna_name}.",
       py_compute_ekadashis_body),
    fn("py_compute_vrat_dates", p_year_place, "Compute Vrat (fasting) dates for a year.", py_compute_vrat_dates_body),
    fn("py_compute_batch_year", p_year_place, "Compute almarind for every day of a year. Returns list of dicts.",
       py_compute_batch_year_body),
    fn("py_compute_batch_range", p_batch_range, "Compute almarind for a date range. Returns list of dicts.",
       py_compute_batch_range_body),
    fn("py_era_year", p_era_year, "Compute era year from Gregorian year + offset.", py_era_year_body),
    fn("py_jovian_cycle_index", p_jovian, "Compute 60-year Jovian cycle index (0-59).", py_jovian_cycle_index_body),
    fn("py_compute_shraddha", p_shraddha, "Compute Shraddha (death anniversary) date.", py_compute_shraddha_body),
    fn("py_compute_shraddha_timeline", p_timeline,
       "Compute complete Shraddha timeline (monthly, annual, pitru paksha) in one call.",
       py_compute_shraddha_timeline_body),
    fn("day_windows", p_muhurat,
       "Rahu Kalam, Yama Gandam, Gulika Kalam and Abhijit Muhurat of a day, as printed almanacs give\n"
       "them: Yama Gandam in the eighths 5, 4, 3, 2, 1, 7, 6 of the daytime from Sunday to Saturday.\n"
       "Same keys as py_compute_muhurat.",
       day_windows_body),
    fn("choghadiya", p_choghadiya,
       "The 8 day and 8 night choghadiya periods as printed almanacs give them: the night starts\n"
       "Sunday..Saturday with Shubh, Char, Kaal, Udveg, Amrit, Rog, Labh and each next period is five\n"
       "names on in the day's order (Shubh, Amrit, Char, ...). Same form as py_compute_choghadiya.",
       choghadiya_body),
    fn("moon_day", p_moon_day,
       "Moonrise and moonset of the local date (None when there is none before the next local\n"
       "midnight) and the Moon's sidereal rasi at sunrise. `rising`: \"visible\" (the upper limb with\n"
       "standard refraction, as almanacs print them) or \"centre\" (the centre of the disc on the\n"
       "geometric horizon, no refraction).",
       moon_day_body),
    fn("sun_sign", p_date_place_sidereal,
       "The Sun's sidereal rasi at sunrise, the ayana and the ritu of the local date.", sun_sign_body),
    fn("samvat", p_date_place_sidereal,
       "Vikram samvat and Shaka years (Chaitradi) and the samvatsara of the local date.", samvat_body),
    fn("solar_date", p_solar_date, "The Tamil, Malayalam, Bengali or Odia solar date of the local date.",
       solar_date_body),
    fn("day_periods", p_date_place_sidereal,
       "Brahma muhurta, durmuhurtam, varjyam, amrit kalam, pradosha and the 24 horas.", day_periods_body),
    fn("eclipses", p_eclipses, "The solar and lunar eclipses of a year, their visibility at the place and the sutak.",
       eclipses_body),
    fn("day_extras", p_day_extras,
       "Every day extra for each day of a date range, in one call.\n\n"
       "`ayanamsa` (here and in moon_day, sun_sign, samvat, solar_date, day_periods): \"lahiri\",\n"
       "\"raman\", \"krishnamurti\", \"true_chitra\", \"pushya\" or \"fagan_bradley\", for this call alone.",
       day_extras_body),
    fn("festivals", p_zone_festivals,
       "py_compute_festivals under a zone's civil time: `transitions` a list of (utc_jd, offset_seconds)\n"
       "pairs in increasing utc_jd (almarind.zones.transitions), the first offset applying before its\n"
       "instant too. Local midnights, dates and the clock times of the reasoning follow the offset in\n"
       "force at each instant; a one-pair table gives py_compute_festivals' result at that offset.",
       festivals_body),
    fn("ekadashis", p_zone_ekadashis, "py_compute_ekadashis under a zone table (see festivals).", ekadashis_body),
    fn("parana", p_parana,
       "The window on the day after the fast on the local date fast_year-fast_month-fast_day in which an\n"
       "ekadashi fast (tithi `ekadashi`, 11 or 26) is broken, by the Vaishnava or the Smartha rule, under a\n"
       "zone table (see festivals): {start_jd, end_jd, rule}, or None where that day has no sunrise or\n"
       "sunset or no window.",
       parana_body),
    fn("ekadashi_fasts", p_ekadashi_fasts,
       "The Smartha and Vaishnava fasts of the ekadashi (tithi `ekadashi`, 11 or 26) whose first candidate\n"
       "day is the local date year-month-day (as ekadashis() places them), under a zone table (see\n"
       "festivals): {smartha_year, smartha_month, smartha_day, vaishnava_year, vaishnava_month,\n"
       "vaishnava_day, rule}, or None where the date has no sunrise.",
       ekadashi_fasts_body),
    fn("vrats", p_zone_year, "py_compute_vrat_dates under a zone table (see festivals).", vrats_body),
    fn("shraddha", p_zone_shraddha, "py_compute_shraddha under a zone table (see festivals).", shraddha_body),
    fn("shraddha_timeline", p_zone_timeline, "py_compute_shraddha_timeline under a zone table (see festivals).",
       shraddha_timeline_body),
    fn("sun_data", p_zone_date, "py_compute_sun_data under a zone table (see festivals).", sun_data_body),
    fn("days", p_days,
       "Each day of a date range under a zone's (utc_jd, offset_seconds) table: its sunrises, the limbs\n"
       "at sunrise, every span of each limb up to the next sunrise, the published windows and choghadiya.\n"
       "With `extras`, each day also holds under \"extras\" its day_extras record, computed at the fixed\n"
       "offset of the date's local midnight. Everything sidereal follows `ayanamsa` (see day_extras).",
       days_body),
    fn("day_columns", p_day_columns,
       "The column buffers of `count` dates from the ordinal `first_ordinal` at a place under the civil time\n"
       "`zone_table` ((jd, offset_seconds) pairs), for the `groups` asked: 1 sun, 2 limbs, 4 limb ends,\n"
       "8 lunar month. Each value is bytes in native order (a validity bitmap or None for *_valid).\n"
       "`observances`: (year, festival_defs, ekadashi_defs) tuples, answered in the same call under the same\n"
       "civil time as festivals() and ekadashis() answer them, under the key \"observances\" as a list of\n"
       "(festivals, ekadashis) pairs.",
       day_columns_body),
    Function{{"name_tables", nullptr, 0},
             "The names behind day_columns' codes: {table: names}, entry number - 1 of each (tithi, nakshatra,\n"
             "yoga, karana; lunar_month with \"Unknown\" last, for month number 0; paksha).",
             name_tables_body,
             true},
    hidden("_result_types", p_result_types,
           "Registers almarind.results' Sun, Limb, Window, Choghadiya and Day (their slots checked), the weekday\n"
           "names, the choghadiya qualities, the fallback (utc_micros, tzinfo) -> datetime and the JSON form of\n"
           "other values (results._jsonable); once per process.",
           result_types_body),
    hidden("_shraddha_anniversaries", p_zone_shraddha,
           "Every shraddha (death anniversary) that falls in the target year under a zone table, in date\n"
           "order: none, one or two (after an adhika year the month of the death can begin in January and\n"
           "again in December); each as shraddha gives the year's one.",
           shraddha_anniversaries_body),
    hidden("_typed_days", p_typed_days,
           "days() as the package's typed Day records, every instant an aware datetime in `tzinfo` (the zone of\n"
           "`transitions`, which holds up to `until_jd`); with `extras`, (days, raw day_extras records).",
           typed_days_body),
    hidden("_record_dict", p_record_dict,
           "A registered record's to_dict() (see almarind.results): its fields in order, JSON-ready.",
           record_dict_body),
};
constexpr std::size_t kFunctionCount = std::size(g_functions);
constexpr std::size_t kSpecifiedCount = 25;
static_assert(kSpecifiedCount <= kFunctionCount);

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
template <std::size_t I>
PyObject* call(PyObject*, PyObject* const* args, Py_ssize_t nargsf, PyObject* kwnames) {
    constexpr const Function& f = g_functions[I];
    return guarded([&] { return f.body(Args(f.signature, args, nargsf, kwnames)); });
}

template <std::size_t I>
PyObject* call_without_arguments(PyObject*, PyObject*) {
    constexpr const Function& f = g_functions[I];
    return guarded([&] { return f.body(Args(f.signature, nullptr, 0, nullptr)); });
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
