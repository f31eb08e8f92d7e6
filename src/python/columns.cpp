// The body of day_columns, the column buffers of a table of days (with its observances), and of
// name_tables, the names behind their codes.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "boundary.hpp"

namespace almarind::py {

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
    std::vector<std::vector<YearEvent>> observances;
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
// (year, entries, festival_defs, ekadashi_defs) tuples, answered with the events' dates alone.
std::vector<YearQuery> read_observance_queries(const Args& a) {
    std::vector<YearQuery> out;
    if (!a.given("observances") || a.raw("observances") == Py_None) return out;
    PyObject* list = a.list("observances");
    for (Py_ssize_t k = 0;; ++k) {
        Ref item = list_item(list, k);
        if (!item) break;
        if (!PyTuple_Check(item.get()) || PyTuple_GET_SIZE(item.get()) != 4) {
            PyErr_Format(PyExc_TypeError,
                         "argument 'observances': item %zd must be a (year, entries, festival_defs, ekadashi_defs) "
                         "tuple",
                         k);
            raise_current();
        }
        YearQuery q;
        q.year = as_i32(PyTuple_GET_ITEM(item.get(), 0));
        q.entries = read_catalogue_entries(as_list(PyTuple_GET_ITEM(item.get(), 1)));
        q.festivals = read_festival_defs(as_list(PyTuple_GET_ITEM(item.get(), 2)));
        q.ekadashis = read_ekadashi_defs(as_list(PyTuple_GET_ITEM(item.get(), 3)));
        q.dates_only = true;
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
    const std::vector<YearQuery> queries = read_observance_queries(a);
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
        d.set("observances", list_of(out.observances, [](const std::vector<YearEvent>& events) {
                  return list_of(events, year_event_dict);
              }));
    }
    return d.release();
}

template <std::size_t N>
std::array<std::string_view, N> keys_of(const std::array<WindowName, N>& windows) {
    std::array<std::string_view, N> keys;
    for (std::size_t i = 0; i < N; ++i) keys[i] = windows[i].key;
    return keys;
}

std::array<std::string_view, ALL_AYANAMSAS.size()> ayanamsa_names() {
    std::array<std::string_view, ALL_AYANAMSAS.size()> names;
    for (std::size_t i = 0; i < names.size(); ++i) names[i] = ayanamsa_name(ALL_AYANAMSAS[i]);
    return names;
}

// The names behind the columns' codes: entry number - 1 of each table ("Unknown" closing the
// months' table, for month number 0); the choghadiya names with their qualities, and the keys of
// the day's windows and further periods (their printed names come with each window), the solar
// calendars' labels and the ayanamsas' names.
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
        .set("choghadiya", tuple_of(CHOGHADIYA_NAMES))
        .set("choghadiya_quality", tuple_of(CHOGHADIYA_QUALITIES))
        .set("day_window", tuple_of(keys_of(DAY_WINDOWS)))
        .set("day_period", tuple_of(keys_of(DAY_PERIODS)))
        .set("solar_calendar", tuple_of(SOLAR_CALENDAR_LABELS))
        .set("ayanamsa", tuple_of(ayanamsa_names()))
        .release();
}

}  // namespace almarind::py
