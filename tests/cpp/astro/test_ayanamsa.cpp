// The ayanamsa chosen for one call: the library's own modes, restored after the call however it
// ends, and no value kept under one mode read under another.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <thread>

#include <swephexp.h>

#include "astro/ephemeris.hpp"
#include "calendar/solar_calendar.hpp"
#include "helpers.hpp"
#include "support/memo.hpp"

namespace almarind {
namespace {

constexpr double kJ2000 = 2451545.0;

struct Mode {
    Ayanamsa ayanamsa;
    const char* name;
    int library_mode;
};
constexpr Mode kModes[] = {
    {Ayanamsa::Lahiri, "lahiri", SE_SIDM_LAHIRI},
    {Ayanamsa::Raman, "raman", SE_SIDM_RAMAN},
    {Ayanamsa::Krishnamurti, "krishnamurti", SE_SIDM_KRISHNAMURTI},
    {Ayanamsa::TrueChitra, "true_chitra", SE_SIDM_TRUE_CITRA},
    {Ayanamsa::TruePushya, "pushya", SE_SIDM_TRUE_PUSHYA},
    {Ayanamsa::FaganBradley, "fagan_bradley", SE_SIDM_FAGAN_BRADLEY},
};

// Runs `work` on a thread of its own, so that nothing here touches the test thread's session.
template <class F>
void on_own_thread(F work) {
    std::thread t(work);
    t.join();
}

// The library's ayanamsa for `library_mode` at jd, asked directly, Lahiri set again after.
double library_ayanamsa(int library_mode, double jd) {
    swe_set_sid_mode(library_mode, 0.0, 0.0);
    const double a = swe_get_ayanamsa_ut(jd);
    swe_set_sid_mode(SE_SIDM_LAHIRI, 0.0, 0.0);
    return a;
}

TEST(AyanamsaScope, EachModeIsTheLibrarysAndLahiriIsBackAfter) {
    on_own_thread([] {
        ensure_initialised();
        const double lahiri = ayanamsa(kJ2000);
        EXPECT_TRUE(test::same(lahiri, library_ayanamsa(SE_SIDM_LAHIRI, kJ2000)));
        for (const Mode& m : kModes) {
            SCOPED_TRACE(m.name);
            EXPECT_EQ(ayanamsa_name(m.ayanamsa), m.name);
            EXPECT_EQ(ayanamsa_named(m.name, "ayanamsa"), m.ayanamsa);
            const double expected = library_ayanamsa(m.library_mode, kJ2000);
            const double tropical = tropical_longitude(kJ2000, kSun);
            {
                AyanamsaScope scope(m.ayanamsa);
                EXPECT_EQ(current_ayanamsa(), m.ayanamsa);
                EXPECT_TRUE(test::same(ayanamsa(kJ2000), expected));
                EXPECT_TRUE(test::same(sidereal_longitude(kSun, kJ2000), norm360(tropical - expected)));
            }
            // Every mode but Lahiri's own differs from it at J2000 by the library's offset.
            if (m.ayanamsa != Ayanamsa::Lahiri) {
                EXPECT_GT(std::fabs(expected - lahiri), 0.01);
            }
            EXPECT_EQ(current_ayanamsa(), Ayanamsa::Lahiri);
            EXPECT_TRUE(test::same(ayanamsa(kJ2000), lahiri));
        }
    });
}

TEST(AyanamsaScope, UnknownNameListsTheValidOnes) {
    try {
        ayanamsa_named("Lahiri", "ayanamsa");
        FAIL() << "no error";
    } catch (const InvalidValue& e) {
        EXPECT_STREQ(e.what(),
                     "ayanamsa must be one of 'lahiri', 'raman', 'krishnamurti', 'true_chitra', 'pushya', "
                     "'fagan_bradley', not 'Lahiri'");
    }
}

TEST(AyanamsaScope, ModeIsRestoredAfterAnExceptionAndAfterCancellation) {
    on_own_thread([] {
        ensure_initialised();
        const double lahiri = ayanamsa(kJ2000);
        try {
            AyanamsaScope scope(Ayanamsa::Raman);
            ayanamsa(kJ2000);
            throw std::runtime_error("failed");
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(current_ayanamsa(), Ayanamsa::Lahiri);
        EXPECT_TRUE(test::same(ayanamsa(kJ2000), lahiri));

        // The check runs the caller's code: it computes as outside any scope, and its stop
        // unwinds the scope.
        struct Seen {
            Ayanamsa mode = Ayanamsa::Raman;
            double value = 0.0;
        } seen;
        const auto check = [](void* context) {
            auto* s = static_cast<Seen*>(context);
            s->mode = current_ayanamsa();
            s->value = ayanamsa(kJ2000 + 0.5);
            return true;
        };
        bool cancelled = false;
        try {
            CancellationScope cancel(check, &seen);
            AyanamsaScope scope(Ayanamsa::FaganBradley);
            CallScope call;
            for (int i = 0; i < 10'000'000; ++i) tropical_longitude(kJ2000 + i * 1e-3, kMoon);
        } catch (const Cancelled&) {
            cancelled = true;
        }
        ASSERT_TRUE(cancelled);
        EXPECT_EQ(seen.mode, Ayanamsa::Lahiri);
        EXPECT_TRUE(test::same(seen.value, library_ayanamsa(SE_SIDM_LAHIRI, kJ2000 + 0.5)));
        EXPECT_EQ(current_ayanamsa(), Ayanamsa::Lahiri);
        EXPECT_TRUE(test::same(ayanamsa(kJ2000), lahiri));
    });
}

TEST(AyanamsaScope, ACallUnderAnotherModeKeepsAMemoOfItsOwn) {
    on_own_thread([] {
        const Observer delhi = test::new_delhi();
        const CivilDate date{2025, 1, 10};
        const SunSign alone = compute_sun_sign(date, delhi);
        SunSign raman_alone;
        {
            AyanamsaScope scope(Ayanamsa::Raman);
            raman_alone = compute_sun_sign(date, delhi);
        }
        ASSERT_GT(std::fabs(raman_alone.rasi_end_jd - alone.rasi_end_jd), 0.5);  // a day and more apart

        // Within one Lahiri call, the same date under Raman and then under Lahiri again: each
        // gives what it gives alone, and the Raman work leaves nothing in the call's memo.
        CallScope outer;
        CallMemo* memo = current_call_memo();
        ASSERT_NE(memo, nullptr);
        EXPECT_TRUE(test::same(compute_sun_sign(date, delhi).rasi_end_jd, alone.rasi_end_jd));
        const std::size_t kept = memo->entries();
        {
            AyanamsaScope scope(Ayanamsa::Raman);
            EXPECT_NE(current_call_memo(), memo);
            EXPECT_TRUE(test::same(compute_sun_sign(date, delhi).rasi_end_jd, raman_alone.rasi_end_jd));
            {
                AyanamsaScope same(Ayanamsa::Raman);  // keeps the mode: shares the memo
                EXPECT_TRUE(test::same(compute_sun_sign(date, delhi).rasi_end_jd, raman_alone.rasi_end_jd));
            }
        }
        EXPECT_EQ(current_call_memo(), memo);
        EXPECT_EQ(memo->entries(), kept);
        EXPECT_TRUE(test::same(compute_sun_sign(date, delhi).rasi_end_jd, alone.rasi_end_jd));
    });
}

TEST(FreshCallScope, SetsTheCallsMemoAsideAndKeepsNothingWhileMemosAreOff) {
    CallScope outer;
    CallMemo* memo = current_call_memo();
    {
        FreshCallScope fresh;
        EXPECT_NE(current_call_memo(), nullptr);
        EXPECT_NE(current_call_memo(), memo);
    }
    EXPECT_EQ(current_call_memo(), memo);
    set_memos_enabled(false);
    {
        FreshCallScope fresh;
        EXPECT_EQ(current_call_memo(), nullptr);
    }
    set_memos_enabled(true);
    EXPECT_EQ(current_call_memo(), memo);
}

}  // namespace
}  // namespace almarind
