// The exact figures of offers with a deadline: against every outcome path of short runs, against
// the same offer without one where it cannot bite, and against seeded runs.

#include "GameModels.h"
#include "PathModel.h"
#include "TestSupport.h"

#include "engine/Engine.h"
#include "engine/OfferFigures.h"
#include "exact/ExactModel.h"
#include "sim/OfferTerms.h"
#include "sim/RunRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace dravolin::exact {
namespace {

using sim::OfferTerms;
using sim::RunInputs;
using sim::SimParams;
using sim::SimResults;

using model::Case;
using model::CheckAgainstPaths;
using model::Playable;
using test::Cashback;
using test::GameNamed;
using test::OnBonusOnly;
using test::Parachute;
using test::Sticky;
using test::WithSwitch;

// A deadline of `hours` at `perHour` rounds an hour, beside `terms`.
OfferTerms Deadline(std::uint32_t perHour, std::uint32_t hours, OfferTerms terms = {}) {
    terms.roundsPerHour = perHour;
    terms.hours = hours;
    return terms;
}

// deposit, bonus, WR, bet and the range; WR on both, gap 1, no switch, 1000 players.
SimParams Brief(std::uint32_t deposit, std::uint32_t bonus, std::uint32_t wagerMultiple, std::uint32_t bet,
                std::uint32_t rangeStart, std::uint32_t rangeEnd, double houseEdge = 2.7) {
    return test::WithRange(test::Offer(deposit, bonus, wagerMultiple, bet, 1000, houseEdge), rangeStart, rangeEnd, 1);
}

TEST(DeadlineExact, MatchesEveryPath) {
    const Case cases[] = {
        // 12 rounds owed, 7 allowed: the players still above 0 then keep at most the deposit of $3.
        {"even_cut", "even", Brief(3, 3, 2, 1, 0, 9), Deadline(7, 1)},
        {"even_sticky_cap", "even", Sticky(Brief(4, 2, 2, 1, 0, 9)), Deadline(3, 3, {.maxCashout = 5})},
        // No deposit: a player caught keeps nothing, yet is not lost.
        {"even_no_deposit", "even", OnBonusOnly(Brief(0, 5, 2, 1, 0, 9)), Deadline(4, 2)},
        {"even_cashback", "even", Brief(4, 3, 1, 1, 0, 9), Deadline(5, 1, Cashback(50, 0))},
        // Up to $2 on landing on $7: early switchers owe more than the deadline leaves, late ones less.
        {"even_switch_up", "even", WithSwitch(Brief(3, 3, 2, 1, 0, 12), 2, 7), Deadline(3, 3)},
        {"even_switch_down", "even", WithSwitch(Brief(4, 4, 1, 2, 0, 12, -5.0), 1, 6), Deadline(3, 2)},
        {"coin_cut", "coin", Brief(3, 2, 2, 1, 0, 10), Deadline(6, 1)},
        {"fractions_cut", "fractions", OnBonusOnly(Brief(3, 2, 2, 1, 2, 5)), Deadline(1, 3)},
        {"three_switch", "three", WithSwitch(Brief(2, 2, 2, 1, 0, 9), 2, 6), Deadline(5, 1)},
        {"three_switch_down", "three", WithSwitch(Brief(3, 3, 1, 2, 0, 9), 1, 4), Deadline(2, 1)},
        // A parachute: caught on cash, or after the cash ran out, in the bonus's rounds.
        {"parachute_even_on_cash", "even", Brief(3, 3, 2, 1, 0, 9), Deadline(5, 1, Parachute(1, 6))},
        {"parachute_even_in_bonus", "even", OnBonusOnly(Brief(2, 4, 3, 1, 0, 9)), Deadline(4, 2, Parachute(1, 5))},
        {"parachute_coin", "coin", Brief(4, 4, 1, 1, 0, 10), Deadline(3, 1, Parachute(2, 7))},
        {"parachute_fractions_cap", "fractions", OnBonusOnly(Brief(3, 2, 2, 1, 2, 5)),
         Deadline(1, 3, Parachute(1, 4, {.maxCashout = 3}))},
        // Allowed more rounds than any player plays: as without a deadline, none caught.
        {"even_not_reached", "even", Brief(3, 3, 1, 1, 0, 9), Deadline(20, 1)},
    };
    for (const Case& c : cases) CheckAgainstPaths(c);
}

// A deadline no player reaches changes none of the figures but its own, on every model.
TEST(DeadlineExact, OneNobodyReachesChangesNothing) {
    struct Far {
        const char* name;
        const char* game;
        SimParams params;
        OfferTerms terms;
    };
    const Far cases[] = {
        {"even_halfway", "even", Brief(50, 50, 2, 1, 50, 150), {}},
        {"even_switch", "even", WithSwitch(Brief(30, 30, 2, 1, 0, 100), 3, 45), {}},
        {"jacks", "jacks-or-better-9-6", Brief(50, 50, 1, 1, 0, 150), {}},
        {"parachute", "even", Brief(40, 40, 2, 2, 0, 150), Parachute(4, 80)},
    };
    for (const Far& c : cases) {
        SCOPED_TRACE(c.name);
        RunInputs plain{c.params, c.terms, GameNamed(c.game)};
        RunInputs timed = plain;
        timed.terms = Deadline(1000, 1000, c.terms);
        if (!Playable(plain) || !Playable(timed)) continue;
        ExactResults without = ComputeExact(plain);
        const ExactResults with = ComputeExact(timed);
        EXPECT_EQ(with.expiredPercent, 0.0);
        EXPECT_GT(with.hoursPlayed, 0.0);
        if (!sim::BetSwitchOn(c.params) && !sim::HasCashPhase(c.terms)) {
            EXPECT_NEAR(with.hoursPlayed * 1000.0 * c.params.bet, with.averageWagered, 1e-9 * with.averageWagered);
        }
        without.hoursPlayed = with.hoursPlayed;
        test::ExpectFiguresNear(with, without, 1e-9);
    }
}

TEST(DeadlineExact, SeededRunsAgreeWithinFourStandardErrors) {
    struct SeededCase {
        const char* name;
        const char* game;
        SimParams params;
        OfferTerms terms;
        std::uint32_t seed;
    };
    const auto offer = [](std::uint32_t deposit, std::uint32_t bonus, std::uint32_t wagerMultiple, std::uint32_t bet) {
        SimParams p = Brief(deposit, bonus, wagerMultiple, bet, 100, 250, 0.5);
        p.histogramGap = 25;
        p.simulationCount = 10000;
        return p;
    };
    const SeededCase cases[] = {
        // 100 rounds owed, 60 allowed: the halfway groups play 100 and 101.
        {"even", "even", offer(100, 100, 10, 20), Deadline(30, 2), 11},
        {"even_switch", "even", WithSwitch(offer(100, 100, 5, 1), 5, 150), Deadline(200, 4, {.maxCashout = 300}), 12},
        // Up to $2 from $200: who switches by round 200 meets the wagering within the 250 rounds allowed.
        {"jacks_switch", "jacks-or-better-9-6", WithSwitch(offer(100, 50, 2, 1), 2, 200), Deadline(50, 5), 13},
        {"slot_parachute", "slot-example-steady", offer(100, 100, 3, 1), Deadline(125, 2, Parachute(2, 250)), 14},
        {"red_parachute_cashback", "roulette-eu-red", offer(50, 50, 10, 2),
         Deadline(75, 2, Parachute(5, 120, Cashback(20, 0))), 15},
    };
    for (const SeededCase& c : cases) {
        SCOPED_TRACE(c.name);
        const RunInputs inputs{c.params, c.terms, GameNamed(c.game)};
        if (!Playable(inputs)) continue;
        const ExactResults e = ComputeExact(inputs);
        SimResults r;
        sim::PrepareRun(inputs, r);
        const engine::RunStats stats = engine::RunSimulations({.inputs = inputs, .seed = c.seed}, r);
        const sim::OfferFigures f = engine::RunOfferFigures(inputs, stats);
        const auto within = [](double run, double exact, double error, const char* what) {
            EXPECT_LE(std::abs(run - exact), 4.0 * error) << what << ": run " << run << ", exact " << exact;
        };
        within(r.averageWin, e.averageWin, e.standardErrors.averageWin, "averageWin");
        within(r.lostPercent, e.lostPercent, e.standardErrors.lostPercent, "lostPercent");
        within(r.inRangePercent, e.inRangePercent, e.standardErrors.inRangePercent, "inRangePercent");
        within(r.newBetPercent, e.newBetPercent, e.standardErrors.newBetPercent, "newBetPercent");
        within(f.profitPercent, e.profitPercent, e.offerStandardErrors.profitPercent, "profitPercent");
        within(f.expiredPercent, e.expiredPercent, e.offerStandardErrors.expiredPercent, "expiredPercent");
        // Rounds played lie between 0 and the deadline: their spread is at most half of it.
        const double most = static_cast<double>(c.terms.hours);
        within(f.hoursPlayed, e.hoursPlayed, most / 2.0 / std::sqrt(c.params.simulationCount), "hoursPlayed");
        EXPECT_GT(e.expiredPercent, 1.0);
        EXPECT_LT(e.expiredPercent, 99.0);
    }
}

TEST(DeadlineExact, RefusesASwitchOnAParachuteBonus) {
    const RunInputs inputs{WithSwitch(Brief(3, 3, 2, 1, 0, 9), 2, 6), Deadline(5, 1, Parachute(1, 0)),
                           GameNamed("even")};
    const std::optional<sim::Refusal> refusal = CheckExact(inputs);
    ASSERT_TRUE(refusal.has_value());
    EXPECT_EQ(refusal->input, sim::Input::kHours);
    EXPECT_EQ(refusal->reason,
              "a deadline with a bet switch on a parachute bonus has no exact answer yet; leave out the switch or the "
              "deadline");
}

}  // namespace
}  // namespace dravolin::exact
