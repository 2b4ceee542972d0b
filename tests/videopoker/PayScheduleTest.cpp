#include "videopoker/PaySchedule.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace dravolin::videopoker {
namespace {

std::uint16_t Bits(std::initializer_list<Rank> ranks) {
    std::uint16_t bits = 0;
    for (const Rank rank : ranks) bits = static_cast<std::uint16_t>(bits | 1u << static_cast<int>(rank));
    return bits;
}

TEST(PaySchedule, ReadsEveryHandByItsKey) {
    for (int h = 0; h < kHandKinds; ++h) {
        const auto hand = static_cast<Hand>(h);
        SCOPED_TRACE(std::string(HandKey(hand)));
        EXPECT_EQ(ParseHand(HandKey(hand)), (Parsed<Hand>{hand}));
    }
    EXPECT_EQ(ParseHand("Royal-Flush"),
              (Parsed<Hand>{"no hand is named \"Royal-Flush\"; the hands are royal-flush, straight-flush, "
                            "four-of-a-kind, full-house, flush, straight, three-of-a-kind, two-pair, pair, "
                            "natural-royal-flush, four-deuces, wild-royal-flush or five-of-a-kind"}));
}

TEST(PaySchedule, ReadsRankSets) {
    struct Case {
        const char* name;
        const char* text;
        std::uint16_t bits;
    };
    const Case cases[] = {
        {"one", "A", Bits({Rank::kAce})},
        {"ten_as_t", "T", Bits({Rank::kTen})},
        {"list", "234", Bits({Rank::k2, Rank::k3, Rank::k4})},
        {"list_in_any_order", "4A32", Bits({Rank::kAce, Rank::k2, Rank::k3, Rank::k4})},
        {"lower_case", "jqk", Bits({Rank::kJack, Rank::kQueen, Rank::kKing})},
        {"range", "5-K", 0x0FF8},
        {"range_to_the_ace", "T-A", Bits({Rank::kTen, Rank::kJack, Rank::kQueen, Rank::kKing, Rank::kAce})},
        {"ace_low_range", "A-4", Bits({Rank::kAce, Rank::k2, Rank::k3, Rank::k4})},
        {"every_rank", "2-A", RankSet::kAll},
        {"every_rank_ace_low", "A-K", RankSet::kAll},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseRanks(c.text), (Parsed<RankSet>{RankSet{c.bits}}));
    }
}

TEST(PaySchedule, RefusesMalformedRankSets) {
    struct Case {
        const char* name;
        const char* text;
        const char* reason;
    };
    const char* const kMalformed = " is not a set of ranks: write them as in \"A\", \"234\", \"A234\" or \"5-K\"";
    const Case cases[] = {
        {"empty", "", "\"\""},
        {"ten_as_digits", "10", "\"10\""},
        {"not_a_rank", "2Z4", "\"2Z4\""},
        {"blank", "2 4", "\"2 4\""},
        {"range_without_end", "5-", "\"5-\""},
        {"range_of_three", "5-9-K", "\"5-9-K\""},
        {"range_with_a_bad_end", "5-X", "\"5-X\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseRanks(c.text), (Parsed<RankSet>{std::string(c.reason) + kMalformed}));
    }
    EXPECT_EQ(ParseRanks("AA"), (Parsed<RankSet>{"\"AA\" names A twice"}));
    EXPECT_EQ(ParseRanks("K-5"),
              (Parsed<RankSet>{"\"K-5\" is not a range: a range runs from low to high, as \"5-K\""}));
    EXPECT_EQ(ParseRanks("5-5"),
              (Parsed<RankSet>{"\"5-5\" is not a range: a range runs from low to high, as \"5-K\""}));
}

TEST(PaySchedule, WritesRankSetsBackAsTheyRead) {
    struct Case {
        const char* text;
        const char* written;
    };
    const Case cases[] = {
        {"A", "A"},     {"KA", "KA"},   {"A2", "A2"},   {"2A", "A2"},   {"234", "2-4"}, {"A234", "A-4"},
        {"5-K", "5-K"}, {"JQK", "J-K"}, {"2-A", "2-A"}, {"27A", "27A"}, {"TJ", "TJ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const RankSet ranks = std::get<RankSet>(ParseRanks(c.text));
        EXPECT_EQ(RanksText(ranks), c.written);
        EXPECT_EQ(ParseRanks(RanksText(ranks)), (Parsed<RankSet>{ranks}));
    }
}

TEST(PaySchedule, ReadsOneRankAndTheWildCards) {
    EXPECT_EQ(ParseRank("T"), (Parsed<Rank>{Rank::kTen}));
    EXPECT_EQ(ParseRank("q"), (Parsed<Rank>{Rank::kQueen}));
    EXPECT_EQ(RankLetter(Rank::kTen), 'T');
    for (const char* text : {"10", "", "JQ", "1"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ParseRank(text),
                  (Parsed<Rank>{"\"" + std::string(text) + "\" is not a rank: a rank is one of 23456789TJQKA"}));
    }
    EXPECT_EQ(ParseWild("none"), (Parsed<Wild>{Wild::kNone}));
    EXPECT_EQ(ParseWild(WildKey(Wild::kDeuces)), (Parsed<Wild>{Wild::kDeuces}));
    EXPECT_EQ(ParseWild("jokers"),
              (Parsed<Wild>{"the wild cards are \"jokers\": they must be \"none\" or \"deuces\""}));
}

TEST(PaySchedule, NamesLinesToShow) {
    const auto ranks = [](const char* text) { return std::get<RankSet>(ParseRanks(text)); };
    PaySchedule natural;
    natural.lines = {
        {Hand::kRoyalFlush, 80000, {}, {}},
        {Hand::kFourOfAKind, 40000, ranks("A"), ranks("2-4")},
        {Hand::kFourOfAKind, 16000, ranks("2-4"), ranks("A234")},
        {Hand::kFourOfAKind, 5000, ranks("5-K"), {}},
        {Hand::kFourOfAKind, 5000, ranks("6"), {}},
        {Hand::kFourOfAKind, 5000, ranks("JA"), ranks("K")},
        {Hand::kFourOfAKind, 2500, {}, {}},
        {Hand::kThreeOfAKind, 300, {}, {}},
        {Hand::kPair, 100, {}, {}},
    };
    const std::vector<std::string> names = {
        "Royal Flush",    "Four Aces with 2-4 kicker", "Four 2-4 with A-4 kicker", "Four 5-K",
        "Four Sixes",     "Four J/A with King kicker", "Four of a Kind",           "Three of a Kind",
        "Jacks or Better"};
    for (std::size_t line = 0; line < names.size(); ++line) EXPECT_EQ(LineName(natural, line), names[line]);
    natural.lowestPair = Rank::kTen;
    EXPECT_EQ(LineName(natural, 8), "Tens or Better");
    natural.lowestPair = Rank::kAce;
    EXPECT_EQ(LineName(natural, 8), "Pair of Aces");

    PaySchedule deuces{Wild::kDeuces,
                       std::nullopt,
                       {{Hand::kNaturalRoyalFlush, 80000, {}, {}},
                        {Hand::kFourDeuces, 40000, {}, ranks("A")},
                        {Hand::kFourDeuces, 20000, {}, {}},
                        {Hand::kWildRoyalFlush, 2500, {}, {}},
                        {Hand::kFiveOfAKind, 1500, {}, {}}}};
    EXPECT_EQ(LineName(deuces, 0), "Natural Royal Flush");
    EXPECT_EQ(LineName(deuces, 1), "Four Deuces with Ace kicker");
    EXPECT_EQ(LineName(deuces, 2), "Four Deuces");
    EXPECT_EQ(LineName(deuces, 3), "Wild Royal Flush");
    EXPECT_EQ(LineName(deuces, 4), "Five of a Kind");
}

}  // namespace
}  // namespace dravolin::videopoker
