// The bodies of almarind._core's functions.
//
// Each body receives its arguments matched to the function's parameters (module.cpp describes
// every function once: name, parameters, docstring, body), converts them in parameter order,
// calls one engine function and turns the returned records into dictionaries with the fixed key
// order. Engine work that can take more than a few microseconds runs `unlocked`: without the
// interpreter lock, answering Ctrl-C.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "boundary.hpp"

namespace almarind::py {

// Locals are converted one statement at a time: parameter order is conversion order.

Ref py_init_body(const Args& a) {
    const auto path = a.opt_str("ephe_path");
    init(path);
    return none();
}

Ref py_close_body(const Args&) {
    close();
    return none();
}

Ref py_datetime_to_jd_body(const Args& a) {
    const auto year = a.i32("year");
    const auto month = a.u32("month");
    const auto day = a.u32("day");
    const auto hour = a.u32("hour");
    const auto minute = a.u32("min");
    const auto sec = a.f64("sec");
    return to_py(datetime_to_jd(year, month, day, hour, minute, sec));
}

Ref py_jd_to_datetime_body(const Args& a) {
    const auto jd = civil_jd_arg(a, "jd");
    return tuple7(jd_to_datetime(jd));
}

Ref py_tropical_longitude_body(const Args& a) {
    const auto jd = jd_arg(a, "jd");
    const auto planet = a.i32("planet_id");
    return to_py(unlocked([&] { return tropical_longitude(jd, planet); }));
}

Ref py_sidereal_longitude_body(const Args& a) {
    const auto jd = jd_arg(a, "jd");
    const auto planet = a.i32("planet_id");
    return to_py(unlocked([&] { return sidereal_longitude(planet, jd); }));
}

Ref py_ayanamsa_body(const Args& a) {
    const auto jd = a.f64("jd");
    return to_py(unlocked([&] {
        ensure_initialised();
        return ayanamsa(jd);
    }));
}

Ref py_planet_speed_body(const Args& a) {
    const auto jd = jd_arg(a, "jd");
    const auto planet = a.i32("planet_id");
    return to_py(unlocked([&] { return planet_speed(jd, planet); }));
}

Ref py_sunrise_jd_body(const Args& a) {
    const auto jd = jd_arg(a, "jd_start");
    const Place place = place_arg(a);
    return to_py(unlocked([&] {
        ensure_initialised();
        return sunrise_after(jd, place);
    }));
}

Ref py_sunset_jd_body(const Args& a) {
    const auto jd = jd_arg(a, "jd_noon");
    const Place place = place_arg(a);
    return to_py(unlocked([&] {
        ensure_initialised();
        return sunset_after(jd, place);
    }));
}

// A fixed UTC offset or a zone table alike (py_compute_sun_data, sun_data), as for every body below
// that reads an observer.
Ref sun_data_body(const Args& a) {
    const CivilDate date = date_arg(a);
    const Observer observer = observer_arg(a);
    return sun_dict(unlocked([&] { return compute_sun_data(date, observer); }));
}

Ref py_compute_almarind_body(const Args& a) {
    const CivilDate date = date_arg(a);
    const Observer observer = observer_arg(a);
    const auto weekday = weekday_arg(a, "weekday");
    return five_limbs_dict(unlocked([&] { return compute_almarind(date, observer, weekday); }));
}

template <DayTables Tables>
Ref muhurat_dict(const Args& a) {
    const auto weekday = weekday_arg(a, "weekday");
    const auto sunrise = a.f64("sunrise_jd");
    const auto hours = a.f64("day_duration_hours");
    const MuhuratWindows w = muhurat(weekday, sunrise, hours, Tables);
    return Dict()
        .set("rahu_kalam", window_to_dict(w.rahu_kalam))
        .set("yama_gandam", window_to_dict(w.yama_gandam))
        .set("gulika_kalam", window_to_dict(w.gulika_kalam))
        .set("abhijit_muhurat", window_to_dict(w.abhijit_muhurat))
        .release();
}
Ref py_compute_muhurat_body(const Args& a) { return muhurat_dict<DayTables::Classic>(a); }
Ref day_windows_body(const Args& a) { return muhurat_dict<DayTables::Published>(a); }

template <DayTables Tables>
Ref choghadiya_list(const Args& a) {
    const auto weekday = weekday_arg(a, "weekday");
    const auto sunrise = a.f64("sunrise_jd");
    const auto sunset = a.f64("sunset_jd");
    const auto hours = a.f64("day_duration_hours");
    return list_of(almarind::choghadiya(weekday, sunrise, sunset, hours, Tables), window_to_dict);
}
Ref py_compute_choghadiya_body(const Args& a) { return choghadiya_list<DayTables::Classic>(a); }
Ref choghadiya_body(const Args& a) { return choghadiya_list<DayTables::Published>(a); }

Ref py_compute_sankrantis_body(const Args& a) {
    const auto year = a.i32("year");
    return list_of(unlocked([&] { return compute_sankrantis(year); }), sankranti_dict);
}

Ref py_compute_lunar_months_body(const Args& a) {
    const auto year = a.i32("year");
    bool purnimant = false;
    if (a.given("system")) {
        a.str("system");  // must be a text encodable as UTF-8
        // Full Unicode lower-casing, as str.lower does it.
        Ref lowered = Ref::steal(
            PyObject_CallMethod(reinterpret_cast<PyObject*>(&PyUnicode_Type), "lower", "O", a.raw("system")));
        purnimant = is_purnimant_system(as_str(lowered.get()));
    }
    return list_of(unlocked([&] { return compute_lunar_months(year, purnimant); }), lunar_month_dict);
}

// The observance functions, each once, whether the civil time is a fixed UTC offset (the py_ names)
// or a zone table.

Ref festivals_body(const Args& a) {
    PyObject* list = a.list("festival_defs");
    const auto year = a.i32("year");
    const Observer observer = observer_arg(a);
    const std::string system = a.opt_str("calendar_system").value_or("purnimant");
    const bool purnimant = !(system == "amant" || system == "amanta");
    const std::vector<FestivalDef> defs = read_festival_defs(list);
    return list_of(unlocked([&] { return compute_festivals(defs, year, observer, purnimant); }), festival_dict);
}

Ref ekadashis_body(const Args& a) {
    PyObject* list = a.list("ekadashi_defs");
    const auto year = a.i32("year");
    const Observer observer = observer_arg(a);
    const std::vector<EkadashiDef> defs = read_ekadashi_defs(list);
    return list_of(unlocked([&] { return compute_ekadashis(defs, year, observer); }), ekadashi_dict);
}

// The parana window of a fast (observance/parana), under a zone table: {start_jd, end_jd, rule} or None.
Ref parana_body(const Args& a) {
    const CivilDate fast = unchecked_date_arg(a, "fast_");
    const auto tithi = a.u32("ekadashi");
    const bool vaishnava = a.boolean("vaishnava");
    const Observer observer = unchecked_observer_arg(a);
    check_date_as("fast_", fast);
    check_place(observer.place);
    const auto w = unlocked([&] { return parana_window(fast, tithi, vaishnava, observer); });
    if (!w) return none();
    return Dict().set("start_jd", w->start_jd).set("end_jd", w->end_jd).set("rule", w->rule).release();
}

// The fasts of an ekadashi from its first candidate day (observance/ekadashi), under a zone table.
Ref ekadashi_fasts_body(const Args& a) {
    const CivilDate day = unchecked_date_arg(a);
    const auto tithi = a.u32("ekadashi");
    const Observer observer = unchecked_observer_arg(a);
    check_date(day);
    check_place(observer.place);
    const auto f = unlocked([&] { return ekadashi_fasts_of_day(day, tithi, observer); });
    if (!f) return none();
    return Dict()
        .set("smartha_year", f->smartha.year)
        .set("smartha_month", f->smartha.month)
        .set("smartha_day", f->smartha.day)
        .set("vaishnava_year", f->vaishnava.year)
        .set("vaishnava_month", f->vaishnava.month)
        .set("vaishnava_day", f->vaishnava.day)
        .set("rule", f->rule)
        .release();
}

Ref vrats_body(const Args& a) {
    const auto year = a.i32("year");
    const Observer observer = observer_arg(a);
    return list_of(unlocked([&] { return compute_vrat_dates(year, observer); }), vrat_dict);
}

Ref py_compute_batch_year_body(const Args& a) {
    const auto year = a.i32("year");
    const Observer observer = observer_arg(a);
    return list_of(unlocked([&] { return compute_range(CivilDate{year, 1, 1}, CivilDate{year, 12, 31}, observer); }),
                   batch_day_dict);
}

Ref py_compute_batch_range_body(const Args& a) {
    const CivilDate start = date_arg(a, "start_");
    const CivilDate end = date_arg(a, "end_");
    const Observer observer = observer_arg(a);
    return list_of(unlocked([&] { return compute_range(start, end, observer); }), batch_day_dict);
}

Ref py_era_year_body(const Args& a) {
    const auto year = a.i32("gregorian_year");
    const auto offset = a.i32("offset");
    const auto passed = a.boolean("new_year_passed");
    return to_py(era_year(year, offset, passed));
}

Ref py_jovian_cycle_index_body(const Args& a) {
    const auto year = a.i32("gregorian_year");
    const auto epoch = a.i32("epoch_year");
    return to_py(jovian_cycle_index(year, epoch));
}

namespace {

Ref shraddha_dict(const ShraddhaResult& r) {
    return Dict()
        .set("tithi", r.tithi)
        .set("lunar_month", r.lunar_month)
        .set("lunar_month_name", r.lunar_month_name)
        .set("year", r.year)
        .set("month", r.month)
        .set("day", r.day)
        .set("sunrise_jd", r.sunrise_jd)
        .set("reasoning", r.reasoning)
        .release();
}

}  // namespace

Ref shraddha_body(const Args& a) {
    const CivilDate death = date_arg(a, "death_");
    const auto target = a.i32("target_year");
    const Observer observer = observer_arg(a);
    const auto r = unlocked([&] { return compute_shraddha(death, target, observer); });
    if (!r) return none();
    return shraddha_dict(*r);
}

Ref shraddha_anniversaries_body(const Args& a) {
    const CivilDate death = date_arg(a, "death_");
    const auto target = a.i32("target_year");
    const Observer observer = observer_arg(a);
    return list_of(unlocked([&] { return compute_shraddha_anniversaries(death, target, observer); }), shraddha_dict);
}

Ref shraddha_timeline_body(const Args& a) {
    const CivilDate death = date_arg(a, "death_");
    const Observer observer = observer_arg(a);
    const auto monthly = a.u64("monthly_count");
    const auto annual = a.u64("annual_years");
    const auto pitru = a.u64("pitru_paksha_years");
    const ShraddhaTimeline t =
        unlocked([&] { return compute_shraddha_timeline(death, observer, monthly, annual, pitru); });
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

// A day extra of (year, month, day, lat, lng, alt, utc_offset_seconds, ayanamsa): the engine's
// record, built.
template <auto Compute, auto Build>
Ref date_place_extra(const Args& a) {
    const CivilDate date = date_arg(a);
    const Observer observer = observer_arg(a);
    const Ayanamsa mode = ayanamsa_arg(a);
    return Build(unlocked([&] {
        AyanamsaScope sidereal(mode);
        return Compute(date, observer);
    }));
}

// The visible moonrise and moonset unless `rising` asks for the centre of the disc's.
Ref moon_day_body(const Args& a) {
    const CivilDate date = date_arg(a);
    const Observer observer = observer_arg(a);
    const Ayanamsa mode = ayanamsa_arg(a);
    const Rising rising = a.given("rising") ? rising_named(a.str("rising"), "rising") : Rising::Visible;
    return moon_dict(unlocked([&] {
        AyanamsaScope sidereal(mode);
        return compute_moon_day(date, observer, rising);
    }));
}

Ref sun_sign_body(const Args& a) { return date_place_extra<compute_sun_sign, sun_sign_dict>(a); }

Ref samvat_body(const Args& a) { return date_place_extra<compute_samvat, samvat_dict>(a); }

Ref solar_date_body(const Args& a) {
    const std::string label = a.str("calendar");
    const std::optional<SolarCalendar> known = solar_calendar_from_label(label);
    if (!known) {
        throw InvalidValue("calendar must be 'tamil', 'malayalam', 'bengali' or 'odia', not '" + label + "'");
    }
    const SolarCalendar calendar = *known;
    const CivilDate date = unchecked_date_arg(a);
    const Observer observer = unchecked_observer_arg(a);
    const Ayanamsa mode = ayanamsa_arg(a);
    const SolarDate d = unlocked([&] {
        AyanamsaScope sidereal(mode);
        return compute_solar_date(date, observer, calendar);
    });
    return solar_date_dict(label, d, calendar == SolarCalendar::Malayalam || calendar == SolarCalendar::Bengali);
}

Ref day_periods_body(const Args& a) { return date_place_extra<compute_day_periods, day_periods_dict>(a); }

Ref day_extras_dict(const DayExtras& e) {
    return Dict()
        .set("year", e.date.year)
        .set("month", e.date.month)
        .set("day", e.date.day)
        .set("visible_sun", sun_dict(e.visible_sun))
        .set("moon", moon_dict(e.moon))
        .set("sun", sun_sign_dict(e.sun))
        .set("samvat", samvat_dict(e.samvat))
        .set("tamil", solar_date_dict("tamil", e.tamil, false))
        .set("malayalam", solar_date_dict("malayalam", e.malayalam, true))
        .set("bengali", solar_date_dict("bengali", e.bengali, true))
        .set("odia", solar_date_dict("odia", e.odia, false))
        .set("periods", day_periods_dict(e.periods))
        .release();
}

Ref day_extras_body(const Args& a) {
    const CivilDate start = unchecked_date_arg(a, "start_");
    const CivilDate end = unchecked_date_arg(a, "end_");
    const Observer observer = unchecked_observer_arg(a);
    const Ayanamsa mode = ayanamsa_arg(a);
    return list_of(unlocked([&] {
                       AyanamsaScope sidereal(mode);
                       return compute_day_extras(start, end, observer);
                   }),
                   day_extras_dict);
}

Ref eclipses_body(const Args& a) {
    const auto year = a.i32("year");
    const Place place = unchecked_place_arg(a);
    return list_of(unlocked([&] { return compute_eclipses(year, place); }), eclipse_dict);
}

// ---- the columns of a table of days ---------------------------------------------------------

namespace {

// Instants as Arrow keeps a timestamp column: microseconds since the epoch and a validity bitmap
// (least significant bit first; empty where every entry is valid).
struct Micros {
    std::vector<std::int64_t> us;
    std::vector<std::uint8_t> valid;
};

void mark_missing(Micros& m, std::size_t i, std::size_t n) {
    if (m.valid.empty()) m.valid.assign((n + 7) / 8, 0xFF);
    m.valid[i / 8] &= static_cast<std::uint8_t>(~(1u << (i % 8)));
}

Micros micros_of(const std::vector<double>& jd) {
    Micros m;
    m.us.resize(jd.size());
    for (std::size_t i = 0; i < jd.size(); ++i) {
        if (!unix_micros(jd[i], m.us[i])) mark_missing(m, i, jd.size());
    }
    return m;
}

// The entries missing in either marked missing; the others b - a.
Micros difference(const Micros& a, const Micros& b) {
    Micros d;
    d.us.resize(a.us.size());
    for (std::size_t i = 0; i < a.us.size(); ++i) {
        const auto present = [&](const Micros& m) { return m.valid.empty() || (m.valid[i / 8] >> (i % 8)) & 1; };
        if (present(a) && present(b)) {
            d.us[i] = b.us[i] - a.us[i];
        } else {
            mark_missing(d, i, a.us.size());
        }
    }
    return d;
}

// Everything the call hands back, filled without the lock.
struct ColumnsOut {
    DayColumns c;
    std::vector<ObservanceAnswer> observances;
    Micros rise, set, length;
    std::array<Micros, 4> ends;
    std::vector<std::uint8_t> month_valid;
};

template <class T>
Ref bytes_of(const std::vector<T>& v) {
    return Ref::steal(PyBytes_FromStringAndSize(reinterpret_cast<const char*>(v.data()),
                                                static_cast<Py_ssize_t>(v.size() * sizeof(T))));
}

Ref bitmap_of(const std::vector<std::uint8_t>& valid) { return valid.empty() ? none() : bytes_of(valid); }

constexpr const char* kLimbKeys[4] = {"tithi", "nakshatra", "yoga", "karana"};

}  // namespace

// The observance queries of day_columns: None (or left out) for none, else a list of
// (year, festival_defs, ekadashi_defs) tuples.
std::vector<ObservanceQuery> read_observance_queries(const Args& a) {
    std::vector<ObservanceQuery> out;
    if (!a.given("observances") || a.raw("observances") == Py_None) return out;
    PyObject* list = a.list("observances");
    for (Py_ssize_t k = 0; k < PyList_GET_SIZE(list); ++k) {
        Ref item = Ref::borrow(PyList_GET_ITEM(list, k));
        if (!PyTuple_Check(item.get()) || PyTuple_GET_SIZE(item.get()) != 3) {
            PyErr_Format(PyExc_TypeError,
                         "argument 'observances': item %zd must be a (year, festival_defs, ekadashi_defs) tuple", k);
            raise_current();
        }
        ObservanceQuery q;
        q.year = as_i32(PyTuple_GET_ITEM(item.get(), 0));
        q.festivals = read_festival_defs(as_list(PyTuple_GET_ITEM(item.get(), 1)));
        q.ekadashis = read_ekadashi_defs(as_list(PyTuple_GET_ITEM(item.get(), 2)));
        out.push_back(std::move(q));
    }
    return out;
}

Ref day_columns_body(const Args& a) {
    constexpr std::int32_t kMaxOrdinal = 3652059;  // 9999-12-31
    const Place place = place_arg(a);
    const auto ordinal = a.i32("first_ordinal");
    if (ordinal < 1 || ordinal > kMaxOrdinal) {
        throw InvalidValue("first_ordinal must be a date's ordinal within 1 .. 3652059, got " +
                           shortest_text(static_cast<double>(ordinal)));
    }
    const auto count = a.u32("count");
    if (count < 1 || count > 366 || ordinal + static_cast<std::int64_t>(count) - 1 > kMaxOrdinal) {
        throw InvalidValue("count must be between 1 and 366 and end by 9999-12-31, got " +
                           shortest_text(static_cast<double>(count)));
    }
    const CivilTime time = time_arg(a);
    const auto groups = a.u32("groups");  // checked by the engine
    const std::vector<ObservanceQuery> queries = read_observance_queries(a);
    const ColumnsOut out = unlocked([&] {
        ColumnsOut o;
        const CivilDate first = revjul_date(1721425.0 + ordinal);
        DayTable t = compute_day_table(first, count, place, time, groups, queries);
        o.c = std::move(t.columns);
        o.observances = std::move(t.observances);
        if (groups & kColumnSun) {
            o.rise = micros_of(o.c.sunrise_jd);
            o.set = micros_of(o.c.sunset_jd);
            o.length = difference(o.rise, o.set);
        }
        if (groups & kColumnLimbEnds) {
            for (std::size_t k = 0; k < 4; ++k) o.ends[k] = micros_of(o.c.limb_end_jd[k]);
        }
        for (std::size_t i = 0; i < o.c.lunar_month.size(); ++i) {
            if (o.c.lunar_month[i] < 0) {
                if (o.month_valid.empty()) o.month_valid.assign((count + 7) / 8, 0xFF);
                o.month_valid[i / 8] &= static_cast<std::uint8_t>(~(1u << (i % 8)));
            }
        }
        return o;
    });
    Dict d;
    d.set("date", bytes_of(out.c.epoch_day)).set("weekday", bytes_of(out.c.weekday));
    if (groups & kColumnSun) {
        d.set("sunrise_jd", bytes_of(out.c.sunrise_jd))
            .set("sunset_jd", bytes_of(out.c.sunset_jd))
            .set("sunrise_us", bytes_of(out.rise.us))
            .set("sunrise_valid", bitmap_of(out.rise.valid))
            .set("sunset_us", bytes_of(out.set.us))
            .set("sunset_valid", bitmap_of(out.set.valid))
            .set("day_length_us", bytes_of(out.length.us))
            .set("day_length_valid", bitmap_of(out.length.valid));
    }
    for (std::size_t k = 0; k < 4; ++k) {
        const std::string key = kLimbKeys[k];
        if (groups & kColumnLimbs) d.set(kLimbKeys[k], bytes_of(out.c.limb[k]));
        if (groups & kColumnLimbEnds) {
            d.set((key + "_end_jd").c_str(), bytes_of(out.c.limb_end_jd[k]))
                .set((key + "_end_us").c_str(), bytes_of(out.ends[k].us))
                .set((key + "_end_valid").c_str(), bitmap_of(out.ends[k].valid));
        }
    }
    if (groups & kColumnLunarMonth) {
        d.set("lunar_month", bytes_of(out.c.lunar_month))
            .set("adhika", bytes_of(out.c.adhika))
            .set("lunar_month_valid", bitmap_of(out.month_valid));
    }
    if (a.given("observances") && a.raw("observances") != Py_None) {
        d.set("observances", list_of(out.observances, [](const ObservanceAnswer& o) {
                  Ref pair = Ref::steal(PyTuple_New(2));
                  PyTuple_SET_ITEM(pair.get(), 0, list_of(o.festivals, festival_dict).release());
                  PyTuple_SET_ITEM(pair.get(), 1, list_of(o.ekadashis, ekadashi_dict).release());
                  return pair;
              }));
    }
    return d.release();
}

// The names behind the columns' codes: entry number - 1 of each table ("Unknown" closing the
// months' table, for month number 0).
Ref name_tables_body(const Args&) {
    const auto tuple_of = [](auto&& names) {
        Ref t = Ref::steal(PyTuple_New(static_cast<Py_ssize_t>(std::size(names))));
        Py_ssize_t i = 0;
        for (const auto& n : names) PyTuple_SET_ITEM(t.get(), i++, to_py(std::string_view(n)).release());
        return t;
    };
    std::vector<std::string> tithi;
    for (std::size_t i = 0; i < TITHI_NAMES.size(); ++i) {
        tithi.push_back(std::string(i < 15 ? kShukla : kKrishna) + " " + std::string(TITHI_NAMES[i]));
    }
    std::vector<std::string_view> months(LUNAR_MONTH_NAMES.begin(), LUNAR_MONTH_NAMES.end());
    months.push_back(kUnknownName);
    return Dict()
        .set("tithi", tuple_of(tithi))
        .set("nakshatra", tuple_of(NAKSHATRA_NAMES))
        .set("yoga", tuple_of(YOGA_NAMES))
        .set("karana", tuple_of(KARANA_NAMES))
        .set("lunar_month", tuple_of(months))
        .set("paksha", tuple_of(std::array<std::string_view, 2>{kShukla, kKrishna}))
        .release();
}

}  // namespace almarind::py

namespace almarind::py {

namespace {

Ref spans_list(const std::vector<LimbSpan>& spans) {
    return list_of(spans, [](const LimbSpan& s) {
        return Dict()
            .set("number", s.number)
            .set("name", s.name)
            .set("start_jd", s.start_jd)
            .set("end_jd", s.end_jd)
            .release();
    });
}

Ref day_spans_dict(const DaySpans& d) {
    Ref out = five_limbs_dict(d.limbs);
    Ref windows = none();
    if (d.windows) {
        windows = Dict()
                      .set("rahu_kalam", window_to_dict(d.windows->rahu_kalam))
                      .set("yama_gandam", window_to_dict(d.windows->yama_gandam))
                      .set("gulika_kalam", window_to_dict(d.windows->gulika_kalam))
                      .set("abhijit_muhurat", window_to_dict(d.windows->abhijit_muhurat))
                      .release();
    }
    const std::pair<const char*, Ref> extra[] = {
        {"year", to_py(d.date.year)},
        {"month", to_py(d.date.month)},
        {"day", to_py(d.date.day)},
        {"weekday", to_py(d.weekday)},
        {"next_sunrise_jd", to_py(d.next_sunrise_jd)},
        {"spans", Dict()
                      .set("tithi", spans_list(d.tithis))
                      .set("nakshatra", spans_list(d.nakshatras))
                      .set("yoga", spans_list(d.yogas))
                      .set("karana", spans_list(d.karanas))
                      .release()},
        {"windows", std::move(windows)},
        {"choghadiya", list_of(d.choghadiya, window_to_dict)},
    };
    for (const auto& [key, value] : extra) {
        if (PyDict_SetItemString(out.get(), key, value.get()) < 0) raise_current();
    }
    return out;
}

}  // namespace

Ref days_body(const Args& a) {
    const CivilDate start = unchecked_date_arg(a, "start_");
    const CivilDate end = unchecked_date_arg(a, "end_");
    const Observer observer = unchecked_observer_arg(a);
    const bool extras = a.given("extras") && a.boolean("extras");
    const Ayanamsa mode = ayanamsa_arg(a);
    if (!extras) {
        return list_of(unlocked([&] {
                           AyanamsaScope sidereal(mode);
                           return compute_days(start, end, observer);
                       }),
                       day_spans_dict);
    }
    const DaysWithExtras r = unlocked([&] {
        AyanamsaScope sidereal(mode);
        return compute_days_with_extras(start, end, observer);
    });
    Ref out = list_of(r.days, day_spans_dict);
    for (std::size_t i = 0; i < r.extras.size(); ++i) {
        Ref e = day_extras_dict(r.extras[i]);
        if (PyDict_SetItemString(PyList_GET_ITEM(out.get(), static_cast<Py_ssize_t>(i)), "extras", e.get()) < 0) {
            raise_current();
        }
    }
    return out;
}

}  // namespace almarind::py
