#include "VideoPokerTestSupport.h"

#include "videopoker/BuiltInMachines.h"
#include "videopoker/HandClassifier.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

namespace dravolin::videopoker {
namespace {

using test::BuiltIn;
using test::CardsOf;

struct Case {
    const char* name;
    const char* hand;
    std::optional<std::size_t> line;
};

void ExpectLines(const PaySchedule& schedule, std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PayingLine(schedule, CardsOf(c.hand)), c.line);
    }
}

// Double Double Bonus: royal, straight flush, four aces with 2-4, four 2-4 with A-4, four aces,
// four 2-4, four 5-K, full house, flush, straight, three of a kind, two pair, jacks or better.
TEST(HandClassifier, PaysNaturalHandsByTheirFirstLine) {
    ExpectLines(BuiltIn("double-double-bonus-9-6").schedule,
                {
                    {"royal", "As Ks Qs Js Ts", 0},
                    {"royal_in_any_order", "Th Ah Jh Kh Qh", 0},
                    {"straight_flush", "Ks Qs Js Ts 9s", 1},
                    {"wheel_straight_flush", "5h 4h 3h 2h Ah", 1},
                    {"aces_with_a_low_kicker", "Ac Ad Ah As 3c", 2},
                    {"aces_with_another_kicker", "Ac Ad Ah As 5c", 4},
                    {"low_quads_with_an_ace", "3c 3d 3h 3s Ac", 3},
                    {"low_quads_with_a_low_kicker", "2c 2d 2h 2s 4c", 3},
                    {"low_quads_with_another_kicker", "4c 4d 4h 4s 5c", 5},
                    {"high_quads", "9c 9d 9h 9s Ac", 6},
                    {"full_house", "Kc Kd Kh 5s 5c", 7},
                    {"flush", "2h 7h 9h Jh Kh", 8},
                    {"wheel", "Ac 2d 3h 4s 5c", 9},
                    {"broadway", "Tc Jd Qh Ks Ac", 9},
                    {"no_straight_round_the_corner", "Qc Kd Ah 2s 3c", std::nullopt},
                    {"four_to_a_flush", "2h 7h 9h Jh Ks", std::nullopt},
                    {"three_of_a_kind", "7c 7d 7h Ks 2c", 10},
                    {"two_pair", "7c 7d Kh Ks 2c", 11},
                    {"jacks", "Jc Jd 4h 8s 2c", 12},
                    {"tens", "Tc Td 4h 8s 2c", std::nullopt},
                    {"nothing", "3c 5d 7h 9s Jc", std::nullopt},
                });
    ExpectLines(BuiltIn("tens-or-better-6-5").schedule, {
                                                            {"tens", "Tc Td 4h 8s 2c", 8},
                                                            {"nines", "9c 9d 4h 8s 2c", std::nullopt},
                                                        });
}

// A hand can be read as every hand it holds: the lines' order decides what it is paid as.
TEST(HandClassifier, ReadsAHandAsEveryHandItHolds) {
    const PaySchedule schedule{Wild::kNone,
                               Rank::kAce,
                               {{Hand::kFlush, 500, {}, {}},
                                {Hand::kStraight, 400, {}, {}},
                                {Hand::kTwoPair, 200, {}, {}},
                                {Hand::kThreeOfAKind, 300, {}, {}},
                                {Hand::kPair, 100, {}, {}}}};
    ExpectLines(schedule, {
                              {"royal_as_a_flush", "As Ks Qs Js Ts", 0},
                              {"straight_flush_as_a_flush", "5h 4h 3h 2h Ah", 0},
                              {"full_house_as_two_pair", "Kc Kd Kh 5s 5c", 2},
                              {"quads_as_trips", "9c 9d 9h 9s Ac", 3},
                              {"aces_full_as_two_pair", "Ac Ad Ah 5s 5c", 2},
                              {"quad_aces_as_trips", "Ac Ad Ah As 5c", 3},
                              {"pair_of_aces", "Ac Ad 4h 8s 2c", 4},
                              {"pair_of_kings", "Kc Kd 4h 8s 2c", std::nullopt},
                          });
}

// Full-pay Deuces Wild: natural royal, four deuces, wild royal, five of a kind, straight flush,
// four of a kind, full house, flush, straight, three of a kind.
TEST(HandClassifier, PaysDeucesHandsByTheBestReading) {
    ExpectLines(BuiltIn("deuces-wild-full-pay").schedule,
                {
                    {"natural_royal", "As Ks Qs Js Ts", 0},
                    {"four_deuces", "2c 2d 2h 2s 9c", 1},
                    {"four_deuces_with_a_royal_card", "2c 2d 2h 2s Kc", 1},
                    {"wild_royal", "2c Ks Qs Js Ts", 2},
                    {"wild_royal_of_three_deuces", "2c 2d 2h As Ts", 2},
                    {"five_of_a_kind", "2c 9d 9h 9s 9c", 3},
                    {"five_of_a_kind_of_three_deuces", "2c 2d 2h 9s 9c", 3},
                    {"straight_flush", "2c 5s 6s 7s 8s", 4},
                    {"wheel_straight_flush", "2c As 3s 4s 5s", 4},
                    {"wild_deuce_in_the_wheel", "2c 2d As 3s 5s", 4},
                    {"four_of_a_kind", "2c 9d 9h 9s Kc", 5},
                    {"four_of_a_kind_of_two_deuces", "2c 2d 9h 9s Kc", 5},
                    {"natural_full_house", "9c 9d 9h Ks Kc", 6},
                    {"wild_full_house", "2c 9d 9h Ks Kc", 6},
                    {"flush", "2c 4h 7h 9h Jh", 7},
                    {"natural_straight", "3c 4d 5h 6s 7c", 8},
                    {"straight_through_a_gap", "2c 4d 5h 6s 8c", 8},
                    {"no_straight_round_the_corner", "2c Kd Ah 3s 4c", std::nullopt},
                    {"three_of_a_kind", "2c 2d 5h 9s Kc", 9},
                    {"pair_and_a_deuce", "2c 9d 9h 4s Kc", 9},
                    {"two_pair", "9c 9d 4h 4s Kc", std::nullopt},
                    {"nothing", "3c 5d 7h 9s Jc", std::nullopt},
                    {"one_deuce_alone", "2c 5d 7h 9s Jc", std::nullopt},
                });
}

TEST(HandClassifier, PaysDeucesKickersAndTwoPair) {
    const PaySchedule schedule{Wild::kDeuces,
                               std::nullopt,
                               {{Hand::kFourDeuces, 40000, {}, std::get<RankSet>(ParseRanks("A"))},
                                {Hand::kFourDeuces, 20000, {}, {}},
                                {Hand::kFullHouse, 300, {}, {}},
                                {Hand::kThreeOfAKind, 200, {}, {}},
                                {Hand::kTwoPair, 100, {}, {}}}};
    ExpectLines(schedule, {
                              {"four_deuces_with_an_ace", "2c 2d 2h 2s Ac", 0},
                              {"four_deuces_with_a_king", "2c 2d 2h 2s Kc", 1},
                              {"trips_and_a_deuce_as_a_full_house", "2c 9d 9h 9s Kc", 2},
                              {"natural_two_pair", "9c 9d 4h 4s Kc", 4},
                              {"pair_and_a_deuce_as_trips", "2c 9d 9h 5s Kc", 3},
                              {"a_deuce_and_no_pair", "2c 9d 4h 5s Kc", std::nullopt},
                          });
}

}  // namespace
}  // namespace dravolin::videopoker
