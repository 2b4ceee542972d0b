#include "VideoPokerTestSupport.h"

#include "videopoker/BuiltInMachines.h"
#include "videopoker/DrawTables.h"
#include "videopoker/HandClassifier.h"
#include "videopoker/Solver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <stdexcept>
#include <string>
#include <vector>

namespace dravolin::videopoker {
namespace {

using test::BuiltIn;
using test::CardsOf;

std::int64_t Choose(int n, int k) {
    std::int64_t c = 1;
    for (int i = 0; i < k; ++i) c = c * (n - i) / (i + 1);
    return c;
}

// Every hold's final hands, each draw of the 47 cards left dealt one by one.
HoldCounts CountByDrawing(const HandClassifier& classifier, const FiveCards& deal) {
    std::vector<Card> stub;
    for (int card = 0; card < kCards; ++card) {
        if (std::find(deal.begin(), deal.end(), card) == deal.end()) stub.push_back(static_cast<Card>(card));
    }
    HoldCounts counts{};
    for (unsigned hold = 0; hold < kHolds; ++hold) {
        FiveCards hand{};
        int held = 0;
        for (int i = 0; i < kHandCards; ++i) {
            if ((hold >> i & 1) != 0) hand[static_cast<std::size_t>(held++)] = deal[static_cast<std::size_t>(i)];
        }
        const auto draw = [&](auto& self, int at, std::size_t from) -> void {
            if (at == kHandCards) {
                ++counts[hold][static_cast<std::size_t>(classifier.ClassOf(hand.data()))];
                return;
            }
            for (std::size_t s = from; s < stub.size(); ++s) {
                hand[static_cast<std::size_t>(at)] = stub[s];
                self(self, at + 1, s + 1);
            }
        };
        draw(draw, held, 0);
    }
    return counts;
}

// What a hold pays over all draws, over a denominator common to all holds.
struct HoldValue {
    __int128 pays = 0;
    __int128 squares = 0;
    std::vector<std::int64_t> hands;

    bool operator==(const HoldValue&) const = default;
};

HoldValue ValueOf(const PaySchedule& schedule, const ClassCounts& counts, unsigned hold) {
    const std::int64_t scale =
        static_cast<std::int64_t>(kDrawsPerDeal) / Choose(kCards - kHandCards, kHandCards - std::popcount(hold));
    HoldValue value;
    for (std::size_t c = 0; c <= schedule.lines.size(); ++c) {
        const std::int64_t pay = c < schedule.lines.size() ? schedule.lines[c].payCents : 0;
        const std::int64_t hands = counts[c] * scale;
        value.pays += static_cast<__int128>(hands) * pay;
        value.squares += static_cast<__int128>(hands) * pay * pay;
        value.hands.push_back(hands);
    }
    return value;
}

// For a few deals of three machines (kicker lines, a lowest pair of tens, deuces and a deal
// whose best holds tie), the tables count what drawing every hand counts, and the hold played
// has the highest expected pay, and among holds that tie with it the smallest variance.
TEST(DrawTables, CountWhatDrawingEveryHandCountsAndTheHoldPlayedPaysBest) {
    struct Case {
        const char* machine;
        std::vector<const char*> deals;
        std::vector<bool> tied;
    };
    const Case cases[] = {
        {"double-double-bonus-9-6", {"Ac Ad Ah As 3c", "3s Ah 3c Kd 3h"}, {false, false}},
        {"tens-or-better-6-5", {"Th 9h 8h 7h Tc"}, {false}},
        {"deuces-wild-full-pay", {"8c 7d 3h 4h 6h", "2c 2d 9h Ks Kc"}, {true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.machine);
        const PaySchedule& schedule = BuiltIn(c.machine).schedule;
        const DrawTables tables(schedule);
        const HandClassifier classifier(schedule);
        for (std::size_t d = 0; d < c.deals.size(); ++d) {
            SCOPED_TRACE(c.deals[d]);
            const FiveCards deal = CardsOf(c.deals[d]);
            const HoldCounts counts = tables.Counts(deal);
            const HoldCounts drawn = CountByDrawing(classifier, deal);
            for (unsigned hold = 0; hold < kHolds; ++hold) {
                SCOPED_TRACE(hold);
                EXPECT_EQ(counts[hold], drawn[hold]);
            }
            const HoldChoice choice = ChooseHold(schedule, counts);
            const HoldValue played = ValueOf(schedule, drawn[choice.hold], choice.hold);
            bool tied = false;
            for (unsigned hold = 0; hold < kHolds; ++hold) {
                const HoldValue other = ValueOf(schedule, drawn[hold], hold);
                EXPECT_LE(other.pays, played.pays) << "hold " << hold;
                if (other.pays != played.pays || other.hands == played.hands) continue;
                tied = true;
                EXPECT_LE(played.squares, other.squares) << "hold " << hold;
            }
            EXPECT_EQ(choice.tied, tied);
            EXPECT_EQ(choice.tied, c.tied[d]);
        }
    }
}

}  // namespace
}  // namespace dravolin::videopoker
