// almarind._core: registration, the wrappers and the result dictionaries.
//
// Each wrapper matches its arguments against its parameter table, converts them in parameter
// order, calls one engine function and turns the returned records into dictionaries with the
// fixed key order. All failures leave through one exit (`guarded`). Engine work that can take
// more than a few microseconds runs `unlocked`: without the interpreter lock, answering Ctrl-C.

#include <cassert>
#include <cmath>
#include <cstdio>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>

#include "almarind.hpp"
#include "batch.hpp"
#include "convert.hpp"
#include "day_extras.hpp"
#include "day_periods.hpp"
#include "eclipse.hpp"
#include "ephemeris.hpp"
#include "era.hpp"
#include "festival.hpp"
#include "lunar_month.hpp"
#include "moon.hpp"
#include "muhurat.hpp"
#include "names.hpp"
#include "samvat.hpp"
#include "sankranti.hpp"
#include "shraddha.hpp"
#include "solar_calendar.hpp"
#include "sun.hpp"

namespace almarind::py {
namespace {

// The one place where engine exceptions become Python exceptions.
template <class Body>
PyObject* guarded(Body&& body) {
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

#define ALMARIND_WRAPPER(fn)                                                                        \
    PyObject* fn(PyObject*, PyObject* const* args, Py_ssize_t nargsf, PyObject* kwnames) {        \
        return guarded([&] { return fn##_body(Args(fn##_sig, args, nargsf, kwnames)); });         \
    }

// ---- result dictionaries ----------------------------------------------------------------------

Ref sun_dict(const SunData& s) {
    return Dict()
        .set("sunrise_jd", s.sunrise_jd)
        .set("sunset_jd", s.sunset_jd)
        .set("day_duration_hours", s.day_duration_hours)
        .release();
}

Ref vara_dict(const VaraLimb& v) {
    return Dict().set("number", v.number).set("name", v.name).set("english", v.english).release();
}

Ref five_limbs_dict(const FiveLimbs& f) {
    const auto& t = f.tithi;
    const auto& n = f.nakshatra;
    return Dict()
        .set("sun", sun_dict(f.sun))
        .set("vara", vara_dict(f.vara))
        .set("tithi", Dict()
                          .set("number", t.number)
                          .set("name", t.label)
                          .set("paksha", t.paksha)
                          .set("start_jd", t.start_jd)
                          .set("end_jd", t.end_jd)
                          .release())
        .set("nakshatra", Dict()
                              .set("number", n.number)
                              .set("name", n.name)
                              .set("pada", n.pada)
                              .set("lord", n.lord)
                              .set("start_jd", n.start_jd)
                              .set("end_jd", n.end_jd)
                              .release())
        .set("yoga", Dict()
                         .set("number", f.yoga.number)
                         .set("name", f.yoga.name)
                         .set("start_jd", f.yoga.start_jd)
                         .set("end_jd", f.yoga.end_jd)
                         .release())
        .set("karana", Dict()
                           .set("number", f.karana.number)
                           .set("name", f.karana.name)
                           .set("start_jd", f.karana.start_jd)
                           .set("end_jd", f.karana.end_jd)
                           .release())
        .release();
}

// The compact day of a batch: no start or end moments.
Ref batch_day_dict(const BatchDayResult& r) {
    const FiveLimbs& f = r.limbs;
    return Dict()
        .set("year", r.year)
        .set("month", r.month)
        .set("day", r.day)
        .set("sun", sun_dict(f.sun))
        .set("vara", vara_dict(f.vara))
        .set("tithi",
             Dict().set("number", f.tithi.number).set("name", f.tithi.label).set("paksha", f.tithi.paksha).release())
        .set("nakshatra", Dict()
                              .set("number", f.nakshatra.number)
                              .set("name", f.nakshatra.name)
                              .set("pada", f.nakshatra.pada)
                              .set("lord", f.nakshatra.lord)
                              .release())
        .set("yoga", Dict().set("number", f.yoga.number).set("name", f.yoga.name).release())
        .set("karana", Dict().set("number", f.karana.number).set("name", f.karana.name).release())
        .release();
}

Ref window_to_dict(const TimeWindow& w) {
    return Dict()
        .set("name", w.name)
        .set("start_jd", w.start_jd)
        .set("end_jd", w.end_jd)
        .set("is_auspicious", w.is_auspicious)
        .release();
}

Ref sankranti_dict(const SankrantiEvent& s) {
    const CivilDate ut = revjul_date(s.jd);
    return Dict()
        .set("index", s.index)
        .set("name", s.name)
        .set("rashi", s.rashi)
        .set("target_longitude", s.target_longitude)
        .set("jd", s.jd)
        .set("year", ut.year)
        .set("month", ut.month)
        .set("day", ut.day)
        .release();
}

Ref lunar_month_dict(const LunarMonth& m) {
    return Dict()
        .set("number", m.number)
        .set("name", m.name)
        .set("is_adhik", m.is_adhik)
        .set("is_kshaya", m.is_kshaya)
        .set("start_jd", m.start_jd)
        .set("end_jd", m.end_jd)
        .release();
}

Ref festival_dict(const FestivalOccurrence& o) {
    Ref alternate = none();
    if (o.alternate) {
        const FestivalAlternate& a = *o.alternate;
        alternate = Dict()
                        .set("year", a.year)
                        .set("month", a.month)
                        .set("day", a.day)
                        .set("sunrise_jd", a.sunrise_jd)
                        .set("priority", a.priority)
                        .set("reasoning", a.reasoning)
                        .release();
    }
    return Dict()
        .set("festival_id", o.festival_id)
        .set("festival_name", o.festival_name)
        .set("year", o.year)
        .set("month", o.month)
        .set("day", o.day)
        .set("sunrise_jd", o.sunrise_jd)
        .set("tithi_at_sunrise", o.tithi_at_sunrise)
        .set("lunar_month_name", o.lunar_month_name)
        .set("is_adhik_month", o.is_adhik_month)
        .set("reasoning", o.reasoning)
        .set("priority_applied", o.priority_applied)
        .set("kaala_applied", o.kaala_applied)
        .set("alternate", std::move(alternate))
        .release();
}

Ref ekadashi_dict(const EkadashiOccurrence& e) {
    return Dict()
        .set("name", e.name)
        .set("lunar_month", e.lunar_month)
        .set("lunar_month_name", e.lunar_month_name)
        .set("paksha", e.paksha)
        .set("smartha_year", e.smartha_year)
        .set("smartha_month", e.smartha_month)
        .set("smartha_day", e.smartha_day)
        .set("smartha_sunrise_jd", e.smartha_sunrise_jd)
        .set("vaishnava_year", e.vaishnava_year)
        .set("vaishnava_month", e.vaishnava_month)
        .set("vaishnava_day", e.vaishnava_day)
        .set("vaishnava_sunrise_jd", e.vaishnava_sunrise_jd)
        .set("reasoning", e.reasoning)
        .release();
}

Ref vrat_dict(const VratOccurrence& v) {
    return Dict()
        .set("vrat_type", v.vrat_type)
        .set("name", v.name)
        .set("year", v.year)
        .set("month", v.month)
        .set("day", v.day)
        .set("sunrise_jd", v.sunrise_jd)
        .set("lunar_month_name", v.lunar_month_name)
        .set("paksha", v.paksha)
        .release();
}

Ref tithi_occurrence_dict(const TithiOccurrence& o) {
    return Dict()
        .set("date", format_date(o.year, o.month, o.day))
        .set("tithi_name", o.tithi_name)
        .set("tithi_number", o.tithi_number)
        .set("paksha", o.paksha)
        .set("nakshatra_name", o.nakshatra_name)
        .set("masa", o.masa)
        .set("vara", o.vara)
        .release();
}

// ---- definition readers -----------------------------------------------------------------------

std::vector<FestivalDef> read_festival_defs(PyObject* list) {
    std::vector<FestivalDef> defs;
    defs.reserve(static_cast<std::size_t>(PyList_GET_SIZE(list)));
    // The list may shrink while it is read (a key's comparison can run Python code).
    for (Py_ssize_t i = 0; i < PyList_GET_SIZE(list); ++i) {
        Ref item = Ref::borrow(PyList_GET_ITEM(list, i));
        PyObject* d = as_dict(item.get());
        FestivalDef def;
        def.id = extract_str(d, "id");
        def.name = extract_str(d, "name");
        def.rule = extract_str(d, "rule");
        def.lunar_month = extract_u32_or(d, "lunar_month");
        def.lunar_month_given = passed_over_u32(d, "lunar_month");
        def.tithi = extract_u32_or(d, "tithi");
        def.sankranti_index = extract_opt_u32(d, "sankranti_index");
        def.nakshatra = extract_opt_u32(d, "nakshatra");
        if (auto label = extract_opt_str(d, "priority")) def.priority = Priority::from_label(*label);
        if (auto label = extract_opt_str(d, "kaala")) def.kaala = Kaala::from_label(*label);
        if (auto label = extract_opt_str(d, "adhika_maasa")) def.adhika_maasa = AdhikaMaasa::from_label(*label);
        defs.push_back(std::move(def));
    }
    return defs;
}

std::vector<EkadashiDef> read_ekadashi_defs(PyObject* list) {
    std::vector<EkadashiDef> defs;
    defs.reserve(static_cast<std::size_t>(PyList_GET_SIZE(list)));
    for (Py_ssize_t i = 0; i < PyList_GET_SIZE(list); ++i) {
        Ref item = Ref::borrow(PyList_GET_ITEM(list, i));
        PyObject* d = as_dict(item.get());
        EkadashiDef def;
        def.month = as_u32(require_item(d, "month"));
        def.shukla_name = extract_str(d, "shukla_name");
        def.krishna_name = extract_str(d, "krishna_name");
        defs.push_back(std::move(def));
    }
    return defs;
}

// ---- argument validation: one helper per kind of argument -----------------------------------
// Each converts the argument, then throws InvalidValue (ValueError) naming it and the value.

// A Julian Day handed to the ephemeris: finite and within the range it covers.
double jd_arg(const Args& a, std::size_t i) {
    const double jd = a.f64(i);
    require_covered_jd(jd, a.name(i));
    return jd;
}

// A Julian Day turned into a civil date: one whose year fits the 32-bit year of the result
// (from the first day of year -2147483647 to the noon of the last day of year 2147483647).
double civil_jd_arg(const Args& a, std::size_t i) {
    constexpr std::int32_t kMaxYear = std::numeric_limits<std::int32_t>::max();
    static const double lo = julday(-kMaxYear, 1, 1, 0.0);
    static const double hi = julday(kMaxYear, 12, 31, 12.0);
    const double jd = a.f64(i);
    if (!(jd >= lo && jd <= hi)) {
        throw InvalidValue(std::string(a.name(i)) + " must be a finite Julian Day within " + shortest_text(lo) + " .. " +
                           shortest_text(hi) + " (a date of a 32-bit year), got " + shortest_text(jd));
    }
    return jd;
}

double latitude_arg(const Args& a, std::size_t i) {
    const double v = a.f64(i);
    if (!(v >= -90.0 && v <= 90.0)) {
        throw InvalidValue(std::string(a.name(i)) + " must be a latitude between -90 and 90, got " + shortest_text(v));
    }
    return v;
}

double finite_arg(const Args& a, std::size_t i) {
    const double v = a.f64(i);
    if (!std::isfinite(v)) throw InvalidValue(std::string(a.name(i)) + " must be finite, got " + shortest_text(v));
    return v;
}

std::uint32_t day_arg(const Args& a, std::size_t i) {
    const auto v = a.u32(i);
    if (v < 1 || v > 31) {
        throw InvalidValue(std::string(a.name(i)) + " must be between 1 and 31, got " + shortest_text(v));
    }
    return v;
}

// lat, lng, alt from parameter `first` on.
struct Place {
    double lat, lng, alt;
};

Place place_args(const Args& a, std::size_t first) {
    Place p{};
    p.lat = latitude_arg(a, first);
    p.lng = finite_arg(a, first + 1);
    p.alt = finite_arg(a, first + 2);
    return p;
}

// ---- the wrappers -----------------------------------------------------------------------------
// Locals are converted one statement at a time: parameter order is conversion order.

constexpr Param p_init[] = {{"ephe_path", false}};
constexpr Signature py_init_sig = signature("py_init", p_init);
Ref py_init_body(const Args& a) {
    const auto path = a.opt_str(0);
    init(path);
    return none();
}
ALMARIND_WRAPPER(py_init)

PyObject* py_close(PyObject*, PyObject*) {
    close();
    Py_RETURN_NONE;
}

constexpr Param p_datetime_to_jd[] = {{"year"}, {"month"}, {"day"}, {"hour"}, {"min"}, {"sec"}};
constexpr Signature py_datetime_to_jd_sig = signature("py_datetime_to_jd", p_datetime_to_jd);
Ref py_datetime_to_jd_body(const Args& a) {
    const auto year = a.i32(0);
    const auto month = a.u32(1);
    const auto day = a.u32(2);
    const auto hour = a.u32(3);
    const auto minute = a.u32(4);
    const auto sec = a.f64(5);
    return to_py(datetime_to_jd(year, month, day, hour, minute, sec));
}
ALMARIND_WRAPPER(py_datetime_to_jd)

constexpr Param p_jd[] = {{"jd"}};
constexpr Signature py_jd_to_datetime_sig = signature("py_jd_to_datetime", p_jd);
Ref py_jd_to_datetime_body(const Args& a) {
    const auto jd = civil_jd_arg(a, 0);
    return tuple7(jd_to_datetime(jd));
}
ALMARIND_WRAPPER(py_jd_to_datetime)

constexpr Param p_jd_planet[] = {{"jd"}, {"planet_id"}};
constexpr Signature py_tropical_longitude_sig = signature("py_tropical_longitude", p_jd_planet);
Ref py_tropical_longitude_body(const Args& a) {
    const auto jd = jd_arg(a, 0);
    const auto planet = a.i32(1);
    return to_py(unlocked([&] { return tropical_longitude(jd, planet); }));
}
ALMARIND_WRAPPER(py_tropical_longitude)

constexpr Signature py_sidereal_longitude_sig = signature("py_sidereal_longitude", p_jd_planet);
Ref py_sidereal_longitude_body(const Args& a) {
    const auto jd = jd_arg(a, 0);
    const auto planet = a.i32(1);
    return to_py(unlocked([&] { return sidereal_longitude(planet, jd); }));
}
ALMARIND_WRAPPER(py_sidereal_longitude)

constexpr Signature py_ayanamsa_sig = signature("py_ayanamsa", p_jd);
Ref py_ayanamsa_body(const Args& a) {
    const auto jd = a.f64(0);
    return to_py(unlocked([&] {
        ensure_initialised();
        return ayanamsa(jd);
    }));
}
ALMARIND_WRAPPER(py_ayanamsa)

constexpr Signature py_planet_speed_sig = signature("py_planet_speed", p_jd_planet);
Ref py_planet_speed_body(const Args& a) {
    const auto jd = jd_arg(a, 0);
    const auto planet = a.i32(1);
    return to_py(unlocked([&] { return planet_speed(jd, planet); }));
}
ALMARIND_WRAPPER(py_planet_speed)

constexpr Param p_sunrise[] = {{"jd_start"}, {"lat"}, {"lng"}, {"alt"}};
constexpr Signature py_sunrise_jd_sig = signature("py_sunrise_jd", p_sunrise);
Ref py_sunrise_jd_body(const Args& a) {
    const auto jd = jd_arg(a, 0);
    const Place p = place_args(a, 1);
    return to_py(unlocked([&] {
        ensure_initialised();
        return sunrise_after(jd, p.lat, p.lng, p.alt);
    }));
}
ALMARIND_WRAPPER(py_sunrise_jd)

constexpr Param p_sunset[] = {{"jd_noon"}, {"lat"}, {"lng"}, {"alt"}};
constexpr Signature py_sunset_jd_sig = signature("py_sunset_jd", p_sunset);
Ref py_sunset_jd_body(const Args& a) {
    const auto jd = jd_arg(a, 0);
    const Place p = place_args(a, 1);
    return to_py(unlocked([&] {
        ensure_initialised();
        return sunset_after(jd, p.lat, p.lng, p.alt);
    }));
}
ALMARIND_WRAPPER(py_sunset_jd)

// A civil date and a place, as most computing functions take them.
struct DatePlace {
    std::int32_t year;
    std::uint32_t month, day;
    double lat, lng, alt;
    std::int32_t offset;
};

DatePlace date_place(const Args& a) {
    DatePlace p{};
    p.year = a.i32(0);
    p.month = a.u32(1);
    p.day = a.u32(2);
    const Place place = place_args(a, 3);
    p.lat = place.lat;
    p.lng = place.lng;
    p.alt = place.alt;
    p.offset = a.i32(6);
    return p;
}

constexpr Param p_sun_data[] = {{"year"}, {"month"}, {"day"}, {"lat"}, {"lng"}, {"alt"}, {"utc_offset_seconds"}};
constexpr Signature py_compute_sun_data_sig = signature("py_compute_sun_data", p_sun_data);
Ref py_compute_sun_data_body(const Args& a) {
    const DatePlace p = date_place(a);
    return sun_dict(unlocked([&] { return compute_sun_data(p.year, p.month, p.day, p.offset, p.lat, p.lng, p.alt); }));
}
ALMARIND_WRAPPER(py_compute_sun_data)

constexpr Param p_almarind[] = {{"year"}, {"month"}, {"day"}, {"lat"}, {"lng"}, {"alt"}, {"utc_offset_seconds"}, {"weekday"}};
constexpr Signature py_compute_almarind_sig = signature("py_compute_almarind", p_almarind);
Ref py_compute_almarind_body(const Args& a) {
    const DatePlace p = date_place(a);
    const auto weekday = a.u32(7);
    return five_limbs_dict(
        unlocked([&] { return compute_almarind(p.year, p.month, p.day, p.offset, p.lat, p.lng, p.alt, weekday); }));
}
ALMARIND_WRAPPER(py_compute_almarind)

constexpr Param p_muhurat[] = {{"weekday"}, {"sunrise_jd"}, {"day_duration_hours"}};
template <DayTables Tables>
Ref muhurat_dict(const Args& a) {
    const auto weekday = a.u32(0);
    const auto sunrise = a.f64(1);
    const auto hours = a.f64(2);
    const MuhuratWindows w = muhurat(weekday, sunrise, hours, Tables);
    return Dict()
        .set("rahu_kalam", window_to_dict(w.rahu_kalam))
        .set("yama_gandam", window_to_dict(w.yama_gandam))
        .set("gulika_kalam", window_to_dict(w.gulika_kalam))
        .set("abhijit_muhurat", window_to_dict(w.abhijit_muhurat))
        .release();
}
constexpr Signature py_compute_muhurat_sig = signature("py_compute_muhurat", p_muhurat);
Ref py_compute_muhurat_body(const Args& a) { return muhurat_dict<DayTables::Classic>(a); }
ALMARIND_WRAPPER(py_compute_muhurat)
constexpr Signature day_windows_sig = signature("day_windows", p_muhurat);
Ref day_windows_body(const Args& a) { return muhurat_dict<DayTables::Published>(a); }
ALMARIND_WRAPPER(day_windows)

constexpr Param p_choghadiya[] = {{"weekday"}, {"sunrise_jd"}, {"sunset_jd"}, {"day_duration_hours"}};
template <DayTables Tables>
Ref choghadiya_list(const Args& a) {
    const auto weekday = a.u32(0);
    const auto sunrise = a.f64(1);
    const auto sunset = a.f64(2);
    const auto hours = a.f64(3);
    return list_of(almarind::choghadiya(weekday, sunrise, sunset, hours, Tables), window_to_dict);
}
constexpr Signature py_compute_choghadiya_sig = signature("py_compute_choghadiya", p_choghadiya);
Ref py_compute_choghadiya_body(const Args& a) { return choghadiya_list<DayTables::Classic>(a); }
ALMARIND_WRAPPER(py_compute_choghadiya)
constexpr Signature choghadiya_sig = signature("choghadiya", p_choghadiya);
Ref choghadiya_body(const Args& a) { return choghadiya_list<DayTables::Published>(a); }
ALMARIND_WRAPPER(choghadiya)

constexpr Param p_year[] = {{"year"}};
constexpr Signature py_compute_sankrantis_sig = signature("py_compute_sankrantis", p_year);
Ref py_compute_sankrantis_body(const Args& a) {
    const auto year = a.i32(0);
    return list_of(unlocked([&] { return compute_sankrantis(year); }), sankranti_dict);
}
ALMARIND_WRAPPER(py_compute_sankrantis)

constexpr Param p_lunar_months[] = {{"year"}, {"system", false}};
constexpr Signature py_compute_lunar_months_sig = signature("py_compute_lunar_months", p_lunar_months);
Ref py_compute_lunar_months_body(const Args& a) {
    const auto year = a.i32(0);
    bool purnimant = false;
    if (a.given(1)) {
        a.str(1);  // must be a text encodable as UTF-8
        // Full Unicode lower-casing, as str.lower does it.
        Ref lowered = Ref::steal(PyObject_CallMethod(reinterpret_cast<PyObject*>(&PyUnicode_Type), "lower", "O", a.raw(1)));
        purnimant = is_purnimant_system(as_str(lowered.get()));
    }
    return list_of(unlocked([&] { return compute_lunar_months(year, purnimant); }), lunar_month_dict);
}
ALMARIND_WRAPPER(py_compute_lunar_months)

// year, lat, lng, alt, utc_offset starting at parameter `first`.
struct YearPlace {
    std::int32_t year;
    double lat, lng, alt;
    std::int32_t offset;
};

YearPlace year_place(const Args& a, std::size_t first) {
    YearPlace p{};
    p.year = a.i32(first);
    const Place place = place_args(a, first + 1);
    p.lat = place.lat;
    p.lng = place.lng;
    p.alt = place.alt;
    p.offset = a.i32(first + 4);
    return p;
}

constexpr Param p_festivals[] = {{"festival_defs"}, {"year"}, {"lat"}, {"lng"}, {"alt"}, {"utc_offset"}, {"calendar_system", false}};
constexpr Signature py_compute_festivals_sig = signature("py_compute_festivals", p_festivals);
Ref py_compute_festivals_body(const Args& a) {
    PyObject* list = a.list(0);
    const YearPlace p = year_place(a, 1);
    const std::string system = a.opt_str(6).value_or("purnimant");
    const bool purnimant = !(system == "amant" || system == "amanta");
    const std::vector<FestivalDef> defs = read_festival_defs(list);
    return list_of(unlocked([&] { return compute_festivals(defs, p.year, p.offset, purnimant, p.lat, p.lng, p.alt); }),
                   festival_dict);
}
ALMARIND_WRAPPER(py_compute_festivals)

constexpr Param p_ekadashis[] = {{"ekadashi_defs"}, {"year"}, {"lat"}, {"lng"}, {"alt"}, {"utc_offset"}};
constexpr Signature py_compute_ekadashis_sig = signature("py_compute_ekadashis", p_ekadashis);
Ref py_compute_ekadashis_body(const Args& a) {
    PyObject* list = a.list(0);
    const YearPlace p = year_place(a, 1);
    const std::vector<EkadashiDef> defs = read_ekadashi_defs(list);
    return list_of(unlocked([&] { return compute_ekadashis(defs, p.year, p.offset, p.lat, p.lng, p.alt); }), ekadashi_dict);
}
ALMARIND_WRAPPER(py_compute_ekadashis)

constexpr Param p_year_place[] = {{"year"}, {"lat"}, {"lng"}, {"alt"}, {"utc_offset"}};
constexpr Signature py_compute_vrat_dates_sig = signature("py_compute_vrat_dates", p_year_place);
Ref py_compute_vrat_dates_body(const Args& a) {
    const YearPlace p = year_place(a, 0);
    return list_of(unlocked([&] { return compute_vrat_dates(p.year, p.offset, p.lat, p.lng, p.alt); }), vrat_dict);
}
ALMARIND_WRAPPER(py_compute_vrat_dates)

constexpr Signature py_compute_batch_year_sig = signature("py_compute_batch_year", p_year_place);
Ref py_compute_batch_year_body(const Args& a) {
    const YearPlace p = year_place(a, 0);
    return list_of(unlocked([&] { return compute_range(p.year, 1, 1, p.year, 12, 31, p.offset, p.lat, p.lng, p.alt); }),
                   batch_day_dict);
}
ALMARIND_WRAPPER(py_compute_batch_year)

constexpr Param p_batch_range[] = {{"start_year"}, {"start_month"}, {"start_day"}, {"end_year"}, {"end_month"},
                                   {"end_day"},    {"lat"},         {"lng"},       {"alt"},      {"utc_offset"}};
constexpr Signature py_compute_batch_range_sig = signature("py_compute_batch_range", p_batch_range);
Ref py_compute_batch_range_body(const Args& a) {
    const auto start_year = a.i32(0);
    const auto start_month = a.u32(1);
    const auto start_day = day_arg(a, 2);
    const auto end_year = a.i32(3);
    const auto end_month = a.u32(4);
    const auto end_day = day_arg(a, 5);
    const Place p = place_args(a, 6);
    const auto offset = a.i32(9);
    return list_of(unlocked([&] {
                       return compute_range(start_year, start_month, start_day, end_year, end_month, end_day, offset,
                                            p.lat, p.lng, p.alt);
                   }),
                   batch_day_dict);
}
ALMARIND_WRAPPER(py_compute_batch_range)

constexpr Param p_era_year[] = {{"gregorian_year"}, {"offset"}, {"new_year_passed"}};
constexpr Signature py_era_year_sig = signature("py_era_year", p_era_year);
Ref py_era_year_body(const Args& a) {
    const auto year = a.i32(0);
    const auto offset = a.i32(1);
    const auto passed = a.boolean(2);
    return to_py(era_year(year, offset, passed));
}
ALMARIND_WRAPPER(py_era_year)

constexpr Param p_jovian[] = {{"gregorian_year"}, {"epoch_year"}};
constexpr Signature py_jovian_cycle_index_sig = signature("py_jovian_cycle_index", p_jovian);
Ref py_jovian_cycle_index_body(const Args& a) {
    const auto year = a.i32(0);
    const auto epoch = a.i32(1);
    return to_py(jovian_cycle_index(year, epoch));
}
ALMARIND_WRAPPER(py_jovian_cycle_index)

constexpr Param p_shraddha[] = {{"death_year"}, {"death_month"}, {"death_day"}, {"target_year"},
                                {"lat"},        {"lng"},         {"alt"},       {"utc_offset"}};
constexpr Signature py_compute_shraddha_sig = signature("py_compute_shraddha", p_shraddha);
Ref py_compute_shraddha_body(const Args& a) {
    const auto year = a.i32(0);
    const auto month = a.u32(1);
    const auto day = a.u32(2);
    const auto target = a.i32(3);
    const Place p = place_args(a, 4);
    const auto offset = a.i32(7);
    const auto r = unlocked([&] { return compute_shraddha(year, month, day, target, offset, p.lat, p.lng, p.alt); });
    if (!r) return none();
    return Dict()
        .set("tithi", r->tithi)
        .set("lunar_month", r->lunar_month)
        .set("lunar_month_name", r->lunar_month_name)
        .set("year", r->year)
        .set("month", r->month)
        .set("day", r->day)
        .set("sunrise_jd", r->sunrise_jd)
        .set("reasoning", r->reasoning)
        .release();
}
ALMARIND_WRAPPER(py_compute_shraddha)

constexpr Param p_timeline[] = {{"death_year"}, {"death_month"},   {"death_day"},    {"lat"},
                                {"lng"},        {"alt"},           {"utc_offset"},   {"monthly_count"},
                                {"annual_years"}, {"pitru_paksha_years"}};
constexpr Signature py_compute_shraddha_timeline_sig = signature("py_compute_shraddha_timeline", p_timeline);
Ref py_compute_shraddha_timeline_body(const Args& a) {
    const DatePlace p = date_place(a);
    const auto monthly = a.u64(7);
    const auto annual = a.u64(8);
    const auto pitru = a.u64(9);
    const ShraddhaTimeline t = unlocked([&] {
        return compute_shraddha_timeline(p.year, p.month, p.day, p.offset, monthly, annual, pitru, p.lat, p.lng, p.alt);
    });
    return Dict()
        .set("death_date", t.death_date)
        .set("death_tithi", t.death_tithi)
        .set("death_tithi_number", t.death_tithi_number)
        .set("death_paksha", t.death_paksha)
        .set("death_nakshatra", t.death_nakshatra)
        .set("death_masa", t.death_masa)
        .set("teesra", t.teesra)
        .set("dashama", t.dashama)
        .set("terahvin", t.terahvin)
        .set("monthly_shraddhas", list_of(t.monthly_shraddhas, tithi_occurrence_dict))
        .set("annual_shraddhas", list_of(t.annual_shraddhas, tithi_occurrence_dict))
        .set("pitru_paksha_dates", list_of(t.pitru_paksha_dates, tithi_occurrence_dict))
        .release();
}
ALMARIND_WRAPPER(py_compute_shraddha_timeline)

// ---- the day extras ---------------------------------------------------------------------------
// Instants are UT Julian Days; a missing event is None.

Ref jd_or_none(double jd) { return jd != 0.0 ? to_py(jd) : none(); }

Ref rasi_dict(std::uint32_t number, double at_jd, double end_jd) {
    return Dict()
        .set("number", number)
        .set("name", RASHI_NAMES[number - 1])
        .set("at_jd", at_jd)
        .set("end_jd", end_jd)
        .release();
}

Ref moon_dict(const MoonDay& m) {
    return Dict()
        .set("moonrise_jd", jd_or_none(m.moonrise_jd))
        .set("moonset_jd", jd_or_none(m.moonset_jd))
        .set("rasi", rasi_dict(m.rasi, m.moment_jd, m.rasi_end_jd))
        .release();
}

Ref sun_sign_dict(const SunSign& s) {
    return Dict()
        .set("rasi", rasi_dict(s.rasi, s.moment_jd, s.rasi_end_jd))
        .set("ayana", s.ayana)
        .set("ritu", s.ritu)
        .set("ritu_number", s.ritu_number)
        .release();
}

Ref samvat_dict(const SamvatYear& s) {
    return Dict()
        .set("vikram_samvat", s.vikram_samvat)
        .set("shaka_samvat", s.shaka_samvat)
        .set("samvatsara_index", s.samvatsara_index)
        .set("samvatsara", s.samvatsara)
        .set("new_year_jd", s.new_year_jd)
        .release();
}

Ref solar_date_dict(std::string_view label, const SolarDate& d, bool has_year) {
    return Dict()
        .set("calendar", label)
        .set("month", d.month)
        .set("month_number", d.month_number)
        .set("day", d.day)
        .set("year", has_year ? to_py(d.year) : none())
        .set("rasi", d.rasi)
        .set("sankranti_jd", d.sankranti_jd)
        .release();
}

// A day extra of (year, month, day, lat, lng, alt, utc_offset_seconds): the engine's record, built.
template <auto Compute, auto Build>
Ref date_place_extra(const Args& a) {
    const DatePlace p = date_place(a);
    return Build(unlocked([&] { return Compute(p.year, p.month, p.day, p.offset, p.lat, p.lng, p.alt); }));
}

constexpr Signature moon_day_sig = signature("moon_day", p_sun_data);
Ref moon_day_body(const Args& a) { return date_place_extra<compute_moon_day, moon_dict>(a); }
ALMARIND_WRAPPER(moon_day)

constexpr Signature sun_sign_sig = signature("sun_sign", p_sun_data);
Ref sun_sign_body(const Args& a) { return date_place_extra<compute_sun_sign, sun_sign_dict>(a); }
ALMARIND_WRAPPER(sun_sign)

constexpr Signature samvat_sig = signature("samvat", p_sun_data);
Ref samvat_body(const Args& a) { return date_place_extra<compute_samvat, samvat_dict>(a); }
ALMARIND_WRAPPER(samvat)

constexpr Param p_solar_date[] = {{"calendar"}, {"year"}, {"month"}, {"day"}, {"lat"}, {"lng"}, {"alt"}, {"utc_offset_seconds"}};
constexpr Signature solar_date_sig = signature("solar_date", p_solar_date);
Ref solar_date_body(const Args& a) {
    const std::string label = a.str(0);
    SolarCalendar calendar;
    if (label == "tamil") {
        calendar = SolarCalendar::Tamil;
    } else if (label == "malayalam") {
        calendar = SolarCalendar::Malayalam;
    } else if (label == "bengali") {
        calendar = SolarCalendar::Bengali;
    } else {
        throw InvalidValue("calendar must be 'tamil', 'malayalam' or 'bengali', not '" + label + "'");
    }
    DatePlace p{};
    p.year = a.i32(1);
    p.month = a.u32(2);
    p.day = a.u32(3);
    p.lat = a.f64(4);
    p.lng = a.f64(5);
    p.alt = a.f64(6);
    p.offset = a.i32(7);
    const SolarDate d = unlocked(
        [&] { return compute_solar_date(calendar, p.year, p.month, p.day, p.offset, p.lat, p.lng, p.alt); });
    return solar_date_dict(label, d, calendar != SolarCalendar::Tamil);
}
ALMARIND_WRAPPER(solar_date)

Ref opt_window(const std::optional<TimeWindow>& w) { return w ? window_to_dict(*w) : none(); }

Ref nakshatra_window_dict(const NakshatraWindow& w) {
    return Dict()
        .set("nakshatra", w.nakshatra)
        .set("nakshatra_name", nakshatra_name(w.nakshatra))
        .set("start_jd", w.start_jd)
        .set("end_jd", w.end_jd)
        .release();
}

Ref hora_dict(const Hora& h) {
    return Dict()
        .set("number", h.number)
        .set("lord", h.lord)
        .set("is_day", h.is_day)
        .set("start_jd", h.start_jd)
        .set("end_jd", h.end_jd)
        .release();
}

Ref day_periods_dict(const DayPeriods& d) {
    return Dict()
        .set("weekday", d.weekday)
        .set("sunrise_jd", jd_or_none(d.sunrise_jd))
        .set("sunset_jd", jd_or_none(d.sunset_jd))
        .set("next_sunrise_jd", jd_or_none(d.next_sunrise_jd))
        .set("brahma_muhurta", opt_window(d.brahma_muhurta))
        .set("durmuhurtam", list_of(d.durmuhurtam, window_to_dict))
        .set("varjyam", list_of(d.varjyam, nakshatra_window_dict))
        .set("amrit_kalam", list_of(d.amrit_kalam, nakshatra_window_dict))
        .set("pradosha", opt_window(d.pradosha))
        .set("hora", list_of(d.horas, hora_dict))
        .release();
}

constexpr Signature day_periods_sig = signature("day_periods", p_sun_data);
Ref day_periods_body(const Args& a) { return date_place_extra<compute_day_periods, day_periods_dict>(a); }
ALMARIND_WRAPPER(day_periods)

constexpr Param p_day_extras[] = {{"start_year"}, {"start_month"}, {"start_day"}, {"end_year"}, {"end_month"},
                                  {"end_day"},    {"lat"},         {"lng"},       {"alt"},      {"utc_offset_seconds"}};
constexpr Signature day_extras_sig = signature("day_extras", p_day_extras);
Ref day_extras_body(const Args& a) {
    CivilDate start{}, end{};
    start.year = a.i32(0);
    start.month = a.u32(1);
    start.day = a.u32(2);
    end.year = a.i32(3);
    end.month = a.u32(4);
    end.day = a.u32(5);
    const auto lat = a.f64(6);
    const auto lng = a.f64(7);
    const auto alt = a.f64(8);
    const auto offset = a.i32(9);
    return list_of(unlocked([&] { return compute_day_extras(start, end, offset, lat, lng, alt); }),
                   [](const DayExtras& e) {
                       return Dict()
                           .set("year", e.date.year)
                           .set("month", e.date.month)
                           .set("day", e.date.day)
                           .set("moon", moon_dict(e.moon))
                           .set("sun", sun_sign_dict(e.sun))
                           .set("samvat", samvat_dict(e.samvat))
                           .set("tamil", solar_date_dict("tamil", e.tamil, false))
                           .set("malayalam", solar_date_dict("malayalam", e.malayalam, true))
                           .set("bengali", solar_date_dict("bengali", e.bengali, true))
                           .set("periods", day_periods_dict(e.periods))
                           .release();
                   });
}
ALMARIND_WRAPPER(day_extras)

Ref eclipse_dict(const Eclipse& e) {
    Ref place = none();
    if (e.at_place) {
        const EclipseAtPlace& p = *e.at_place;
        place = Dict()
                    .set("begin_jd", p.begin_jd)
                    .set("max_jd", p.max_jd)
                    .set("end_jd", p.end_jd)
                    .set("visible_begin_jd", p.visible_begin_jd)
                    .set("visible_end_jd", p.visible_end_jd)
                    .set("max_visible", p.max_visible)
                    .release();
    }
    Ref sutak = none();
    if (e.sutak) sutak = Dict().set("start_jd", e.sutak->first).set("end_jd", e.sutak->second).release();
    return Dict()
        .set("kind", e.kind)
        .set("type", e.type)
        .set("max_jd", e.max_jd)
        .set("begin_jd", e.begin_jd)
        .set("end_jd", e.end_jd)
        .set("visible", e.at_place.has_value())
        .set("at_place", std::move(place))
        .set("sutak", std::move(sutak))
        .release();
}

constexpr Param p_eclipses[] = {{"year"}, {"lat"}, {"lng"}, {"alt"}};
constexpr Signature eclipses_sig = signature("eclipses", p_eclipses);
Ref eclipses_body(const Args& a) {
    const auto year = a.i32(0);
    const auto lat = a.f64(1);
    const auto lng = a.f64(2);
    const auto alt = a.f64(3);
    return list_of(unlocked([&] { return compute_eclipses(year, lat, lng, alt); }), eclipse_dict);
}
ALMARIND_WRAPPER(eclipses)

#undef ALMARIND_WRAPPER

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
