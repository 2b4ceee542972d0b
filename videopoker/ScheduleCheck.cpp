#include "videopoker/ScheduleCheck.h"

#include "videopoker/HandClassifier.h"
#include "videopoker/constants.h"

#include <array>
#include <vector>

namespace dravolin::videopoker {
namespace {

bool IsDeucesHand(Hand hand) {
    return hand == Hand::kNaturalRoyalFlush || hand == Hand::kFourDeuces || hand == Hand::kWildRoyalFlush ||
           hand == Hand::kFiveOfAKind;
}

bool IsNaturalHand(Hand hand) { return hand == Hand::kRoyalFlush || hand == Hand::kPair; }

bool NamesRanks(RankSet ranks) { return (ranks.bits & RankSet::kAll) != 0 && (ranks.bits & ~RankSet::kAll) == 0; }

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::optional<std::string> LineProblem(const PayLine& line, bool deuces) {
    if (!deuces && IsDeucesHand(line.hand)) {
        return Quoted(HandKey(line.hand)) + " is a hand of deuces wild games, and this game has no wild cards";
    }
    if (deuces && IsNaturalHand(line.hand)) {
        return Quoted(HandKey(line.hand)) + " is a hand of games without wild cards, and this game plays deuces wild";
    }
    if (line.payCents < 0 || line.payCents > kMaxPayCents) {
        return "a line pays from 0 to " + std::to_string(kMaxPayCents / 100) + " times the stake";
    }
    const bool quads = line.hand == Hand::kFourOfAKind && !deuces;
    if (!line.ranks.IsAll() && !quads) return "only four-of-a-kind in a game without wild cards takes ranks";
    if (!line.kickers.IsAll() && !quads && line.hand != Hand::kFourDeuces) {
        return "only four-of-a-kind in a game without wild cards, and four-deuces, take kickers";
    }
    if (!NamesRanks(line.ranks)) return "the ranks must name one or more of 23456789TJQKA";
    if (!NamesRanks(line.kickers)) return "the kickers must name one or more of 23456789TJQKA";
    if (line.hand == Hand::kFourDeuces && !line.kickers.IsAll() && line.kickers.Has(Rank::k2)) {
        return "a four-deuces kicker cannot be a deuce";
    }
    return std::nullopt;
}

// One hand of each rank multiset, its natural cards of one suit where they can be, and again of
// more than one: every key a hand can be read into.
template <class Visit>
void VisitShapes(bool deuces, Visit visit) {
    std::array<int, kHandCards> ranks{};
    const auto place = [&](auto& self, int at, int from) -> void {
        if (at == kHandCards) {
            FiveCards hand{};
            std::array<int, kRanks> seen{};
            for (int i = 0; i < kHandCards; ++i) {
                const int rank = ranks[static_cast<std::size_t>(i)];
                hand[static_cast<std::size_t>(i)] =
                    MakeCard(static_cast<Rank>(rank), seen[static_cast<std::size_t>(rank)]++);
            }
            visit(hand);
            // The same ranks off suit: the last natural card, which is of its rank alone when the
            // natural cards are suited, moves to another suit.
            for (int i = kHandCards - 1; i > 0; --i) {
                const int rank = ranks[static_cast<std::size_t>(i)];
                if (deuces && rank == static_cast<int>(Rank::k2)) continue;
                if (SuitOf(hand[static_cast<std::size_t>(i)]) == 0 && seen[static_cast<std::size_t>(rank)] == 1) {
                    hand[static_cast<std::size_t>(i)] = MakeCard(static_cast<Rank>(rank), 1);
                    visit(hand);
                }
                break;
            }
            return;
        }
        for (int r = from; r < kRanks; ++r) {
            const int before = at >= kSuits ? ranks[static_cast<std::size_t>(at - kSuits)] : -1;
            if (before == r) continue;  // a fifth card of one rank
            ranks[static_cast<std::size_t>(at)] = r;
            self(self, at + 1, r);
        }
    };
    place(place, 0, 0);
}

}  // namespace

std::optional<ScheduleProblem> CheckSchedule(const PaySchedule& schedule) {
    const bool deuces = schedule.wild == Wild::kDeuces;
    if (schedule.lines.empty()) return ScheduleProblem{"the schedule has no lines", 0};
    if (schedule.lines.size() > kMaxLines) {
        return ScheduleProblem{"a schedule has at most " + std::to_string(kMaxLines) + " lines", kMaxLines + 1};
    }
    if (schedule.lowestPair) {
        if (deuces) return ScheduleProblem{"a lowest paying pair is for games without wild cards", 0};
        if (*schedule.lowestPair < Rank::kTen) {
            return ScheduleProblem{"the lowest paying pair must be T, J, Q, K or A", 0};
        }
    }
    for (std::size_t i = 0; i < schedule.lines.size(); ++i) {
        if (auto reason = LineProblem(schedule.lines[i], deuces)) return ScheduleProblem{std::move(*reason), i + 1};
    }
    const HandClassifier classifier(schedule);
    std::vector<bool> pays(schedule.lines.size() + 1, false);
    VisitShapes(deuces,
                [&](const FiveCards& hand) { pays[static_cast<std::size_t>(classifier.ClassOf(hand.data()))] = true; });
    for (std::size_t i = 0; i < schedule.lines.size(); ++i) {
        if (!pays[i])
            return ScheduleProblem{"the line never pays: the lines before it take every hand it names", i + 1};
    }
    return std::nullopt;
}

}  // namespace dravolin::videopoker
