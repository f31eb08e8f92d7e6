// The functions of almarind._core, each described once: name, parameters (kind, default, the
// stub's type), docstring, result type and body. module.cpp derives from this table the wrappers'
// argument matching, the registration rows, the docstrings with their text signatures and
// _declarations(), from which tools/core_stub.py writes the functions of _core.pyi; each body
// reads its arguments by the names declared here. Adding an entry point is a row here and its body.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>

#include "boundary.hpp"

namespace almarind::py::declared {

using Body = Ref (*)(const Args&);

struct Function {
    Signature signature;
    const char* doc;      // "" for none (__doc__ is None)
    const char* returns;  // the result's type in the stub
    Body body;
    bool takes_no_arguments = false;  // METH_NOARGS: Python's own "takes no arguments" errors
    bool hidden = false;              // a private helper of the package: not declared in the stub
};

// A parameter of each kind; a list or an object names its type in the stub.
constexpr Param real(const char* name) { return {name, Kind::Float}; }
constexpr Param int32(const char* name) { return {name, Kind::Int32}; }
constexpr Param uint32(const char* name) { return {name, Kind::UInt32}; }
constexpr Param uint64(const char* name) { return {name, Kind::UInt64}; }
constexpr Param flag(const char* name, const char* default_text = nullptr) { return {name, Kind::Bool, default_text}; }
constexpr Param text(const char* name, const char* default_text = nullptr) { return {name, Kind::Str, default_text}; }
constexpr Param opt_text(const char* name) { return {name, Kind::OptStr, "None"}; }
constexpr Param offset(const char* name) { return {name, Kind::Offset}; }
constexpr Param zone(const char* name) { return {name, Kind::Zone}; }
constexpr Param list(const char* name, const char* annotation, const char* default_text = nullptr) {
    return {name, Kind::List, default_text, annotation};
}
constexpr Param object(const char* name) { return {name, Kind::Object, nullptr, "object"}; }

constexpr bool same_text(const char* a, const char* b) {
    while (*a != '\0' && *a == *b) ++a, ++b;
    return *a == *b;
}

// A table's row: the parameters' names distinct, at most one civil time (a row that breaks either
// does not compile: the table is a constant).
template <std::size_t N>
constexpr Function fn(const char* name, const std::array<Param, N>& parameters, const char* doc, const char* returns,
                      Body body) {
    static_assert(N <= kMaxParams, "Args holds at most kMaxParams arguments");
    std::size_t times = 0;
    for (std::size_t i = 0; i < N; ++i) {
        times += parameters[i].kind == Kind::Offset || parameters[i].kind == Kind::Zone ? 1 : 0;
        for (std::size_t j = 0; j < i; ++j) {
            if (same_text(parameters[i].name, parameters[j].name)) throw "a parameter is declared twice";
        }
    }
    if (times > 1) throw "a function takes one civil time at most";
    return {{name, parameters.data(), N}, doc, returns, body};
}
// The table keeps a pointer to the parameters: never to a temporary's.
template <std::size_t N>
Function fn(const char*, const std::array<Param, N>&&, const char*, const char*, Body) = delete;

constexpr Function no_arguments(const char* name, const char* doc, const char* returns, Body body) {
    return {{name, nullptr, 0}, doc, returns, body, true};
}

constexpr Function hidden(Function f) {
    f.hidden = true;
    return f;
}

inline constexpr const char* kDefs = "list[dict[str, Any]]";
inline constexpr const char* kQueries =
    "Optional[list[tuple[int, list[dict[str, Any]], list[dict[str, Any]], list[dict[str, Any]]]]]";

// A parameter list, and lists joined one after the other.
template <class... P>
constexpr std::array<Param, sizeof...(P)> params(P... p) {
    return {p...};
}
template <std::size_t A, std::size_t... B>
constexpr auto join(const std::array<Param, A>& first, const std::array<Param, B>&... rest) {
    std::array<Param, (A + ... + B)> out{};
    std::size_t i = 0;
    for (const Param& p : first) out[i++] = p;
    ((std::ranges::for_each(rest, [&](const Param& p) { out[i++] = p; })), ...);
    return out;
}

// The groups that many functions share: a date, a place, a range of dates, the sidereal mode.
inline constexpr auto kDate = params(int32("year"), uint32("month"), uint32("day"));
inline constexpr auto kDeathDate = params(int32("death_year"), uint32("death_month"), uint32("death_day"));
inline constexpr auto kRange = params(int32("start_year"), uint32("start_month"), uint32("start_day"),
                                      int32("end_year"), uint32("end_month"), uint32("end_day"));
inline constexpr auto kPlace = params(real("lat"), real("lng"), real("alt"));
inline constexpr auto kAyanamsa = params(text("ayanamsa", "\"lahiri\""));
inline constexpr auto kTimeline = params(uint64("monthly_count"), uint64("annual_years"), uint64("pitru_paksha_years"));
// A civil time: the fixed offsets of the almanac's published functions, the zone tables of the others.
inline constexpr auto kOffset = params(offset("utc_offset"));
inline constexpr auto kOffsetSeconds = params(offset("utc_offset_seconds"));
inline constexpr auto kZone = params(zone("transitions"));

inline constexpr auto p_init = params(opt_text("ephe_path"));
inline constexpr auto p_datetime_to_jd = join(kDate, params(uint32("hour"), uint32("min"), real("sec")));
inline constexpr auto p_jd = params(real("jd"));
inline constexpr auto p_jd_planet = params(real("jd"), int32("planet_id"));
inline constexpr auto p_sunrise = join(params(real("jd_start")), kPlace);
inline constexpr auto p_sunset = join(params(real("jd_noon")), kPlace);
inline constexpr auto p_date_place = join(kDate, kPlace, kOffsetSeconds);
inline constexpr auto p_almarind = join(p_date_place, params(uint32("weekday")));
inline constexpr auto p_muhurat = params(uint32("weekday"), real("sunrise_jd"), real("day_duration_hours"));
inline constexpr auto p_choghadiya =
    params(uint32("weekday"), real("sunrise_jd"), real("sunset_jd"), real("day_duration_hours"));
inline constexpr auto p_year = params(int32("year"));
inline constexpr auto p_lunar_months = params(int32("year"), text("system", "\"amant\""));
inline constexpr auto p_festivals =
    join(params(list("festival_defs", kDefs), int32("year")), kPlace, kOffset, params(opt_text("calendar_system")));
inline constexpr auto p_ekadashis = join(params(list("ekadashi_defs", kDefs), int32("year")), kPlace, kOffset);
inline constexpr auto p_year_place = join(p_year, kPlace, kOffset);
inline constexpr auto p_batch_range = join(kRange, kPlace, kOffset);
inline constexpr auto p_era_year = params(int32("gregorian_year"), int32("offset"), flag("new_year_passed"));
inline constexpr auto p_jovian = params(int32("gregorian_year"), int32("epoch_year"));
inline constexpr auto p_shraddha = join(kDeathDate, params(int32("target_year")), kPlace, kOffset);
inline constexpr auto p_timeline = join(kDeathDate, kPlace, kOffset, kTimeline);
// The newer entry points that read sidereal positions take the ayanamsa by name.
inline constexpr auto p_date_place_sidereal = join(p_date_place, kAyanamsa);
inline constexpr auto p_moon_day = join(p_date_place_sidereal, params(text("rising", "\"visible\"")));
inline constexpr auto p_solar_date = join(params(text("calendar")), p_date_place_sidereal);
inline constexpr auto p_day_extras = join(kRange, kPlace, kOffsetSeconds, kAyanamsa);
inline constexpr auto p_days = join(kRange, kPlace, kZone, params(flag("extras", "False")), kAyanamsa);
inline constexpr auto p_eclipses = join(p_year, kPlace);
inline constexpr auto p_zone_festivals =
    join(params(list("festival_defs", kDefs), int32("year")), kPlace, kZone, params(opt_text("calendar_system")));
inline constexpr auto p_zone_ekadashis = join(params(list("ekadashi_defs", kDefs), int32("year")), kPlace, kZone);
inline constexpr auto p_parana =
    join(params(int32("fast_year"), uint32("fast_month"), uint32("fast_day"), uint32("ekadashi"), flag("vaishnava")),
         kPlace, kZone);
inline constexpr auto p_ekadashi_fasts = join(kDate, params(uint32("ekadashi")), kPlace, kZone);
inline constexpr auto p_observances =
    join(params(list("entries", kDefs), list("festival_defs", kDefs), list("ekadashi_defs", kDefs), int32("year")),
         kPlace, kZone);
inline constexpr auto p_zone_year = join(p_year, kPlace, kZone);
inline constexpr auto p_zone_shraddha = join(kDeathDate, params(int32("target_year")), kPlace, kZone);
inline constexpr auto p_zone_timeline = join(kDeathDate, kPlace, kZone, kTimeline);
inline constexpr auto p_zone_date = join(kDate, kPlace, kZone);
inline constexpr auto p_day_columns = join(kPlace, params(int32("first_ordinal"), uint32("count"), zone("zone_table"),
                                                          uint32("groups"), list("observances", kQueries, "None")));

inline constexpr auto p_result_types =
    params(object("classes"), object("weekday_names"), object("window_keys"), object("fallback"), object("jsonable"));
inline constexpr auto p_record_dict = params(object("record"));
inline constexpr auto p_datetime_of_jd = params(real("jd"), object("tzinfo"));
inline constexpr auto p_typed_days =
    join(kRange, kPlace, kZone,
         params(flag("extras"), text("ayanamsa"), object("tzinfo"), object("place"), real("until_jd")));

// The body of _declarations (module.cpp), which reads this table.
Ref declarations_body(const Args& a);

// Registration order is this table's order. The first kSpecifiedCount entries are the almanac's
// published functions, listed in __all__ in this order; the package's own entry points follow them,
// reachable as attributes for the package's Python layer but not listed.
inline constexpr Function g_functions[] = {
    fn("py_init", p_init, "", "None", py_init_body),
    no_arguments("py_close", "", "None", py_close_body),
    fn("py_datetime_to_jd", p_datetime_to_jd, "Convert (year, month, day, hour, min, sec) to Julian Day.", "float",
       py_datetime_to_jd_body),
    fn("py_jd_to_datetime", p_jd, "Convert Julian Day to (year, month, day, hour, min, sec, microsec).",
       "tuple[int, int, int, int, int, int, int]", py_jd_to_datetime_body),
    fn("py_tropical_longitude", p_jd_planet, "", "float", py_tropical_longitude_body),
    fn("py_sidereal_longitude", p_jd_planet, "", "float", py_sidereal_longitude_body),
    fn("py_ayanamsa", p_jd, "", "float", py_ayanamsa_body),
    fn("py_planet_speed", p_jd_planet, "", "float", py_planet_speed_body),
    fn("py_sunrise_jd", p_sunrise, "Compute sunrise JD. `jd_start` = local midnight JD.", "float", py_sunrise_jd_body),
    fn("py_sunset_jd", p_sunset, "Compute sunset JD. `jd_noon` = local noon JD.", "float", py_sunset_jd_body),
    fn("py_compute_sun_data", p_date_place, "Compute sun data: {sunrise_jd, sunset_jd, day_duration_hours}.", "SunData",
       sun_data_body),
    fn("py_compute_almarind", p_almarind,
       "Compute complete Almarind. Returns a dict with all 5 elements.\n\n"
       "`weekday`: 0=Sunday, 6=Saturday (Hindu convention).\n"
       "`utc_offset_seconds`: timezone offset (e.g. 19800 for IST).",
       "FiveLimbs", py_compute_almarind_body),
    fn("py_compute_muhurat", p_muhurat,
       "Compute muhurat windows (Rahu Kalam, Yama Gandam, Gulika, Abhijit).\n"
       "Returns a dict with all 4 windows.\n\n"
       "Yama Gandam from the almanac's own weekday table (on Friday and Saturday it\n"
       "coincides with Gulika); day_windows gives the published table.",
       "MuhuratWindows", py_compute_muhurat_body),
    fn("py_compute_choghadiya", p_choghadiya,
       "Compute Choghadiya windows (8 day + 8 night = 16 total).\nReturns a list of dicts.\n\n"
       "The night walks the day's order from the almanac's own first period; choghadiya\n"
       "gives the published night table.",
       "list[TimeWindow]", py_compute_choghadiya_body),
    fn("py_compute_sankrantis", p_year, "Compute all 12 Sankrantis for a year. Returns list of dicts.",
       "list[Sankranti]", py_compute_sankrantis_body),
    fn("py_compute_lunar_months", p_lunar_months,
       "Compute lunar months for a year. `system`: \"amant\" or \"purnimant\".", "list[LunarMonth]",
       py_compute_lunar_months_body),
    fn("py_compute_festivals", p_festivals,
       "Compute festival dates from definitions (passed as list of dicts from YAML).\n"
       "Each dict: {id, name, rule, lunar_month, tithi, sankranti_index}.",
       "list[Festival]", festivals_body),
    fn("py_compute_ekadashis", p_ekadashis,
       "Compute Ekadashis from definitions (passed as list of dicts from YAML).\n"
       "Each dict: {month, shukla_name, krishna_name}.",
       "list[Ekadashi]", ekadashis_body),
    fn("py_compute_vrat_dates", p_year_place, "Compute Vrat (fasting) dates for a year.", "list[Vrat]", vrats_body),
    fn("py_compute_batch_year", p_year_place, "Compute almarind for every day of a year. Returns list of dicts.",
       "list[BatchDay]", py_compute_batch_year_body),
    fn("py_compute_batch_range", p_batch_range, "Compute almarind for a date range. Returns list of dicts.",
       "list[BatchDay]", py_compute_batch_range_body),
    fn("py_era_year", p_era_year, "Compute era year from Gregorian year + offset.", "int", py_era_year_body),
    fn("py_jovian_cycle_index", p_jovian, "Compute 60-year Jovian cycle index (0-59).", "int",
       py_jovian_cycle_index_body),
    fn("py_compute_shraddha", p_shraddha, "Compute Shraddha (death anniversary) date.", "Optional[Shraddha]",
       shraddha_body),
    fn("py_compute_shraddha_timeline", p_timeline,
       "Compute complete Shraddha timeline (monthly, annual, pitru paksha) in one call.", "ShraddhaTimeline",
       shraddha_timeline_body),
    fn("day_windows", p_muhurat,
       "Rahu Kalam, Yama Gandam, Gulika Kalam and Abhijit Muhurat of a day, as printed almanacs give\n"
       "them: Yama Gandam in the eighths 5, 4, 3, 2, 1, 7, 6 of the daytime from Sunday to Saturday.\n"
       "Same keys as py_compute_muhurat.",
       "MuhuratWindows", day_windows_body),
    fn("choghadiya", p_choghadiya,
       "The 8 day and 8 night choghadiya periods as printed almanacs give them: the night starts\n"
       "Sunday..Saturday with Shubh, Char, Kaal, Udveg, Amrit, Rog, Labh and each next period is five\n"
       "names on in the day's order (Shubh, Amrit, Char, ...). Same form as py_compute_choghadiya.",
       "list[TimeWindow]", choghadiya_body),
    fn("moon_day", p_moon_day,
       "Moonrise and moonset of the local date (None when there is none before the next local\n"
       "midnight) and the Moon's sidereal rasi at sunrise. `rising`: \"visible\" (the upper limb with\n"
       "standard refraction, as almanacs print them) or \"centre\" (the centre of the disc on the\n"
       "geometric horizon, no refraction).",
       "MoonDay", moon_day_body),
    fn("sun_sign", p_date_place_sidereal,
       "The Sun's sidereal rasi at sunrise, the ayana and the ritu of the local date.", "SunSign", sun_sign_body),
    fn("samvat", p_date_place_sidereal,
       "Vikram samvat and Shaka years (Chaitradi) and the samvatsara of the local date.", "Samvat", samvat_body),
    fn("solar_date", p_solar_date, "The Tamil, Malayalam, Bengali or Odia solar date of the local date.", "SolarDate",
       solar_date_body),
    fn("day_periods", p_date_place_sidereal,
       "Brahma muhurta, durmuhurtam, varjyam, amrit kalam, pradosha and the 24 horas.", "DayPeriods", day_periods_body),
    fn("eclipses", p_eclipses, "The solar and lunar eclipses of a year, their visibility at the place and the sutak.",
       "list[Eclipse]", eclipses_body),
    fn("day_extras", p_day_extras,
       "Every day extra for each day of a date range, in one call.\n\n"
       "`ayanamsa` (here and in moon_day, sun_sign, samvat, solar_date, day_periods): \"lahiri\",\n"
       "\"raman\", \"krishnamurti\", \"true_chitra\", \"pushya\" or \"fagan_bradley\", for this call alone.",
       "list[DayExtras]", day_extras_body),
    fn("festivals", p_zone_festivals,
       "py_compute_festivals under a zone's civil time: `transitions` a list of (utc_jd, offset_seconds)\n"
       "pairs in increasing utc_jd (almarind.zones.transitions), the first offset applying before its\n"
       "instant too. Local midnights, dates and the clock times of the reasoning follow the offset in\n"
       "force at each instant; a one-pair table gives py_compute_festivals' result at that offset.",
       "list[Festival]", festivals_body),
    fn("ekadashis", p_zone_ekadashis, "py_compute_ekadashis under a zone table (see festivals).", "list[Ekadashi]",
       ekadashis_body),
    fn("parana", p_parana,
       "The window on the day after the fast on the local date fast_year-fast_month-fast_day in which an\n"
       "ekadashi fast (tithi `ekadashi`, 11 or 26) is broken, by the Vaishnava or the Smartha rule, under a\n"
       "zone table (see festivals): {start_jd, end_jd, rule}, or None where that day has no sunrise or\n"
       "sunset or no window.",
       "Optional[ParanaWindow]", parana_body),
    fn("ekadashi_fasts", p_ekadashi_fasts,
       "The Smartha and Vaishnava fasts of the ekadashi (tithi `ekadashi`, 11 or 26) whose first candidate\n"
       "day is the local date year-month-day (as ekadashis() places them), under a zone table (see\n"
       "festivals): {smartha_year, smartha_month, smartha_day, vaishnava_year, vaishnava_month,\n"
       "vaishnava_day, rule}, or None where the date has no sunrise.",
       "Optional[EkadashiFasts]", ekadashi_fasts_body),
    fn("observances", p_observances,
       "The observances of a year at a place under a zone table (see festivals), in one call: `entries`\n"
       "the catalogue's entries ({id, rule, tradition, tithi, nakshatra, sankranti_index, day_offset,\n"
       "weekday_before}), `festival_defs` and `ekadashi_defs` the definitions that place them (as\n"
       "festivals() and ekadashis() read them). Each occurrence once, sorted by date, entry and\n"
       "tradition: {entry (index), tradition, date (y, m, d), reasoning, lunar_month, adhika,\n"
       "alternate_date, alternate_reason, smartha_date, vaishnava_date, limb, moment_jd, parana,\n"
       "vaishnava_parana}.",
       "list[YearEvent]", observances_body),
    fn("vrats", p_zone_year, "py_compute_vrat_dates under a zone table (see festivals).", "list[Vrat]", vrats_body),
    fn("shraddha", p_zone_shraddha, "py_compute_shraddha under a zone table (see festivals).", "Optional[Shraddha]",
       shraddha_body),
    fn("shraddha_timeline", p_zone_timeline, "py_compute_shraddha_timeline under a zone table (see festivals).",
       "ShraddhaTimeline", shraddha_timeline_body),
    fn("sun_data", p_zone_date, "py_compute_sun_data under a zone table (see festivals).", "SunData", sun_data_body),
    fn("days", p_days,
       "Each day of a date range under a zone's (utc_jd, offset_seconds) table: its sunrises, the limbs\n"
       "at sunrise, every span of each limb up to the next sunrise, the published windows and choghadiya.\n"
       "With `extras`, each day also holds under \"extras\" its day_extras record, computed at the fixed\n"
       "offset of the date's local midnight. Everything sidereal follows `ayanamsa` (see day_extras).",
       "list[DaySpans]", days_body),
    fn("day_columns", p_day_columns,
       "The column buffers of `count` dates from the ordinal `first_ordinal` at a place under the civil time\n"
       "`zone_table` ((jd, offset_seconds) pairs), for the `groups` asked: 1 sun, 2 limbs, 4 limb ends,\n"
       "8 lunar month. Each value is bytes in native order (a validity bitmap or None for *_valid).\n"
       "`observances`: (year, entries, festival_defs, ekadashi_defs) tuples, answered in the same call under\n"
       "the same civil time as observances() answers them (the events' dates alone: no limb, moment or\n"
       "parana), under the key \"observances\" as a list of event lists.",
       "DayColumns", day_columns_body),
    no_arguments("name_tables",
                 "The names behind day_columns' codes: {table: names}, entry number - 1 of each (tithi, nakshatra,\n"
                 "yoga, karana; lunar_month with \"Unknown\" last, for month number 0; paksha); the choghadiya\n"
                 "names with their qualities (choghadiya_quality), the keys of the day windows (day_window) and\n"
                 "of the further periods of a day page and an eclipse's sutak (day_period), the solar calendars\n"
                 "(solar_calendar) and the ayanamsas (ayanamsa).",
                 "NameTables", name_tables_body),
    hidden(fn("_result_types", p_result_types,
              "Registers almarind.results' Sun, Limb, Window and Day (their slots checked), the weekday names, the\n"
              "fields each kind of Window writes in to_dict() ({kind: field names}), the fallback (utc_micros,\n"
              "tzinfo) -> datetime and the JSON form of other values (results._jsonable); once per process.",
              "object", result_types_body)),
    hidden(fn("_shraddha_anniversaries", p_zone_shraddha,
              "Every shraddha (death anniversary) that falls in the target year under a zone table, in date\n"
              "order: none, one or two (after an adhika year the month of the death can begin in January and\n"
              "again in December); each as shraddha gives the year's one.",
              "object", shraddha_anniversaries_body)),
    hidden(fn("_typed_days", p_typed_days,
              "days() as the package's typed Day records, every instant an aware datetime in `tzinfo` (the zone of\n"
              "`transitions`, which holds up to `until_jd`); with `extras`, (days, raw day_extras records).",
              "object", typed_days_body)),
    hidden(fn("_record_dict", p_record_dict,
              "A registered record's to_dict() (see almarind.results): its fields in order, JSON-ready.", "object",
              record_dict_body)),
    hidden(fn("_datetime_of_jd", p_datetime_of_jd,
              "The aware datetime in `tzinfo` of a UT Julian Day, rounded to the microsecond as jd_to_datetime\n"
              "rounds (once, on the UT time of day), then astimezone; OverflowError beyond the years 1..9999.",
              "object", datetime_of_jd_body)),
    hidden(no_arguments(
        "_declarations",
        "The stub's declaration of each function the stub lists, in registration order: (name, ((parameter,\n"
        "type, default or None), ...), result type, docstring); tools/core_stub.py writes _core.pyi from it.",
        "object", declarations_body)),
};
inline constexpr std::size_t kFunctionCount = std::size(g_functions);
inline constexpr std::size_t kSpecifiedCount = 25;
static_assert(kSpecifiedCount <= kFunctionCount);

}  // namespace almarind::py::declared
