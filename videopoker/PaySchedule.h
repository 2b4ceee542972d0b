#pragma once

// A video-poker machine's pay schedule: its wild cards, its lowest paying pair and its lines.
// A final hand is paid by the first line whose hand it can be read as, deuces standing in for
// any card in a deuces wild game: a royal flush reads as a straight flush and a flush too, a full
// house as three of a kind and two pair. With the lines in the usual order, the first is the
// hand's best. A hand matching no line pays nothing.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace dravolin::videopoker {

enum class Rank : std::uint8_t { k2, k3, k4, k5, k6, k7, k8, k9, kTen, kJack, kQueen, kKing, kAce };

// A set of ranks, bit r for Rank r: all thirteen unless a line narrows it.
struct RankSet {
    static constexpr std::uint16_t kAll = 0x1FFF;

    std::uint16_t bits = kAll;

    bool Has(Rank rank) const { return (bits >> static_cast<int>(rank) & 1) != 0; }
    bool IsAll() const { return bits == kAll; }
    bool operator==(const RankSet&) const = default;
};

enum class Wild : std::uint8_t { kNone, kDeuces };

enum class Hand : std::uint8_t {
    kRoyalFlush,  // natural games
    kStraightFlush,
    kFourOfAKind,
    kFullHouse,
    kFlush,
    kStraight,
    kThreeOfAKind,
    kTwoPair,
    kPair,               // natural games
    kNaturalRoyalFlush,  // deuces wild, as the four below
    kFourDeuces,
    kWildRoyalFlush,
    kFiveOfAKind,
};

inline constexpr int kHandKinds = 13;

struct PayLine {
    Hand hand = Hand::kRoyalFlush;
    // What one unit staked brings back, stake included, in hundredths, at maximum coins.
    std::int64_t payCents = 0;
    // The quad's rank: four-of-a-kind in a natural game only.
    RankSet ranks;
    // The fifth card's rank: four-of-a-kind in a natural game, and four-deuces.
    RankSet kickers;

    bool operator==(const PayLine&) const = default;
};

struct PaySchedule {
    Wild wild = Wild::kNone;
    // The lowest pair that matches a pair line: T to A, in a natural game only; unset is jacks.
    std::optional<Rank> lowestPair;
    std::vector<PayLine> lines;

    bool operator==(const PaySchedule&) const = default;
};

// The lowest paying pair of a natural game.
inline Rank LowestPair(const PaySchedule& schedule) { return schedule.lowestPair.value_or(Rank::kJack); }

// What a reader gives: the value, or why there is none, one sentence without the file or place.
template <class T>
using Parsed = std::variant<T, std::string>;

// The hand as a game file names it: "royal-flush", "four-deuces".
std::string_view HandKey(Hand hand);

// The hand a game file names, e.g. "three-of-a-kind".
Parsed<Hand> ParseHand(std::string_view text);

// A rank as a game file writes it: one of 23456789TJQKA, in either case.
Parsed<Rank> ParseRank(std::string_view text);

// Ranks as a game file writes them, in either case: a list, "A", "234", "A234", or a range,
// "5-K", "A-4" (an ace then 2 up to 4).
Parsed<RankSet> ParseRanks(std::string_view text);

// The rank as a game file writes it: 'T' for a ten.
char RankLetter(Rank rank);

// The wild cards as a game file names them: "none", "deuces".
std::string_view WildKey(Wild wild);

// The wild cards a game file names.
Parsed<Wild> ParseWild(std::string_view text);

// The ranks as ParseRanks reads them back: a run of three or more as a range, "5-K", "A-4", else
// the list from the lowest, "A", "JQ".
std::string RanksText(RankSet ranks);

// The name of line `line` (0-based) to show: "Royal Flush", "Four Aces", "Four 2-4 with A-4 kicker",
// "Jacks or Better".
std::string LineName(const PaySchedule& schedule, std::size_t line);

}  // namespace dravolin::videopoker
