// Runs with a parachute bonus or cashback, checked bit for bit against a model written out afresh
// from the rules: the cash phase at the cash bet and its three ends, the bonus phase under the
// game's own rules, and the share of the net loss paid back, on the even game and paytable games.

#include "GameModels.h"
#include "RunModel.h"
#include "TestSupport.h"

#include "engine/Engine.h"
#include "sim/Game.h"
#include "sim/OfferTerms.h"
#include "sim/TermsCheck.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dravolin::engine {
namespace {

using sim::Game;
using sim::Input;
using sim::OfferTerms;
using sim::RunInputs;
using sim::SimParams;
using test::kAlwaysLose;
using test::kAlwaysWin;

using model::Case;
using model::CheckCase;
using model::Played;
using test::Cashback;
using test::GameNamed;
using test::Offer;
using test::OnBonusOnly;
using test::OnDepositOnly;
using test::Parachute;
using test::Sticky;
using test::WithRange;
using test::WithSwitch;

TEST(BonusModeEngine, ParachuteOnTheEvenGameMatchesTheModel) {
    const Case cases[] = {
        // All in at $100 with the cash-out at $200: half withdraw, half play the bonus from $100 for
        // (2000 - 100) / 5 rounds.
        {"all_in_withdraw", "even", WithRange(Offer(100, 100, 10, 5, 400), 150, 250, 25), Parachute(100, 200), 11},
        // R = 100 at a cash bet of 5: twenty cash rounds release the bonus, unless the cash reaches $40
        // first or falls below $5.
        {"release_withdraw_or_bonus", "even", OnBonusOnly(Offer(20, 50, 2, 2, 500)), Parachute(5, 40), 12},
        // The whole requirement met on cash: a certain win never reaches a cash-out of 0 and releases.
        {"released_by_cash_alone", "even", WithRange(Offer(30, 40, 1, 1, 150, kAlwaysWin), 0, 200, 10),
         Parachute(10, 0), 13},
        // A certain loss: the cash runs out before the requirement, and so does the bonus.
        {"certain_loss", "even", Offer(30, 40, 2, 1, 150, kAlwaysLose), Parachute(10, 0), 14},
        // $3 does not cover a cash bet of $5: the bonus from $53 at once, for 250 / 2 rounds.
        {"cash_bet_not_covered", "even", OnBonusOnly(Offer(3, 50, 5, 2, 300)), Parachute(5, 100), 15},
        // A cash bet of 0 is the bet; the same bet given plainly plays the same.
        {"cash_bet_default", "even", Offer(40, 60, 2, 2, 300), Parachute(0, 70), 16},
        {"cash_bet_equal_to_bet", "even", Offer(40, 60, 2, 2, 300), Parachute(2, 70), 16},
        // A bet of 0: no cash round, the bonus phase with no rounds either.
        {"bet_zero", "even", Offer(40, 60, 2, 0, 120), Parachute(0, 70), 17},
        // The switch in the bonus phase, on landing on $120: (limit - j - 1) x 1 / 2 rounds follow.
        {"switch_in_bonus", "even", WithRange(WithSwitch(Offer(50, 100, 3, 1, 300), 2, 120), 90, 140, 5),
         Parachute(10, 0), 18},
        {"switch_down_in_bonus", "even", WithSwitch(Offer(30, 100, 2, 4, 300), 1, 92), Parachute(10, 45), 19},
        // The cap cuts the bonus phase and the released, never the withdrawn $300.
        {"cap", "even", WithRange(Offer(100, 100, 2, 5, 400), 0, 400, 50), Parachute(20, 300, {.maxCashout = 150}), 20},
        {"cap_released", "even", OnBonusOnly(Offer(60, 100, 1, 2, 300)), Parachute(10, 120, {.maxCashout = 110}), 21},
        // 51 x 100 / 40 = 127 dollars, truncated: the bonus phase plays (127 - 4k) / 3 rounds.
        {"part_contribution", "even", Offer(30, 21, 1, 3, 400), Parachute(4, 45, {.contributionPercent = 40}), 22},
        // R = 0 releases at once: every player keeps deposit + bonus, under the cap.
        {"no_requirement", "even", Offer(30, 21, 0, 3, 200), Parachute(4, 45, {.maxCashout = 40}), 23},
        // Players across the progress calls.
        {"many_players", "even", WithSwitch(Offer(20, 30, 3, 1, 1001), 3, 36), Parachute(2, 26), 24},
        {"no_players", "even", Offer(20, 30, 3, 1, 0), Parachute(2, 26), 25},
    };
    for (const Case& c : cases) CheckCase(c);
}

TEST(BonusModeEngine, ParachuteOnPaytableGamesMatchesTheModel) {
    const Case cases[] = {
        // All in on red at $50 with the cash-out at $100.
        {"all_in_withdraw", "roulette-eu-red", WithRange(Offer(50, 50, 10, 2, 400), 80, 120, 10), Parachute(50, 100),
         31},
        // Fractional returns: the cash phase ends on all three ends.
        {"release_withdraw_or_bonus", "fractions", OnBonusOnly(Offer(20, 30, 2, 1, 500)), Parachute(3, 35), 32},
        {"released_by_cash_alone", "jacks-or-better-9-6", OnBonusOnly(Offer(200, 20, 2, 1, 300)), Parachute(4, 0), 33},
        {"cash_bet_not_covered", "slot-example-steady", OnBonusOnly(Offer(2, 50, 4, 1, 300)), Parachute(5, 60), 34},
        {"cash_bet_default", "roulette-eu-dozen", Offer(40, 60, 2, 2, 300), Parachute(0, 70), 35},
        {"cash_bet_equal_to_bet", "roulette-eu-dozen", Offer(40, 60, 2, 2, 300), Parachute(2, 70), 35},
        // The switch balance $110 lies above deposit + bonus, so above every bonus-phase start too.
        {"switch_up_in_bonus", "jacks-or-better-9-6", WithSwitch(Offer(40, 60, 3, 1, 300), 2, 110), Parachute(5, 0),
         36},
        // The switch balance $20 lies at or below every bonus-phase start ($30 or more).
        {"switch_down_in_bonus", "roulette-eu-red", WithSwitch(Offer(40, 30, 2, 3, 300), 1, 20), Parachute(5, 55), 37},
        {"cap_and_contribution", "slot-example-steady", WithRange(Offer(40, 60, 2, 1, 300), 0, 150, 10),
         Parachute(4, 60, {.contributionPercent = 50, .maxCashout = 70}), 38},
        // Half the stake back every round: the cash falls 50 cents a round to below the cash bet.
        {"half_back", "half_back", OnBonusOnly(Offer(10, 20, 3, 2, 120)), Parachute(3, 0), 39},
        {"many_players", "fractions", Offer(10, 10, 2, 1, 1001), Parachute(2, 14), 40},
        // Ten cash rounds of $1 at half back leave $5, released with the $1 bonus: the $6 is kept whole,
        // though it would not cover the bonus phase's bet of $7.
        {"released_below_the_bet", "half_back", OnDepositOnly(Offer(10, 1, 1, 7, 20)), Parachute(1, 0), 41},
    };
    for (const Case& c : cases) CheckCase(c);
}

TEST(BonusModeEngine, CashbackMatchesTheModel) {
    const Case cases[] = {
        // The even game, with the halfway rule: 6000 prepared rounds.
        {"even_defaults", "even", Offer(100, 100, 30, 1, 300), Cashback(20, 0), 41},
        {"even_limited", "even", Offer(100, 100, 30, 5, 300), Cashback(50, 30), 42},
        // No bonus: a plain deposit played through, a part of its loss paid back.
        {"even_no_bonus", "even", OnDepositOnly(Offer(100, 0, 3, 2, 400)), Cashback(15, 0), 43},
        {"even_no_bonus_limited", "even", OnDepositOnly(Offer(100, 0, 3, 2, 400)), Cashback(15, 10), 43},
        {"even_sticky_switch", "even", Sticky(WithSwitch(Offer(100, 100, 5, 2, 300), 5, 250)), Cashback(100, 0), 44},
        {"even_cap_above_deposit", "even", Offer(100, 100, 5, 2, 300), Cashback(30, 0, {.maxCashout = 150}), 45},
        // A cap below the deposit: the loss is counted from the cash the player takes away.
        {"even_cap_below_deposit", "even", Offer(100, 100, 5, 2, 300), Cashback(30, 0, {.maxCashout = 60}), 45},
        {"even_all_back", "even", Offer(50, 50, 40, 5, 300, 3.0), Cashback(100, 0), 46},
        // Paytable games: cents rounded down.
        {"fractions", "fractions", Offer(30, 20, 4, 1, 500), Cashback(33, 0), 47},
        {"fractions_limited", "fractions", Offer(30, 20, 4, 1, 500), Cashback(33, 4), 47},
        {"video_poker_no_bonus", "jacks-or-better-9-6", OnDepositOnly(Offer(50, 0, 4, 1, 300)), Cashback(10, 0), 48},
        {"slot_sticky_switch", "slot-example-jackpot", Sticky(WithSwitch(Offer(50, 50, 3, 1, 300), 2, 130)),
         Cashback(25, 0, {.maxCashout = 120}), 49},
        {"half_back", "half_back", OnDepositOnly(Offer(10, 0, 1, 3, 10)), Cashback(33, 0), 50},
    };
    for (const Case& c : cases) CheckCase(c);
}

TEST(BonusModeEngine, CashbackWithParachuteMatchesTheModel) {
    const Case cases[] = {
        {"even_all_in", "even", Offer(100, 100, 10, 5, 400), Parachute(100, 200, Cashback(25, 0)), 51},
        {"even_limited_cap", "even", OnBonusOnly(Offer(20, 50, 2, 2, 500)),
         Parachute(5, 40, Cashback(40, 6, {.maxCashout = 45})), 52},
        {"even_no_bonus", "even", OnDepositOnly(Offer(50, 0, 2, 2, 300)), Parachute(5, 80, Cashback(10, 0)), 53},
        {"fractions", "fractions", Offer(20, 10, 10, 1, 500), Parachute(3, 35, Cashback(33, 4)), 54},
        {"red_all_in", "roulette-eu-red", Offer(50, 50, 10, 2, 400), Parachute(50, 100, Cashback(50, 0)), 55},
    };
    for (const Case& c : cases) CheckCase(c);
}

// With neither mode on, the other fields of the modes change nothing: every record and figure is
// as with default terms, and as the model plays it.
TEST(BonusModeEngine, ModesOffPlayAsWithoutTerms) {
    const Case cases[] = {
        {"even_defaults", "even", Offer(100, 100, 30, 1, 300), {}, 61},
        {"even_sticky_switch_cap",
         "even",
         Sticky(WithSwitch(Offer(100, 100, 5, 2, 300), 5, 250)),
         {.contributionPercent = 50, .maxCashout = 150},
         62},
        {"even_halfway", "even", OnDepositOnly(Offer(51, 0, 1, 1, 201, kAlwaysWin)), {}, 63},
        {"video_poker", "jacks-or-better-9-6", Offer(100, 100, 5, 1, 300), {}, 64},
        {"fractions_sticky_cap", "fractions", Sticky(Offer(30, 40, 3, 2, 500)), {.maxCashout = 50}, 65},
        {"red_switch", "roulette-eu-red", WithSwitch(Offer(100, 100, 6, 5, 300), 1, 150), {}, 66},
    };
    for (const Case& c : cases) {
        const Played plain = CheckCase(c);
        // The other fields of the modes set, both modes off.
        Case stray = c;
        stray.terms.cashBet = 3;
        stray.terms.cashOutAt = 2 * c.params.deposit + 7;
        stray.terms.cashbackMax = 9;
        const RunInputs inputs{stray.params, stray.terms, GameNamed(stray.game)};
        SCOPED_TRACE(c.name);
        if (sim::CheckTerms(inputs)) continue;  // refused, so never played
        const Played withStray = CheckCase(stray);
        EXPECT_EQ(withStray.final, plain.final);
        EXPECT_TRUE(withStray.stats == plain.stats);
    }
}

TEST(BonusModeEngine, RefusesWhatTheModesForbid) {
    struct RefusalCase {
        const char* name;
        SimParams params;
        OfferTerms terms;
        std::optional<Input> refused;
    };
    const SimParams offer = Offer(100, 100, 10, 2, 100);
    const RefusalCase cases[] = {
        {"parachute", offer, Parachute(5, 150), {}},
        {"parachute_sticky", Sticky(offer), Parachute(5, 150), Input::kParachute},
        {"cash_out_at_deposit", offer, Parachute(5, 100), Input::kCashOutAt},
        {"cash_out_below_deposit", offer, Parachute(5, 40), Input::kCashOutAt},
        {"cash_out_just_above_deposit", offer, Parachute(5, 101), {}},
        {"cash_out_never", offer, Parachute(5, 0), {}},
        {"cash_bet_at_max_bet", offer, Parachute(5, 0, {.maxBet = 5}), {}},
        {"cash_bet_above_max_bet", offer, Parachute(6, 0, {.maxBet = 5}), Input::kCashBet},
        {"cashback_full", offer, Cashback(100, 0), {}},
        {"cashback_above_full", offer, Cashback(101, 0), Input::kCashback},
        {"cashback_sticky", Sticky(offer), Cashback(30, 20), {}},
        {"cashback_no_bonus", OnDepositOnly(Offer(100, 0, 10, 2, 100)), Cashback(30, 20), {}},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto refusal = sim::CheckTerms({c.params, c.terms, sim::EvenGame()});
        ASSERT_EQ(refusal.has_value(), c.refused.has_value()) << (refusal ? refusal->reason : "accepted");
        if (refusal) {
            EXPECT_EQ(refusal->input, *c.refused) << refusal->reason;
        }
    }
}

}  // namespace
}  // namespace dravolin::engine
