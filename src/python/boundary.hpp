// The boundary's shared declarations: the result builders, the definition readers, the argument
// checks and the wrappers that the registration table lists.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "convert.hpp"
#include "astro/eclipse.hpp"
#include "astro/ephemeris.hpp"
#include "calendar/moon.hpp"
#include "astro/sun.hpp"
#include "calendar/batch.hpp"
#include "calendar/day_extras.hpp"
#include "calendar/day_periods.hpp"
#include "calendar/era.hpp"
#include "calendar/limbs.hpp"
#include "calendar/lunar_month.hpp"
#include "calendar/muhurat.hpp"
#include "calendar/names.hpp"
#include "calendar/samvat.hpp"
#include "calendar/sankranti.hpp"
#include "calendar/solar_calendar.hpp"
#include "observance/ekadashi.hpp"
#include "observance/festival.hpp"
#include "observance/shraddha.hpp"
#include "observance/vrat.hpp"

namespace almarind::py {

// ---- result dictionaries (results.cpp) --------------------------------------------------------

Ref sun_dict(const SunData& s);
Ref vara_dict(const VaraLimb& v);
Ref five_limbs_dict(const FiveLimbs& f);
Ref batch_day_dict(const BatchDayResult& r);
Ref window_to_dict(const TimeWindow& w);
Ref sankranti_dict(const SankrantiEvent& s);
Ref lunar_month_dict(const LunarMonth& m);
Ref festival_dict(const FestivalOccurrence& o);
Ref ekadashi_dict(const EkadashiOccurrence& e);
Ref vrat_dict(const VratOccurrence& v);
Ref tithi_occurrence_dict(const TithiOccurrence& o);
Ref jd_or_none(double jd);
Ref rasi_dict(std::uint32_t number, double at_jd, double end_jd);
Ref moon_dict(const MoonDay& m);
Ref sun_sign_dict(const SunSign& s);
Ref samvat_dict(const SamvatYear& s);
Ref solar_date_dict(std::string_view label, const SolarDate& d, bool has_year);
Ref opt_window(const std::optional<TimeWindow>& w);
Ref nakshatra_window_dict(const NakshatraWindow& w);
Ref hora_dict(const Hora& h);
Ref day_periods_dict(const DayPeriods& d);
Ref eclipse_dict(const Eclipse& e);

// ---- definition readers (definitions.cpp) -----------------------------------------------------

std::vector<FestivalDef> read_festival_defs(PyObject* list);
std::vector<EkadashiDef> read_ekadashi_defs(PyObject* list);

// ---- argument checks (arguments.cpp) ----------------------------------------------------------
// Each converts the argument, then throws InvalidValue (ValueError) naming it and the value.

// lat, lng, alt from parameter `first` on.
struct Place {
    double lat, lng, alt;
};

// A civil date and a place, as most computing functions take them.
struct DatePlace {
    std::int32_t year;
    std::uint32_t month, day;
    double lat, lng, alt;
    std::int32_t offset;
};

// year, lat, lng, alt, utc_offset starting at parameter `first`.
struct YearPlace {
    std::int32_t year;
    double lat, lng, alt;
    std::int32_t offset;
};

double jd_arg(const Args& a, std::size_t i);
double civil_jd_arg(const Args& a, std::size_t i);
double latitude_arg(const Args& a, std::size_t i);
double finite_arg(const Args& a, std::size_t i);
std::uint32_t day_arg(const Args& a, std::size_t i);
Place place_args(const Args& a, std::size_t first);
DatePlace date_place(const Args& a);
YearPlace year_place(const Args& a, std::size_t first);

// ---- the wrappers (functions.cpp) -------------------------------------------------------------

using Wrapper = PyObject*(PyObject*, PyObject* const*, Py_ssize_t, PyObject*);
Wrapper py_init;
Wrapper py_datetime_to_jd;
Wrapper py_jd_to_datetime;
Wrapper py_tropical_longitude;
Wrapper py_sidereal_longitude;
Wrapper py_ayanamsa;
Wrapper py_planet_speed;
Wrapper py_sunrise_jd;
Wrapper py_sunset_jd;
Wrapper py_compute_sun_data;
Wrapper py_compute_almarind;
Wrapper py_compute_muhurat;
Wrapper day_windows;
Wrapper py_compute_choghadiya;
Wrapper choghadiya;
Wrapper py_compute_sankrantis;
Wrapper py_compute_lunar_months;
Wrapper py_compute_festivals;
Wrapper py_compute_ekadashis;
Wrapper py_compute_vrat_dates;
Wrapper py_compute_batch_year;
Wrapper py_compute_batch_range;
Wrapper py_era_year;
Wrapper py_jovian_cycle_index;
Wrapper py_compute_shraddha;
Wrapper py_compute_shraddha_timeline;
Wrapper moon_day;
Wrapper sun_sign;
Wrapper samvat;
Wrapper solar_date;
Wrapper day_periods;
Wrapper day_extras;
Wrapper eclipses;
PyObject* py_close(PyObject*, PyObject*);

}  // namespace almarind::py
