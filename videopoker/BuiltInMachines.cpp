#include "videopoker/BuiltInMachines.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace dravolin::videopoker {
namespace {

// Solve's answer for a built-in machine, kept so the program never solves one while it runs.
struct SolvedCounts {
    std::string_view name;
    std::uint64_t nothingCount;
    std::uint64_t tiedDeals;
    std::array<std::uint64_t, kMaxLines> lineCounts;  // the schedule's lines, then zeros
};

#include "videopoker/SolvedCounts.inc"

PayLine Pays(Hand hand, std::int64_t pay) { return {hand, pay * 100, {}, {}}; }

PayLine Quads(std::string_view ranks, std::int64_t pay, std::string_view kickers = {}) {
    PayLine line = Pays(Hand::kFourOfAKind, pay);
    line.ranks = std::get<RankSet>(ParseRanks(ranks));
    if (!kickers.empty()) line.kickers = std::get<RankSet>(ParseRanks(kickers));
    return line;
}

// Flush, straight, three of a kind, two pair, and a pair of jacks or better.
std::vector<PayLine> WithLowHands(std::vector<PayLine> lines, std::array<std::int64_t, 5> pays) {
    const Hand hands[] = {Hand::kFlush, Hand::kStraight, Hand::kThreeOfAKind, Hand::kTwoPair, Hand::kPair};
    for (std::size_t i = 0; i < pays.size(); ++i) lines.push_back(Pays(hands[i], pays[i]));
    return lines;
}

PaySchedule JacksOrBetter(std::int64_t fullHouse, std::int64_t flush) {
    return {Wild::kNone, std::nullopt,
            WithLowHands({Pays(Hand::kRoyalFlush, 800), Pays(Hand::kStraightFlush, 50), Pays(Hand::kFourOfAKind, 25),
                          Pays(Hand::kFullHouse, fullHouse)},
                         {flush, 4, 3, 2, 1})};
}

PaySchedule BonusPoker(std::int64_t fullHouse, std::int64_t flush) {
    return {Wild::kNone, std::nullopt,
            WithLowHands({Pays(Hand::kRoyalFlush, 800), Pays(Hand::kStraightFlush, 50), Quads("A", 80),
                          Quads("2-4", 40), Quads("5-K", 25), Pays(Hand::kFullHouse, fullHouse)},
                         {flush, 4, 3, 2, 1})};
}

// Four aces with a 2-4 kicker, four 2-4 with an A-4 kicker, then as Double Bonus.
PaySchedule DoubleDouble(std::int64_t acesKicker, std::int64_t lowKicker, std::array<std::int64_t, 6> low) {
    return {Wild::kNone, std::nullopt,
            WithLowHands({Pays(Hand::kRoyalFlush, 800), Pays(Hand::kStraightFlush, 50), Quads("A", acesKicker, "2-4"),
                          Quads("2-4", lowKicker, "A-4"), Quads("A", 160), Quads("2-4", 80), Quads("5-K", 50),
                          Pays(Hand::kFullHouse, low[0])},
                         {low[1], low[2], low[3], low[4], low[5]})};
}

// Natural royal, four deuces, wild royal, five of a kind, straight flush, four of a kind, full
// house, flush, straight, three of a kind.
PaySchedule DeucesWild(std::array<std::int64_t, 10> pays) {
    const Hand hands[] = {Hand::kNaturalRoyalFlush, Hand::kFourDeuces,  Hand::kWildRoyalFlush, Hand::kFiveOfAKind,
                          Hand::kStraightFlush,     Hand::kFourOfAKind, Hand::kFullHouse,      Hand::kFlush,
                          Hand::kStraight,          Hand::kThreeOfAKind};
    PaySchedule schedule{Wild::kDeuces, std::nullopt, {}};
    for (std::size_t i = 0; i < pays.size(); ++i) schedule.lines.push_back(Pays(hands[i], pays[i]));
    return schedule;
}

std::vector<Machine> MakeMachines() {
    PaySchedule tens = JacksOrBetter(6, 5);
    tens.lowestPair = Rank::kTen;
    PaySchedule bonusDeluxe = JacksOrBetter(9, 6);
    bonusDeluxe.lines[2].payCents = 80 * 100;
    bonusDeluxe.lines[7].payCents = 1 * 100;
    PaySchedule doubleBonus{Wild::kNone, std::nullopt,
                            WithLowHands({Pays(Hand::kRoyalFlush, 800), Pays(Hand::kStraightFlush, 50), Quads("A", 160),
                                          Quads("2-4", 80), Quads("5-K", 50), Pays(Hand::kFullHouse, 10)},
                                         {7, 5, 3, 1, 1})};
    std::vector<Machine> machines = {
        {"jacks-or-better-9-6", JacksOrBetter(9, 6), {}},
        {"bonus-poker-8-5", BonusPoker(8, 5), {}},
        {"jacks-or-better-9-5", JacksOrBetter(9, 5), {}},
        {"jacks-or-better-8-5", JacksOrBetter(8, 5), {}},
        {"jacks-or-better-7-5", JacksOrBetter(7, 5), {}},
        {"tens-or-better-6-5", tens, {}},
        {"bonus-poker-7-5", BonusPoker(7, 5), {}},
        {"bonus-poker-deluxe-9-6", bonusDeluxe, {}},
        {"double-bonus-10-7", doubleBonus, {}},
        {"double-double-bonus-9-6", DoubleDouble(400, 160, {9, 6, 4, 3, 1, 1}), {}},
        {"double-double-bonus-10-6", DoubleDouble(400, 160, {10, 6, 4, 3, 1, 1}), {}},
        {"triple-double-bonus-9-7", DoubleDouble(800, 400, {9, 7, 4, 2, 1, 1}), {}},
        {"deuces-wild-full-pay", DeucesWild({800, 200, 25, 15, 9, 5, 3, 2, 2, 1}), {}},
        {"not-so-ugly-deuces", DeucesWild({800, 200, 25, 16, 10, 4, 4, 3, 2, 1}), {}},
        {"loose-deuces", DeucesWild({800, 500, 25, 12, 9, 4, 3, 2, 2, 1}), {}},
    };
    for (Machine& machine : machines) {
        for (const SolvedCounts& solved : kSolvedCounts) {
            if (solved.name != machine.name) continue;
            const auto lines = solved.lineCounts.begin();
            machine.solution = {{lines, lines + static_cast<std::ptrdiff_t>(machine.schedule.lines.size())},
                                solved.nothingCount,
                                solved.tiedDeals};
        }
    }
    return machines;
}

}  // namespace

const std::vector<Machine>& BuiltInMachines() {
    static const std::vector<Machine> machines = MakeMachines();
    return machines;
}

const Machine* FindMachine(std::string_view name) {
    for (const Machine& machine : BuiltInMachines()) {
        if (machine.name == name) return &machine;
    }
    return nullptr;
}

}  // namespace dravolin::videopoker
