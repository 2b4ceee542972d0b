#include "slot/MakeSlot.h"
#include "slot/SlotText.h"

#include "sim/Game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace dravolin::slot {
namespace {

SlotFigures Figures(double returnPercent, double sd, double hitPercent, double maxWin) {
    return {returnPercent, sd, hitPercent, maxWin};
}

// The reason `figures` make no slot, or "a slot" when they make one.
std::string ReasonOf(const SlotFigures& figures) {
    const sim::Checked<sim::Game> made = MakeSlot(figures);
    if (const auto* refusal = std::get_if<sim::Refusal>(&made)) {
        EXPECT_EQ(refusal->input, sim::Input::kGame) << refusal->reason;
        return refusal->reason;
    }
    return "a slot";
}

// Everything a slot of the family must be, whatever its figures.
void ExpectSlotOf(const SlotFigures& figures) {
    const std::string text = SlotText(figures);
    SCOPED_TRACE(text);
    const sim::Checked<sim::Game> made = MakeSlot(figures);
    ASSERT_TRUE(std::holds_alternative<sim::Game>(made)) << ReasonOf(figures);
    const sim::Game& game = std::get<sim::Game>(made);
    EXPECT_EQ(game.name, text);

    const sim::GameStats stats = sim::StatsOf(game);
    EXPECT_NEAR(stats.returnPercent, figures.returnPercent, 1e-9);
    EXPECT_NEAR(stats.sdPerBet, SdOf(figures), 1e-9);
    EXPECT_NEAR(stats.hitPercent, figures.hitPercent, 1e-9);

    // The top prize first, down the ladder to the loss: every prize of the ladder, the max on top.
    std::vector<std::int64_t> prizes = PrizeLadder(MaxWinCents(figures));
    std::reverse(prizes.begin(), prizes.end());
    prizes.push_back(0);
    ASSERT_LE(prizes.size(), sim::kMaxOutcomes);
    std::vector<std::int64_t> paid;
    double total = 0.0;
    for (const sim::Outcome& outcome : game.outcomes) {
        paid.push_back(outcome.returnsCents);
        EXPECT_GT(outcome.probability, 0.0) << outcome.returnsCents;
        EXPECT_FALSE(outcome.weight.has_value());
        total += outcome.probability;
    }
    EXPECT_EQ(paid, prizes);
    EXPECT_EQ(game.outcomes.front().returnsCents, std::llround(figures.maxWin * 100.0));
    EXPECT_NEAR(total, 1.0, 1e-12);
    // Above 2x no prize is likelier than a smaller one: no spike at the max.
    for (std::size_t k = 1; k < game.outcomes.size() && game.outcomes[k].returnsCents > 200; ++k) {
        EXPECT_LE(game.outcomes[k - 1].probability, game.outcomes[k].probability) << game.outcomes[k].returnsCents;
    }
}

// The two ends a refusal states for `key`, and one in the last digit of each.
struct StatedRange {
    double low = 0.0, lowStep = 0.0;
    double high = 0.0, highStep = 0.0;
};

double LastDigit(const std::string& number) {
    const std::size_t point = number.find('.');
    return point == std::string::npos ? 1.0 : std::pow(10.0, -static_cast<double>(number.size() - point - 1));
}

StatedRange RangeIn(const std::string& reason) {
    StatedRange range;
    const std::string lead = "the SD must lie between ";
    const std::size_t start = reason.find(lead);
    const std::size_t andAt = reason.find(" and ", start);
    if (start == std::string::npos || andAt == std::string::npos) {
        ADD_FAILURE() << "no range in: " << reason;
        return range;
    }
    const std::string low = reason.substr(start + lead.size(), andAt - start - lead.size());
    const std::string high = reason.substr(andAt + 5);
    range.low = std::stod(low);
    range.lowStep = LastDigit(low);
    range.high = std::stod(high);
    range.highStep = LastDigit(high);
    return range;
}

// Over returns, hit rates and max wins from one end of their ranges to the other: either the
// figures leave no room, and the max (or hit rate) stated is the least that does, or the SD
// range stated holds slots at both its ends and between, and none a last digit outside.
TEST(MakeSlot, MeetsEveryFigureAcrossTheRangesItStates) {
    int slots = 0;
    for (const double returnPercent : {50.0, 80.0, 96.5, 100.0}) {
        for (const double hitPercent : {0.0001, 0.001, 1.0, 5.0, 25.0, 50.0, 99.0, 99.999}) {
            for (const double maxWin : {3.01, 10.0, 250.0, 5000.0, 1000000.0}) {
                const SlotFigures tooCalm = Figures(returnPercent, 1e-6, hitPercent, maxWin);
                const std::string reason = ReasonOf(tooCalm);
                SCOPED_TRACE(SlotText(tooCalm) + ": " + reason);
                if (reason.starts_with("max: ")) {
                    const double least = std::stod(reason.substr(reason.rfind(' ') + 1));
                    EXPECT_TRUE(ReasonOf(Figures(returnPercent, 1e-6, hitPercent, least)).starts_with("sd: "));
                    const double less = static_cast<double>(std::llround(least * 100.0) - 1) / 100.0;
                    EXPECT_EQ(ReasonOf(Figures(returnPercent, 1e-6, hitPercent, less)), reason);
                    continue;
                }
                if (reason.starts_with("hit: ")) {
                    const std::string number = reason.substr(reason.rfind(" at least ") + 10);
                    const double least = std::stod(number);
                    EXPECT_TRUE(ReasonOf(Figures(returnPercent, 1e-6, least, maxWin)).starts_with("sd: "));
                    // Less leaves no room at this max: a larger max, or a larger hit rate, is asked for.
                    const double less = least - LastDigit(number.substr(0, number.find(' ')));
                    EXPECT_FALSE(ReasonOf(Figures(returnPercent, 1e-6, less, maxWin)).starts_with("sd: "));
                    continue;
                }
                const StatedRange range = RangeIn(reason);
                for (const double sd : {range.low, std::sqrt(range.low * range.high), range.high}) {
                    ExpectSlotOf(Figures(returnPercent, sd, hitPercent, maxWin));
                    ++slots;
                }
                EXPECT_EQ(ReasonOf(Figures(returnPercent, range.low - range.lowStep, hitPercent, maxWin)), reason);
                EXPECT_EQ(ReasonOf(Figures(returnPercent, range.high + range.highStep, hitPercent, maxWin)), reason);
            }
        }
    }
    // Most of the grid makes slots: the test cannot pass on refusals alone.
    EXPECT_GE(slots, 300);
}

TEST(MakeSlot, RefusesFiguresTheFamilyCannotMeetWithTheRangeLeft) {
    struct Case {
        const char* name;
        SlotFigures figures;
        const char* reason;
    };
    const Case cases[] = {
        {"sd_too_low", Figures(96.5, 1.9, 25, 5000),
         "sd: with return 96.5 %, hit 25 % and max 5000x, the SD must lie between 1.945 and 49.05"},
        {"sd_too_high", Figures(96.5, 60, 25, 5000),
         "sd: with return 96.5 %, hit 25 % and max 5000x, the SD must lie between 1.945 and 49.05"},
        {"volatility_too_high_for_the_max",
         {96.5, Volatility::kVeryHigh, 25, 500},
         "volatility: very-high stands for an SD of 24, but with return 96.5 %, hit 25 % and max 500x, the SD must "
         "lie between 1.945 and 15.56"},
        {"max_too_small", Figures(96.5, 8, 25, 4),
         "max: with return 96.5 % and hit 25 %, the max must be at least 4.73x"},
        {"hit_too_small_for_any_max", Figures(96.5, 8, 0.0001, 5000),
         "hit: with return 96.5 % and max 5000x, the hit rate must be at least 0.1195 %"},
        // A figure out of its own range is named before the figures are weighed together.
        {"return_out_of_range", Figures(100.5, 8, 25, 4), "return: must be between 50 and 100"},
        {"sd_out_of_range", Figures(96.5, -1, 25, 5000), "sd: must be above 0 and below 1000"},
        {"hit_out_of_range", Figures(96.5, 8, 100, 5000), "hit: must be above 0 and below 100"},
        {"max_of_two", Figures(96.5, 8, 25, 2), "max: must be above 3 and at most 1000000"},
        {"max_with_three_decimals", Figures(96.5, 8, 25, 5000.001), "max: must have at most two decimals"},
        {"not_a_number", Figures(96.5, std::nan(""), 25, 5000), "sd: must be above 0 and below 1000"},
        {"infinite", Figures(96.5, 25, 25, HUGE_VAL), "max: must be above 3 and at most 1000000"},
        {"volatility_out_of_range",
         {96.5, static_cast<Volatility>(7), 25, 5000},
         "volatility: must be low, medium, high or very-high"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReasonOf(c.figures), c.reason);
    }
}

TEST(MakeSlot, RatingsStandForTheirSds) {
    const std::pair<Volatility, double> ratings[] = {
        {Volatility::kLow, 3}, {Volatility::kMedium, 6}, {Volatility::kHigh, 12}, {Volatility::kVeryHigh, 24}};
    for (const auto& [volatility, sd] : ratings) {
        SCOPED_TRACE(std::string(VolatilityName(volatility)));
        EXPECT_EQ(VolatilityNamed(VolatilityName(volatility)), volatility);
        const SlotFigures rated{96.5, volatility, 25, 5000};
        ExpectSlotOf(rated);
        // The same paytable as the SD itself, under the name the figures were given by.
        sim::Game byRating = std::get<sim::Game>(MakeSlot(rated));
        const sim::Game bySd = std::get<sim::Game>(MakeSlot(Figures(96.5, sd, 25, 5000)));
        EXPECT_EQ(byRating.name, SlotText(rated));
        byRating.name = bySd.name;
        EXPECT_EQ(byRating, bySd);
    }
}

TEST(MakeSlot, LaddersRunOneTwoFiveBelowTheMax) {
    struct Case {
        const char* name;
        std::int64_t maxCents;
        std::vector<std::int64_t> ladder;
    };
    const Case cases[] = {
        {"below_five", 301, {20, 50, 100, 150, 200, 300, 301}},
        {"on_a_step", 5000, {20, 50, 100, 150, 200, 300, 500, 1000, 2000, 5000}},
        {"between_steps",
         499999,
         {20, 50, 100, 150, 200, 300, 500, 1000, 2000, 5000, 10000, 20000, 50000, 100000, 200000, 499999}},
        {"largest", 100'000'000, {20,      50,      100,     150,      200,      300,      500,      1000,
                                  2000,    5000,    10000,   20000,    50000,    100000,   200000,   500000,
                                  1000000, 2000000, 5000000, 10000000, 20000000, 50000000, 100000000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PrizeLadder(c.maxCents), c.ladder);
    }
}

// The slot is the family's member as documented: the small prizes' chances follow e^(tilt x)
// and average min(r / 2, 1.04), the tail's follow ((x + r) / (3 + r))^-a with one a >= 0.
TEST(MakeSlot, ChancesFollowTheFamilysShapes) {
    for (const double hitPercent : {25.0, 80.0}) {
        const SlotFigures figures = Figures(96.5, 3, hitPercent, 5000);
        SCOPED_TRACE(SlotText(figures));
        const sim::Game game = std::get<sim::Game>(MakeSlot(figures));
        const double winPerHit = 0.965 / (hitPercent / 100.0);
        std::vector<std::pair<double, double>> small, tail;  // prize in units, chance
        for (const sim::Outcome& outcome : game.outcomes) {
            const double x = static_cast<double>(outcome.returnsCents) / 100.0;
            if (outcome.returnsCents > 200) tail.emplace_back(x, outcome.probability);
            if (outcome.returnsCents > 0 && outcome.returnsCents <= 200) small.emplace_back(x, outcome.probability);
        }
        ASSERT_EQ(small.size(), 5u);
        const auto [lowest, lowestChance] = small.back();
        const double tilt = std::log(small.front().second / lowestChance) / (small.front().first - lowest);
        double mass = 0.0, sum = 0.0;
        for (const auto& [x, chance] : small) {
            EXPECT_NEAR(std::log(chance / lowestChance), tilt * (x - lowest), 1e-9) << x;
            mass += chance;
            sum += chance * x;
        }
        EXPECT_NEAR(sum / mass, std::min(winPerHit / 2.0, 1.04), 1e-12);

        const auto [three, threeChance] = tail.back();
        const double a = -std::log(tail.front().second / threeChance) /
                         std::log((tail.front().first + winPerHit) / (three + winPerHit));
        EXPECT_GT(a, 0.0);
        for (const auto& [x, chance] : tail) {
            EXPECT_NEAR(std::log(chance / threeChance), -a * std::log((x + winPerHit) / (three + winPerHit)), 1e-9)
                << x;
        }
    }
}

}  // namespace
}  // namespace dravolin::slot
