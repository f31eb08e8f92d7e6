// The engine on several threads and under a caller's cancellation check: each thread has its own
// session, call cache and counters; a cancelled call unwinds and leaves nothing behind; a check
// that never cancels changes no bit.
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "astro/ephemeris.hpp"
#include "astro/search.hpp"
#include "calendar/batch.hpp"
#include "civil/observer.hpp"
#include "helpers.hpp"
#include "support/memo.hpp"

namespace almarind {
namespace {

using namespace test;

constexpr double kJd = 2460000.5;

// What a batch gives for each day, every double and number of the five limbs.
std::vector<double> fingerprint(const std::vector<BatchDayResult>& days) {
    std::vector<double> v;
    for (const BatchDayResult& d : days) {
        const FiveLimbs& f = d.limbs;
        v.insert(v.end(), {f.sun.sunrise_jd, f.sun.sunset_jd, f.tithi.start_jd, f.tithi.end_jd, f.nakshatra.start_jd,
                           f.nakshatra.end_jd, f.yoga.end_jd, f.karana.end_jd, double(f.tithi.number),
                           double(f.nakshatra.number), double(f.yoga.number), double(f.karana.number)});
    }
    return v;
}

// A whole year: long enough for the check to run several times.
std::vector<double> year_of(std::int32_t year) {
    return fingerprint(compute_range(CivilDate{year, 1, 1}, CivilDate{year, 12, 31}, new_delhi()));
}

// Runs `work` on a new thread and returns its result.
template <class F>
auto on_thread(F work) {
    decltype(work()) result{};
    std::thread t([&] { result = work(); });
    t.join();
    return result;
}

struct CountingCheck {
    int calls = 0;
    int cancel_at = -1;  // the call that cancels; -1: never
    static bool run(void* self) {
        auto* c = static_cast<CountingCheck*>(self);
        return ++c->calls == c->cancel_at;
    }
};

TEST(Threads, EveryThreadStartsItsOwnLahiriSession) {
    ensure_initialised();
    const double main_value = ayanamsa(kJd);
    EXPECT_NEAR(main_value, 24.1805, 1e-4);
    EXPECT_EQ(on_thread([] { return sidereal_longitude(1, kJd); }), sidereal_longitude(1, kJd));
    EXPECT_EQ(on_thread([] {
                  ensure_initialised();
                  return ayanamsa(kJd);
              }),
              main_value);
    // A thread that closes and computes again is on Lahiri again, and the main thread is untouched.
    EXPECT_EQ(on_thread([] {
                  ensure_initialised();
                  close();
                  return sidereal_longitude(0, kJd);
              }),
              sidereal_longitude(0, kJd));
    EXPECT_EQ(ayanamsa(kJd), main_value);
}

TEST(Threads, CachesAndCountersBelongToTheirThread) {
    ensure_initialised();
    CallScope scope;
    ASSERT_NE(current_call_memo(), nullptr);
    const std::uint64_t before = ephemeris_evaluations();
    EXPECT_TRUE(on_thread([] {
        const bool no_cache = current_call_memo() == nullptr;
        const std::uint64_t e0 = ephemeris_evaluations();
        calc_body(kJd, 1);
        return no_cache && ephemeris_evaluations() == e0 + 1;
    }));
    EXPECT_EQ(ephemeris_evaluations(), before);
}

TEST(Threads, EightThreadsGiveTheResultsOfOne) {
    ensure_initialised();
    std::vector<std::vector<double>> expected, got(8);
    for (int i = 0; i < 8; ++i) expected.push_back(year_of(1990 + 7 * i));
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) threads.emplace_back([&got, i] { got[i] = year_of(1990 + 7 * i); });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(got, expected);
}

TEST(Cancellation, ACheckThatNeverCancelsChangesNoBit) {
    ensure_initialised();
    const std::vector<double> plain = year_of(2025);
    CountingCheck check;
    std::vector<double> checked;
    {
        CancellationScope scope(&CountingCheck::run, &check);
        checked = year_of(2025);
    }
    EXPECT_GT(check.calls, 0);
    EXPECT_EQ(checked, plain);
}

TEST(Cancellation, ACancelledCallUnwindsAndTheNextOneIsWhole) {
    ensure_initialised();
    const std::vector<double> plain = year_of(2025);
    CountingCheck check;
    check.cancel_at = 3;
    {
        CancellationScope scope(&CountingCheck::run, &check);
        EXPECT_THROW(compute_range(CivilDate{2000, 1, 1}, CivilDate{2009, 12, 31}, new_delhi()), Cancelled);
    }
    EXPECT_EQ(check.calls, 3);
    EXPECT_EQ(current_call_memo(), nullptr);
    EXPECT_EQ(year_of(2025), plain);
}

TEST(Cancellation, InnermostScopeDecidesAndANullCheckDisables) {
    ensure_initialised();
    CountingCheck outer;
    outer.cancel_at = 1;
    CancellationScope cancelling(&CountingCheck::run, &outer);
    {
        CancellationScope quiet(nullptr, nullptr);
        EXPECT_NO_THROW(year_of(2025));
    }
    EXPECT_EQ(outer.calls, 0);
    EXPECT_THROW(year_of(2025), Cancelled);
}

// The check may run caller code that closes the thread's session; the call goes on, on Lahiri.
TEST(Cancellation, ACheckThatClosesTheSessionChangesNoBit) {
    ensure_initialised();
    const std::vector<double> plain = year_of(2025);
    std::vector<double> checked;
    {
        CancellationScope scope(
            [](void*) {
                close();
                return false;
            },
            nullptr);
        checked = year_of(2025);
    }
    EXPECT_EQ(checked, plain);
}

}  // namespace
}  // namespace almarind
