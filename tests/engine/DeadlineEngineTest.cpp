// Runs with a deadline, checked bit for bit against a model written out afresh from the rules:
// every round counted, on cash and at either bet, and what a player it catches keeps.

#include "GameModels.h"
#include "RunModel.h"

#include "sim/OfferTerms.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace dravolin::engine {
namespace {

using sim::OfferTerms;
using test::Cashback;
using test::Offer;
using test::OnBonusOnly;
using test::Parachute;
using test::Sticky;
using test::WithRange;
using test::WithSwitch;

using model::Case;
using model::CheckCase;

OfferTerms Hours(std::uint32_t perHour, std::uint32_t hours, OfferTerms terms = {}) {
    terms.roundsPerHour = perHour;
    terms.hours = hours;
    return terms;
}

TEST(DeadlineEngine, MatchesTheModel) {
    const Case cases[] = {
        // 200 rounds owed, 150 allowed, the halfway groups 200 and 201.
        {"even", "even", WithRange(Offer(50, 50, 2, 1, 400), 0, 150, 10), Hours(50, 3), 31},
        {"even_sticky_cap", "even", Sticky(Offer(50, 50, 2, 1, 300)), Hours(30, 5, {.maxCashout = 80}), 32},
        // Up on landing on $130, down on landing on $70: switchers may owe more than the deadline leaves.
        {"even_switch_up", "even", WithSwitch(Offer(50, 50, 2, 1, 400), 3, 130), Hours(60, 2), 33},
        {"even_switch_down", "even", WithSwitch(Offer(50, 50, 1, 2, 400), 1, 70), Hours(20, 3), 34},
        {"even_no_deposit_cashback", "even", OnBonusOnly(Offer(0, 50, 4, 1, 300)), Hours(100, 1, Cashback(20, 0)), 35},
        {"jacks", "jacks-or-better-9-6", Offer(50, 50, 2, 1, 300), Hours(40, 4), 36},
        {"slot_switch", "slot-example-jackpot", WithSwitch(Offer(50, 50, 2, 1, 300), 2, 150), Hours(25, 6), 37},
        // Caught on cash, or in the bonus the cash ran into.
        {"parachute_even", "even", Offer(50, 50, 3, 1, 400), Hours(40, 4, Parachute(2, 90)), 38},
        {"parachute_red", "roulette-eu-red", OnBonusOnly(Offer(20, 50, 4, 2, 400)), Hours(30, 2, Parachute(5, 60)), 39},
        {"parachute_switch", "even", WithSwitch(Offer(30, 60, 3, 1, 300), 2, 80), Hours(50, 2, Parachute(5, 0)), 40},
        // More rounds allowed than anyone plays: the run is the one without a deadline.
        {"never_reached", "even", Offer(50, 50, 1, 1, 300), Hours(1000, 1000), 41},
    };
    for (const Case& c : cases) CheckCase(c);
}

}  // namespace
}  // namespace dravolin::engine
