#include "astro/ephemeris.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <swephexp.h>

#include "support/memo.hpp"

namespace almarind {

namespace {

// The calling thread's ephemeris session. `started` is set before the thread's first library call
// and cleared by `close`; `ever_started` remembers that the recorded path has been applied.
struct EphemerisSession {
    bool started = false;
    bool ever_started = false;
};
thread_local EphemerisSession t_session;
thread_local Ayanamsa t_ayanamsa = Ayanamsa::Lahiri;

struct AyanamsaMode {
    Ayanamsa ayanamsa;
    std::string_view name;
    std::int32_t library_mode;
};
constexpr AyanamsaMode kAyanamsas[] = {
    {Ayanamsa::Lahiri, "lahiri", SE_SIDM_LAHIRI},
    {Ayanamsa::Raman, "raman", SE_SIDM_RAMAN},
    {Ayanamsa::Krishnamurti, "krishnamurti", SE_SIDM_KRISHNAMURTI},
    {Ayanamsa::TrueChitra, "true_chitra", SE_SIDM_TRUE_CITRA},
    {Ayanamsa::TruePushya, "pushya", SE_SIDM_TRUE_PUSHYA},
    {Ayanamsa::FaganBradley, "fagan_bradley", SE_SIDM_FAGAN_BRADLEY},
};

const AyanamsaMode& mode_of(Ayanamsa a) { return kAyanamsas[static_cast<std::size_t>(a)]; }

void apply_mode(Ayanamsa a) { swe_set_sid_mode(mode_of(a).library_mode, 0.0, 0.0); }
thread_local std::uint64_t t_evaluations = 0;

// The path of the last effective `init` with a path, shared by the process.
std::mutex g_path_mutex;
std::optional<std::string> g_path;

std::optional<std::string> recorded_path() {
    std::lock_guard<std::mutex> lock(g_path_mutex);
    return g_path;
}

// Starts the calling thread's session with `path` handed to the library when there is one.
void start_session(const std::optional<std::string>& path) {
    t_session.started = true;
    t_session.ever_started = true;
    if (path) swe_set_ephe_path(path->c_str());  // the library keeps its own copy
    apply_mode(t_ayanamsa);
}

// The cancellation check of the innermost scope on this thread, and when it is next due.
struct Cancellation {
    CancellationScope::Check check = nullptr;
    void* context = nullptr;
    std::uint32_t calls = 0;
    std::chrono::steady_clock::time_point due{};
};
thread_local Cancellation t_cancel;

constexpr std::uint32_t kCallsPerClockRead = 16;  // a clock read per 16 evaluations
constexpr std::chrono::milliseconds kCheckInterval{4};

// Runs the check when it is due; throws Cancelled when it asks to stop.
void cancellation_point() {
    Cancellation& c = t_cancel;
    if (c.check == nullptr || ++c.calls % kCallsPerClockRead != 0) return;
    const auto now = std::chrono::steady_clock::now();
    if (now < c.due) return;
    bool stop = false;
    {
        // The caller's code run by the check computes as any call outside a scope does.
        AyanamsaScope outside(Ayanamsa::Lahiri);
        stop = c.check(c.context);
    }
    if (stop) throw Cancelled();
    c.due = std::chrono::steady_clock::now() + kCheckInterval;
    ensure_initialised();  // the caller's code may have closed this thread's session
}

constexpr std::int32_t kCalcFlags = SEFLG_MOSEPH | SEFLG_SPEED;

double raw_tropical(double jd_ut, std::int32_t planet_id) {
    if (planet_id == kKetu) {
        return norm360(calc_body(jd_ut, kRahu).longitude) + 180.0;
    }
    return calc_body(jd_ut, planet_id).longitude;
}

void require_planet(std::int32_t planet_id) {
    if (!is_valid_planet(planet_id)) throw InvalidValue("Invalid planet ID");
}

}  // namespace

double norm360(double x) { return std::fmod(std::fmod(x, 360.0) + 360.0, 360.0); }

void ensure_initialised() {
    if (t_session.started) return;
    start_session(t_session.ever_started ? std::nullopt : recorded_path());
}

void init(const std::optional<std::string>& path) {
    if (t_session.started) return;
    if (!path || path->find('\0') != std::string::npos) return ensure_initialised();
    {
        std::lock_guard<std::mutex> lock(g_path_mutex);
        g_path = *path;
    }
    start_session(path);
}

void close() {
    swe_close();
    t_session.started = false;
}

std::string_view ayanamsa_name(Ayanamsa a) { return mode_of(a).name; }

Ayanamsa ayanamsa_named(std::string_view name, const char* field) {
    std::string valid;
    for (const AyanamsaMode& m : kAyanamsas) {
        if (m.name == name) return m.ayanamsa;
        valid += (valid.empty() ? "'" : ", '") + std::string(m.name) + "'";
    }
    throw InvalidValue(std::string(field) + " must be one of " + valid + ", not '" + std::string(name) + "'");
}

Ayanamsa current_ayanamsa() { return t_ayanamsa; }

AyanamsaScope::AyanamsaScope(Ayanamsa mode) : previous_(t_ayanamsa) {
    if (mode == previous_) return;
    memo_.emplace();
    t_ayanamsa = mode;
    if (t_session.started) apply_mode(mode);  // otherwise the session's start applies it
}

AyanamsaScope::~AyanamsaScope() {
    if (!memo_) return;
    t_ayanamsa = previous_;
    if (t_session.started) apply_mode(previous_);
}

CancellationScope::CancellationScope(Check check, void* context)
    : previous_check_(t_cancel.check), previous_context_(t_cancel.context) {
    t_cancel.check = check;
    t_cancel.context = context;
    t_cancel.due = std::chrono::steady_clock::now() + kCheckInterval;
}

CancellationScope::~CancellationScope() {
    t_cancel.check = previous_check_;
    t_cancel.context = previous_context_;
}

bool is_valid_planet(std::int32_t planet_id) {
    return planet_id == kKetu || (planet_id >= 0 && planet_id <= 6) || planet_id == kRahu;
}

namespace {

bool library_covers(double jd_ut) {
    double out[6];
    char serr[256];
    return swe_calc_ut(jd_ut, SE_SUN, kCalcFlags, out, serr) >= 0 &&
           swe_calc_ut(jd_ut, SE_MOON, kCalcFlags, out, serr) >= 0;
}

// The last covered instant between a covered one and one that is not, by bisection down to
// neighbouring doubles.
double covered_edge(double inside, double outside) {
    for (int i = 0; i < 200; ++i) {
        const double mid = inside + (outside - inside) / 2.0;
        if (mid == inside || mid == outside) break;
        (library_covers(mid) ? inside : outside) = mid;
    }
    return inside;
}

JdRange find_ephemeris_range() {
    constexpr double kJ2000 = 2451545.0;
    constexpr double kFar = 1.0e7;  // far outside any ephemeris, and safe to ask the library about
    return {covered_edge(kJ2000, -kFar), covered_edge(kJ2000, kFar)};
}

// One swe_calc_ut into `out`: the cancellation point first, then the count, the library's
// observer set to `topo` where given (after the check, whose code may set another), and a failed
// call to library_failed_at.
void library_calc(double jd_ut, std::int32_t body, std::int32_t flags, double (&out)[6], const Place* topo = nullptr) {
    char serr[256];
    std::memset(serr, 0, sizeof serr);
    cancellation_point();
    ++t_evaluations;
    if (topo) swe_set_topo(topo->longitude, topo->latitude, topo->altitude);
    if (swe_calc_ut(jd_ut, body, flags, out, serr) < 0) library_failed_at(jd_ut);
}

BodyPosition calc_body_uncached(double jd_ut, std::int32_t body) {
    double out[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    library_calc(jd_ut, body, kCalcFlags, out);
    return {out[0], out[3]};
}

}  // namespace

const JdRange& ephemeris_range() {
    static const JdRange range = find_ephemeris_range();
    return range;
}

std::string range_text() {
    const JdRange& r = ephemeris_range();
    return "the ephemeris range " + shortest_text(r.lo) + " .. " + shortest_text(r.hi) + " (UT)";
}

void require_covered_jd(double jd, const char* name) {
    const JdRange& r = ephemeris_range();
    if (jd >= r.lo && jd <= r.hi) return;
    throw InvalidValue(std::string(name) + " must be a finite Julian Day within " + range_text() + ", got " +
                       shortest_text(jd));
}

void library_failed_at(double jd) {
    // A missing sunrise is 0.0, and the rules that stand in for it read the (zero) positions
    // around it, as they always have: that is no date of the caller's.
    if (std::fabs(jd) < 5.0) return;
    throw InvalidValue("the computation reaches Julian Day " + shortest_text(jd) + ", outside " + range_text());
}

// The call's memos of the library's positions (per instant and body) and ayanamsas (per instant
// and mode; a call changing the mode keeps a memo of its own anyway, see AyanamsaScope).
struct PositionMemo : Memo<BodyPosition> {};
struct AyanamsaMemo : Memo<double> {};

// Within one call the positions at an instant are asked for again and again (the limbs at a
// sunrise and every search that starts there); the library's answer for the same instant and body
// is the same, so the first one is kept.
BodyPosition calc_body(double jd_ut, std::int32_t body) {
    return memoised<PositionMemo>(bits_key(jd_ut, 0.0, 0.0, 0.0, body),
                                  [&] { return calc_body_uncached(jd_ut, body); });
}

EquatorialPlace moon_equatorial(double jd_ut) {
    double out[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    library_calc(jd_ut, SE_MOON, SEFLG_MOSEPH | SEFLG_EQUATORIAL, out);
    return {out[0], out[1], out[2]};
}

double moon_topocentric_altitude(double jd_ut, const Place& place) {
    double out[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    library_calc(jd_ut, SE_MOON, SEFLG_MOSEPH | SEFLG_EQUATORIAL | SEFLG_TOPOCTR, out, &place);
    double geopos[3] = {place.longitude, place.latitude, place.altitude};
    double horizontal[3] = {0.0, 0.0, 0.0};
    swe_azalt(jd_ut, SE_EQU2HOR, geopos, 0.0, 0.0, out, horizontal);
    return horizontal[1];
}

EquatorialPlace sun_equatorial_on_ecliptic(double jd_ut) {
    double sun[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    library_calc(jd_ut, SE_SUN, SEFLG_MOSEPH, sun);
    double nutation[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    library_calc(jd_ut, SE_ECL_NUT, SEFLG_MOSEPH, nutation);
    double ecliptic[3] = {sun[0], 0.0, sun[2]};
    double equator[3] = {0.0, 0.0, 0.0};
    swe_cotrans(ecliptic, equator, -nutation[0]);
    return {equator[0], equator[1], equator[2]};
}

double sun_ecliptic_altitude(double jd_ut, const Place& place) {
    double sun[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    library_calc(jd_ut, SE_SUN, SEFLG_MOSEPH, sun);
    sun[1] = 0.0;
    double geopos[3] = {place.longitude, place.latitude, place.altitude};
    double horizontal[3] = {0.0, 0.0, 0.0};
    swe_azalt(jd_ut, SE_ECL2HOR, geopos, 0.0, 0.0, sun, horizontal);
    return horizontal[1];
}

EquatorialPlace sun_equatorial(double jd_ut) {
    double out[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    library_calc(jd_ut, SE_SUN, SEFLG_MOSEPH | SEFLG_EQUATORIAL, out);
    return {out[0], out[1], out[2]};
}

double sun_topocentric_altitude(double jd_ut, const Place& place, double& distance) {
    double out[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    library_calc(jd_ut, SE_SUN, SEFLG_MOSEPH | SEFLG_EQUATORIAL | SEFLG_TOPOCTR, out, &place);
    double geopos[3] = {place.longitude, place.latitude, place.altitude};
    double horizontal[3] = {0.0, 0.0, 0.0};
    swe_azalt(jd_ut, SE_EQU2HOR, geopos, 0.0, 0.0, out, horizontal);
    distance = out[2];
    return horizontal[1];
}

double sidereal_time(double jd_ut) { return swe_sidtime(jd_ut) * 15.0; }

double ayanamsa(double jd_ut) {
    return memoised<AyanamsaMemo>(bits_key(jd_ut, 0.0, 0.0, 0.0, static_cast<std::int64_t>(t_ayanamsa)),
                                  [&] { return swe_get_ayanamsa_ut(jd_ut); });
}

double tropical_longitude(double jd_ut, std::int32_t planet_id) {
    require_planet(planet_id);
    ensure_initialised();
    return norm360(raw_tropical(jd_ut, planet_id));
}

double sidereal_longitude(std::int32_t planet_id, double jd_ut) {
    require_planet(planet_id);
    ensure_initialised();
    const double t = norm360(raw_tropical(jd_ut, planet_id));
    const double a = ayanamsa(jd_ut);
    return norm360(t - a);
}

double planet_speed(double jd_ut, std::int32_t planet_id) {
    require_planet(planet_id);
    ensure_initialised();
    if (planet_id == kKetu) return -calc_body(jd_ut, kRahu).speed;
    return calc_body(jd_ut, planet_id).speed;
}

std::uint64_t ephemeris_evaluations() { return t_evaluations; }

}  // namespace almarind
