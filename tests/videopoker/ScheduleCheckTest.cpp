#include "VideoPokerTestSupport.h"

#include "videopoker/BuiltInMachines.h"
#include "videopoker/ScheduleCheck.h"
#include "videopoker/constants.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>

namespace dravolin::videopoker {
namespace {

PayLine Line(Hand hand, std::int64_t payCents = 100, const char* ranks = nullptr, const char* kickers = nullptr) {
    PayLine line{hand, payCents, {}, {}};
    if (ranks != nullptr) line.ranks = std::get<RankSet>(ParseRanks(ranks));
    if (kickers != nullptr) line.kickers = std::get<RankSet>(ParseRanks(kickers));
    return line;
}

PaySchedule Natural(std::vector<PayLine> lines) { return {Wild::kNone, std::nullopt, std::move(lines)}; }
PaySchedule Deuces(std::vector<PayLine> lines) { return {Wild::kDeuces, std::nullopt, std::move(lines)}; }

TEST(ScheduleCheck, PassesTheBuiltInMachinesAndOtherPlayableSchedules) {
    for (const Machine& machine : BuiltInMachines()) {
        SCOPED_TRACE(machine.name);
        EXPECT_EQ(CheckSchedule(machine.schedule), std::nullopt);
    }
    struct Case {
        const char* name;
        PaySchedule schedule;
    };
    PaySchedule kings = Natural({Line(Hand::kFlush), Line(Hand::kPair)});
    kings.lowestPair = Rank::kKing;
    const Case cases[] = {
        {"one_line", Natural({Line(Hand::kFlush)})},
        {"royal_left_to_the_straight_flush", Natural({Line(Hand::kStraightFlush), Line(Hand::kFlush)})},
        {"every_quad_rank_its_own_line",
         Natural({Line(Hand::kFourOfAKind, 100, "2-7"), Line(Hand::kFourOfAKind, 100, "8-A")})},
        {"the_highest_pay", Natural({Line(Hand::kFlush, kMaxPayCents), Line(Hand::kStraight, 0)})},
        {"four_deuces_with_an_ace", Deuces({Line(Hand::kFourDeuces, 100, nullptr, "A"), Line(Hand::kFourDeuces)})},
        {"deuces_two_pair", Deuces({Line(Hand::kThreeOfAKind), Line(Hand::kTwoPair)})},
        {"kings_or_better", kings},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CheckSchedule(c.schedule), std::nullopt);
    }
}

TEST(ScheduleCheck, RefusesWithTheReasonAndTheLine) {
    struct Case {
        const char* name;
        PaySchedule schedule;
        ScheduleProblem problem;
    };
    PaySchedule lowInDeuces = Deuces({Line(Hand::kThreeOfAKind)});
    lowInDeuces.lowestPair = Rank::kJack;
    PaySchedule nines = Natural({Line(Hand::kPair)});
    nines.lowestPair = Rank::k9;
    PayLine noRanks = Line(Hand::kFourOfAKind);
    noRanks.ranks.bits = 0;
    PayLine pastTheAce = Line(Hand::kFourOfAKind);
    pastTheAce.kickers.bits = 0x2001;
    const Case cases[] = {
        {"no_lines", Natural({}), {"the schedule has no lines", 0}},
        {"too_many_lines",
         Natural(std::vector<PayLine>(kMaxLines + 1, Line(Hand::kFlush))),
         {"a schedule has at most 15 lines", 16}},
        {"lowest_pair_in_deuces", lowInDeuces, {"a lowest paying pair is for games without wild cards", 0}},
        {"pair_of_nines", nines, {"the lowest paying pair must be T, J, Q, K or A", 0}},
        {"deuces_hand_in_a_natural_game",
         Natural({Line(Hand::kFlush), Line(Hand::kFiveOfAKind)}),
         {"\"five-of-a-kind\" is a hand of deuces wild games, and this game has no wild cards", 2}},
        {"royal_in_deuces",
         Deuces({Line(Hand::kRoyalFlush)}),
         {"\"royal-flush\" is a hand of games without wild cards, and this game plays deuces wild", 1}},
        {"pair_in_deuces",
         Deuces({Line(Hand::kThreeOfAKind), Line(Hand::kPair)}),
         {"\"pair\" is a hand of games without wild cards, and this game plays deuces wild", 2}},
        {"negative_pay", Natural({Line(Hand::kFlush, -1)}), {"a line pays from 0 to 100000 times the stake", 1}},
        {"pay_too_high",
         Natural({Line(Hand::kFlush, kMaxPayCents + 1)}),
         {"a line pays from 0 to 100000 times the stake", 1}},
        {"ranks_on_a_flush",
         Natural({Line(Hand::kFlush, 100, "A")}),
         {"only four-of-a-kind in a game without wild cards takes ranks", 1}},
        {"ranks_on_wild_quads",
         Deuces({Line(Hand::kFourOfAKind, 100, "A")}),
         {"only four-of-a-kind in a game without wild cards takes ranks", 1}},
        {"kickers_on_a_full_house",
         Natural({Line(Hand::kFullHouse, 100, nullptr, "A")}),
         {"only four-of-a-kind in a game without wild cards, and four-deuces, take kickers", 1}},
        {"no_ranks", Natural({noRanks}), {"the ranks must name one or more of 23456789TJQKA", 1}},
        {"kicker_past_the_ace", Natural({pastTheAce}), {"the kickers must name one or more of 23456789TJQKA", 1}},
        {"deuce_beside_four_deuces",
         Deuces({Line(Hand::kFourDeuces, 100, nullptr, "2A")}),
         {"a four-deuces kicker cannot be a deuce", 1}},
        {"quads_before_four_aces",
         Natural({Line(Hand::kFourOfAKind), Line(Hand::kFourOfAKind, 100, "A")}),
         {"the line never pays: the lines before it take every hand it names", 2}},
        {"quads_split_before_all_quads",
         Natural(
             {Line(Hand::kFourOfAKind, 100, "2-7"), Line(Hand::kFourOfAKind, 100, "8-A"), Line(Hand::kFourOfAKind)}),
         {"the line never pays: the lines before it take every hand it names", 3}},
        {"an_ace_kicker_with_aces",
         Natural({Line(Hand::kFourOfAKind, 100, "A", "A")}),
         {"the line never pays: the lines before it take every hand it names", 1}},
        {"trips_before_the_full_house",
         Natural({Line(Hand::kThreeOfAKind), Line(Hand::kFullHouse)}),
         {"the line never pays: the lines before it take every hand it names", 2}},
        {"a_line_twice",
         Natural({Line(Hand::kFlush), Line(Hand::kFlush)}),
         {"the line never pays: the lines before it take every hand it names", 2}},
        {"wild_royal_before_the_natural",
         Deuces({Line(Hand::kWildRoyalFlush), Line(Hand::kNaturalRoyalFlush)}),
         {"the line never pays: the lines before it take every hand it names", 2}},
        {"five_of_a_kind_behind_quads",
         Deuces({Line(Hand::kFourOfAKind), Line(Hand::kFiveOfAKind)}),
         {"the line never pays: the lines before it take every hand it names", 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CheckSchedule(c.schedule), std::optional<ScheduleProblem>(c.problem));
    }
}

}  // namespace
}  // namespace dravolin::videopoker
