// The boundary's shared declarations: the result builders, the definition readers, the argument
// readers and the functions' bodies that the table of functions (functions.hpp) describes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "astro/eclipse.hpp"
#include "astro/ephemeris.hpp"
#include "astro/sun.hpp"
#include "calendar/batch.hpp"
#include "calendar/columns.hpp"
#include "calendar/day_extras.hpp"
#include "calendar/day_periods.hpp"
#include "calendar/day_spans.hpp"
#include "calendar/era.hpp"
#include "calendar/limbs.hpp"
#include "calendar/lunar_month.hpp"
#include "calendar/moon.hpp"
#include "calendar/muhurat.hpp"
#include "calendar/names.hpp"
#include "calendar/samvat.hpp"
#include "calendar/sankranti.hpp"
#include "calendar/solar_calendar.hpp"
#include "civil/validate.hpp"
#include "convert.hpp"
#include "observance/day_table.hpp"
#include "observance/ekadashi.hpp"
#include "observance/festival.hpp"
#include "observance/parana.hpp"
#include "observance/shraddha.hpp"
#include "observance/vrat.hpp"
#include "observance/year_observances.hpp"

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
// The dictionary of a day's extras; without the visible Sun and the day periods where
// `typed_parts` is false (the typed days build those records themselves).
Ref day_extras_dict(const DayExtras& e, bool typed_parts = true);

// ---- definition readers (definitions.cpp) -----------------------------------------------------

std::vector<FestivalDef> read_festival_defs(PyObject* list);
std::vector<EkadashiDef> read_ekadashi_defs(PyObject* list);
// The entries of observances() and day_columns' queries: a list of dictionaries.
std::vector<CatalogueEntry> read_catalogue_entries(PyObject* list);
Ref year_event_dict(const YearEvent& e);

// ---- argument readers (arguments.cpp) --------------------------------------------------------
// Each reads the parameters it names (by the names of the function's declaration) in order,
// converting each as its kind says, then throws InvalidValue (ValueError) naming the parameter and
// the value where the value is not one the parameter takes.

// A Julian Day handed to the ephemeris: finite and within the range it covers.
double jd_arg(const Args& a, std::string_view name);
// A Julian Day turned into a civil date of a 32-bit year.
double civil_jd_arg(const Args& a, std::string_view name);
// A weekday as the almanac numbers it, 0 = Sunday .. 6 = Saturday.
std::uint32_t weekday_arg(const Args& a, std::string_view name);
// <prefix>year, <prefix>month, <prefix>day: a date of the proleptic Gregorian calendar, each field
// checked as it is read, so that no date rolls over into another.
CivilDate date_arg(const Args& a, std::string_view prefix = "");
// The same fields read as they are, for the functions whose engine checks the whole date.
CivilDate unchecked_date_arg(const Args& a, std::string_view prefix = "");
// lat (a latitude), lng and alt (finite).
Place place_arg(const Args& a);
// lat, lng and alt read as they are, for the functions whose engine checks the place.
Place unchecked_place_arg(const Args& a);
// The civil time of the function's one civil time parameter: a fixed UTC offset in seconds (kind
// Offset), or a zone table (kind Zone): a list of (utc_jd, offset_seconds) pairs, the first offset
// applying before its instant too. A fixed offset is a zone of one entry.
CivilTime time_arg(const Args& a);
// The zone table of parameter `name` (kind Zone).
CivilTime zone_arg(const Args& a, std::string_view name);
// place_arg (or unchecked_place_arg) then time_arg: where and by which civil time.
Observer observer_arg(const Args& a);
Observer unchecked_observer_arg(const Args& a);
// The sidereal mode of the parameter ayanamsa ("lahiri" when left out); an unknown name is a
// ValueError listing the valid ones.
Ayanamsa ayanamsa_arg(const Args& a);

// ---- shared engine work -----------------------------------------------------------------------

// The days of a date range (compute_days), with each day's extras where `extras` asks for them
// (compute_days_with_extras; none otherwise), everything sidereal under `mode`: without the lock.
DaysWithExtras days_of_range(const CivilDate& start, const CivilDate& end, const Observer& observer, Ayanamsa mode,
                             bool extras);

// ---- the functions' bodies (astro_, calendar_, extras_, observance_functions.cpp, columns.cpp) --
// Each takes the call's arguments matched to the parameters that functions.hpp declares, and reads
// them by those names.

Ref py_init_body(const Args& a);
Ref py_close_body(const Args& a);
Ref py_datetime_to_jd_body(const Args& a);
Ref py_jd_to_datetime_body(const Args& a);
Ref py_tropical_longitude_body(const Args& a);
Ref py_sidereal_longitude_body(const Args& a);
Ref py_ayanamsa_body(const Args& a);
Ref py_planet_speed_body(const Args& a);
Ref py_sunrise_jd_body(const Args& a);
Ref py_sunset_jd_body(const Args& a);
Ref py_compute_almarind_body(const Args& a);
Ref py_compute_muhurat_body(const Args& a);
Ref day_windows_body(const Args& a);
Ref py_compute_choghadiya_body(const Args& a);
Ref choghadiya_body(const Args& a);
Ref py_compute_sankrantis_body(const Args& a);
Ref py_compute_lunar_months_body(const Args& a);
Ref py_compute_batch_year_body(const Args& a);
Ref py_compute_batch_range_body(const Args& a);
Ref py_era_year_body(const Args& a);
Ref py_jovian_cycle_index_body(const Args& a);
Ref moon_day_body(const Args& a);
Ref sun_sign_body(const Args& a);
Ref samvat_body(const Args& a);
Ref solar_date_body(const Args& a);
Ref day_periods_body(const Args& a);
Ref day_extras_body(const Args& a);
Ref days_body(const Args& a);
Ref eclipses_body(const Args& a);
Ref festivals_body(const Args& a);
Ref ekadashis_body(const Args& a);
Ref vrats_body(const Args& a);
Ref shraddha_body(const Args& a);
Ref shraddha_anniversaries_body(const Args& a);
Ref shraddha_timeline_body(const Args& a);
Ref sun_data_body(const Args& a);
Ref day_columns_body(const Args& a);
Ref name_tables_body(const Args& a);
Ref parana_body(const Args& a);
Ref ekadashi_fasts_body(const Args& a);
Ref observances_body(const Args& a);
// The package's typed days: its record classes registered once (typed_records.cpp), then built
// natively (typed_days.cpp) and read back (record_dict.cpp).
Ref result_types_body(const Args& a);
Ref typed_days_body(const Args& a);
Ref record_dict_body(const Args& a);
Ref datetime_of_jd_body(const Args& a);

}  // namespace almarind::py
