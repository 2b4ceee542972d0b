#include "videopoker/PaySchedule.h"

#include "videopoker/constants.h"

#include <array>
#include <bit>

namespace dravolin::videopoker {
namespace {

struct HandText {
    std::string_view key;   // in a game file
    std::string_view name;  // shown
};

// In the order of Hand.
constexpr std::array<HandText, kHandKinds> kHandTexts = {{
    {"royal-flush", "Royal Flush"},
    {"straight-flush", "Straight Flush"},
    {"four-of-a-kind", "Four of a Kind"},
    {"full-house", "Full House"},
    {"flush", "Flush"},
    {"straight", "Straight"},
    {"three-of-a-kind", "Three of a Kind"},
    {"two-pair", "Two Pair"},
    {"pair", "Pair"},
    {"natural-royal-flush", "Natural Royal Flush"},
    {"four-deuces", "Four Deuces"},
    {"wild-royal-flush", "Wild Royal Flush"},
    {"five-of-a-kind", "Five of a Kind"},
}};

constexpr std::string_view kRankLetters = "23456789TJQKA";

struct RankWords {
    std::string_view one;
    std::string_view many;
};

constexpr std::array<RankWords, kRanks> kRankWords = {{
    {"Two", "Twos"},
    {"Three", "Threes"},
    {"Four", "Fours"},
    {"Five", "Fives"},
    {"Six", "Sixes"},
    {"Seven", "Sevens"},
    {"Eight", "Eights"},
    {"Nine", "Nines"},
    {"Ten", "Tens"},
    {"Jack", "Jacks"},
    {"Queen", "Queens"},
    {"King", "Kings"},
    {"Ace", "Aces"},
}};

constexpr int kAce = static_cast<int>(Rank::kAce);

std::optional<int> RankOfLetter(char letter) {
    const char upper = letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
    const std::size_t at = kRankLetters.find(upper);
    if (at == std::string_view::npos) return std::nullopt;
    return static_cast<int>(at);
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::uint16_t Run(int low, int high) { return static_cast<std::uint16_t>((1u << (high + 1)) - (1u << low)); }

// The run `bits` makes, lowest and highest, an ace low when the ace tops a run from the deuce;
// nullopt when the ranks are no run.
struct RunEnds {
    int low;
    int high;
};

std::optional<RunEnds> RunOf(std::uint16_t bits) {
    if (bits == 0) return std::nullopt;
    const int low = std::countr_zero(bits);
    const int high = 15 - std::countl_zero(bits);
    if (bits == Run(low, high)) return RunEnds{low, high};
    const auto withoutAce = static_cast<std::uint16_t>(bits & ~(1u << kAce));
    if ((bits >> kAce & 1) != 0 && (withoutAce & 1) != 0) {
        const int top = 15 - std::countl_zero(withoutAce);
        if (withoutAce == Run(0, top)) return RunEnds{kAce, top};
    }
    return std::nullopt;
}

std::string LettersOf(std::uint16_t bits, std::string_view between) {
    std::string text;
    for (int r = 0; r < kRanks; ++r) {
        if ((bits >> r & 1) == 0) continue;
        if (!text.empty()) text += between;
        text += kRankLetters[static_cast<std::size_t>(r)];
    }
    return text;
}

// The ranks to show: one by its name, a run as a range, else the letters.
std::string RanksShown(RankSet ranks, bool plural) {
    if (std::popcount(ranks.bits) == 1) {
        const RankWords& words = kRankWords[static_cast<std::size_t>(std::countr_zero(ranks.bits))];
        return std::string(plural ? words.many : words.one);
    }
    if (const auto run = RunOf(ranks.bits)) {
        return std::string{kRankLetters[static_cast<std::size_t>(run->low)]} + "-" +
               kRankLetters[static_cast<std::size_t>(run->high)];
    }
    return LettersOf(ranks.bits, "/");
}

}  // namespace

std::string_view HandKey(Hand hand) { return kHandTexts[static_cast<std::size_t>(hand)].key; }

Parsed<Hand> ParseHand(std::string_view text) {
    for (std::size_t h = 0; h < kHandTexts.size(); ++h) {
        if (kHandTexts[h].key == text) return static_cast<Hand>(h);
    }
    std::string known;
    for (std::size_t h = 0; h < kHandTexts.size(); ++h) {
        known += h == 0 ? "" : h + 1 == kHandTexts.size() ? " or " : ", ";
        known += kHandTexts[h].key;
    }
    return "no hand is named " + Quoted(text) + "; the hands are " + known;
}

Parsed<Rank> ParseRank(std::string_view text) {
    if (text.size() == 1) {
        if (const auto rank = RankOfLetter(text[0])) return static_cast<Rank>(*rank);
    }
    return Quoted(text) + " is not a rank: a rank is one of 23456789TJQKA";
}

char RankLetter(Rank rank) { return kRankLetters[static_cast<std::size_t>(rank)]; }

Parsed<RankSet> ParseRanks(std::string_view text) {
    const std::string malformed =
        Quoted(text) + " is not a set of ranks: write them as in \"A\", \"234\", \"A234\" or \"5-K\"";
    if (text.size() == 3 && text[1] == '-') {
        const auto low = RankOfLetter(text[0]);
        const auto high = RankOfLetter(text[2]);
        if (!low || !high) return malformed;
        // An ace before the dash is the ace low, as in "A-4".
        if (*low == kAce && *high != kAce) return RankSet{static_cast<std::uint16_t>(Run(0, *high) | 1u << kAce)};
        if (*low >= *high) return Quoted(text) + " is not a range: a range runs from low to high, as \"5-K\"";
        return RankSet{Run(*low, *high)};
    }
    if (text.empty()) return malformed;
    std::uint16_t bits = 0;
    for (const char letter : text) {
        const auto rank = RankOfLetter(letter);
        if (!rank) return malformed;
        if ((bits >> *rank & 1) != 0) {
            return Quoted(text) + " names " + kRankLetters[static_cast<std::size_t>(*rank)] + " twice";
        }
        bits = static_cast<std::uint16_t>(bits | 1u << *rank);
    }
    return RankSet{bits};
}

std::string_view WildKey(Wild wild) { return wild == Wild::kDeuces ? "deuces" : "none"; }

Parsed<Wild> ParseWild(std::string_view text) {
    if (text == WildKey(Wild::kNone)) return Wild::kNone;
    if (text == WildKey(Wild::kDeuces)) return Wild::kDeuces;
    return "the wild cards are " + Quoted(text) + ": they must be \"none\" or \"deuces\"";
}

std::string RanksText(RankSet ranks) {
    if (const auto run = RunOf(ranks.bits); run && std::popcount(ranks.bits) >= 3) {
        return std::string{kRankLetters[static_cast<std::size_t>(run->low)]} + "-" +
               kRankLetters[static_cast<std::size_t>(run->high)];
    }
    // The ace low before the deuce, so "A2" reads as it is written.
    if (const auto run = RunOf(ranks.bits); run && run->low == kAce)
        return "A" + LettersOf(ranks.bits & ~(1u << kAce), "");
    return LettersOf(ranks.bits, "");
}

std::string LineName(const PaySchedule& schedule, std::size_t line) {
    const PayLine& pay = schedule.lines[line];
    if (pay.hand == Hand::kPair) {
        const Rank lowest = LowestPair(schedule);
        const RankWords& words = kRankWords[static_cast<std::size_t>(lowest)];
        return lowest == Rank::kAce ? "Pair of Aces" : std::string(words.many) + " or Better";
    }
    std::string name(kHandTexts[static_cast<std::size_t>(pay.hand)].name);
    if (pay.hand == Hand::kFourOfAKind && !pay.ranks.IsAll()) name = "Four " + RanksShown(pay.ranks, true);
    if (!pay.kickers.IsAll()) name += " with " + RanksShown(pay.kickers, false) + " kicker";
    return name;
}

}  // namespace dravolin::videopoker
