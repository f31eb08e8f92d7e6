#include "calendar/lunar_month.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "astro/ephemeris.hpp"
#include "astro/search.hpp"
#include "calendar/names.hpp"
#include "calendar/sankranti.hpp"
#include "civil/civil_date.hpp"
#include "support/errors.hpp"
#include "support/memo.hpp"

namespace almarind {

namespace {

constexpr double kBoundarySpanDays = 35.0;
constexpr double kAfterBoundaryDays = 25.0;  // well inside the next month, short of its end
constexpr double kNoBoundaryStepDays = 30.0;

// The month number an ingress gives: the month in which the Sun enters Mesha is Chaitra (1),
// the month of the Meena ingress Phalguna (12).
std::uint32_t month_number_of(const SankrantiEvent& s) { return lunar_month_of_ingress(s.index); }

// New (full) moons from 1 December of the year before to 31 January of the year after.
// The two dates are taken as 1 January less 31 days and 31 December plus 31 days: the same
// Julian Days, and defined for every representable year.
// `extra_days` carries the limit further on.
std::vector<double> month_boundaries(std::int32_t year, double target, double extra_days = 0.0) {
    std::vector<double> boundaries;
    double t = julday(year, 1, 1, 0.0) - 31.0;
    const double limit = julday(year, 12, 31, 0.0) + 31.0 + extra_days;
    while (t < limit) {
        if (const auto b = find_crossing_forward(Angle::Elongation, t, target, kBoundarySpanDays)) {
            boundaries.push_back(*b);
            t = *b + kAfterBoundaryDays;
        } else {
            t = t + kNoBoundaryStepDays;
        }
    }
    return boundaries;
}

// The ingresses of the year before, the year itself and the year after, in time order.
std::vector<SankrantiEvent> sankranti_pool(std::int32_t year) {
    std::vector<SankrantiEvent> pool;
    const std::int64_t y = year;
    for (std::int64_t py = y - 1; py <= y + 1; ++py) {
        if (py < std::numeric_limits<std::int32_t>::min() || py > std::numeric_limits<std::int32_t>::max()) {
            continue;  // no such year to compute
        }
        const auto events = compute_sankrantis(static_cast<std::int32_t>(py));
        pool.insert(pool.end(), events.begin(), events.end());
    }
    for (const SankrantiEvent& s : pool) {
        if (std::isnan(s.jd)) {
            throw Panic("lunar months of " + std::to_string(year) + ": sankranti '" + std::string(s.name) +
                        "' has a jd that is not a number, so the ingresses cannot be put in time order");
        }
    }
    std::stable_sort(pool.begin(), pool.end(),
                     [](const SankrantiEvent& a, const SankrantiEvent& b) { return a.jd < b.jd; });
    return pool;
}

// One month per pair of consecutive boundaries; `name` fills in its name, number and flags.
template <class Name>
std::vector<LunarMonth> months_between(const std::vector<double>& boundaries, const Name& name) {
    std::vector<LunarMonth> months;
    months.reserve(boundaries.size() - 1);
    for (std::size_t i = 0; i + 1 < boundaries.size(); ++i) {
        LunarMonth m;
        m.start_jd = boundaries[i];
        m.end_jd = boundaries[i + 1];
        m.name = kUnknownName;
        name(m);
        months.push_back(m);
    }
    return months;
}

// New-moon months, each named from the ingress inside it.
std::vector<LunarMonth> amant_months(const std::vector<double>& boundaries, const std::vector<SankrantiEvent>& pool) {
    return months_between(boundaries, [&](LunarMonth& m) {
        // An ingress belongs to the month when start < jd <= end.
        const SankrantiEvent* first = nullptr;
        std::size_t inside = 0;
        for (const SankrantiEvent& s : pool) {
            if (m.start_jd < s.jd && s.jd <= m.end_jd) {
                if (inside == 0) first = &s;
                ++inside;
            }
        }
        const SankrantiEvent* namer = first;
        if (inside == 0) {
            // Adhik: no ingress of its own, named after the ingress of the month that follows.
            m.is_adhik = true;
            const auto next =
                std::find_if(pool.begin(), pool.end(), [&](const SankrantiEvent& s) { return s.jd > m.end_jd; });
            namer = next == pool.end() ? nullptr : &*next;
        } else if (inside >= 2) {
            m.is_kshaya = true;  // named after the earlier ingress
        }
        if (namer != nullptr) {
            m.number = month_number_of(*namer);
            m.name = lunar_month_name(m.number);
        }
    });
}

// Full-moon months. A full-moon month ends on the full moon of the new-moon month that holds
// its bright half, and takes that month's name, number and adhik or kshaya flag: purnimant
// Chaitra runs from the full moon before amant Chaitra's opening new moon to the full moon
// inside amant Chaitra, so that its dark half comes first (Holika Dahan, on the full moon of
// Phalguna, closes purnimant Phalguna). An ingress fixes the name of the new-moon month it falls
// in, not that of the full-moon month, whose dark half belongs to the new-moon month before.
std::vector<LunarMonth> purnimant_months(const std::vector<double>& boundaries, const std::vector<LunarMonth>& amant) {
    return months_between(boundaries, [&](LunarMonth& m) {
        const auto holder = std::find_if(amant.begin(), amant.end(), [&](const LunarMonth& a) {
            return a.start_jd < m.end_jd && m.end_jd <= a.end_jd;
        });
        if (holder == amant.end()) return;  // "Unknown", number 0
        m.name = holder->name;
        m.number = holder->number;
        m.is_adhik = holder->is_adhik;
        m.is_kshaya = holder->is_kshaya;
    });
}

std::vector<LunarMonth> build_lunar_months(std::int32_t year, bool purnimant) {
    // The last full-moon month of the year closes in the new-moon month after the last one that
    // the amant list needs: the full-moon reckoning scans one month further.
    const std::vector<double> new_moons = month_boundaries(year, 0.0, purnimant ? kBoundarySpanDays : 0.0);
    if (new_moons.size() < 2) return {};
    const std::vector<LunarMonth> amant = amant_months(new_moons, sankranti_pool(year));
    std::vector<LunarMonth> months;
    if (purnimant) {
        const std::vector<double> full_moons = month_boundaries(year, 180.0);
        if (full_moons.size() < 2) return {};
        months = purnimant_months(full_moons, amant);
    } else {
        months = amant;
    }

    // The months in progress from 00:00 UT of 1 January to the end of 31 December.
    const double jan1 = julday(year, 1, 1, 0.0);
    const double dec31 = julday(year, 12, 31, 0.0);
    std::vector<LunarMonth> in_year;
    for (const LunarMonth& m : months) {
        if (m.end_jd > jan1 && m.start_jd < dec31 + 1.0) in_year.push_back(m);
    }
    return in_year;
}

// The call's memo of each year's lunar months, per reckoning.
struct LunarMonthMemo : Memo<std::vector<LunarMonth>> {};

}  // namespace

std::vector<LunarMonth> compute_lunar_months(std::int32_t year, bool purnimant) {
    ensure_initialised();
    CallScope scope;
    const std::int64_t tag = static_cast<std::int64_t>(year) * 2 + (purnimant ? 1 : 0);
    return memoised<LunarMonthMemo>(bits_key(0.0, 0.0, 0.0, 0.0, tag),
                                    [&] { return build_lunar_months(year, purnimant); });
}

bool is_purnimant_system(std::string_view lowered_system) { return lowered_system == "purnimant"; }

}  // namespace almarind
