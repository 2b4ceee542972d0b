#include "videopoker/Solver.h"

#include "videopoker/CanonicalDeals.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace dravolin::videopoker {
namespace {

// A hold of k cards draws C(47, 5 - k) ways: its counts times kDrawsPerDeal / C(47, 5 - k).
constexpr std::array<std::int64_t, kHandCards + 1> kScaleOfHeld = {5, 43, 473, 7'095, 163'185, 7'669'695};

std::int64_t ScaleOf(unsigned hold) { return kScaleOfHeld[static_cast<std::size_t>(std::popcount(hold))]; }

constexpr std::int64_t kDealUnits = 64;

class HoldChooser {
public:
    explicit HoldChooser(const PaySchedule& schedule) {
        for (std::size_t line = 0; line < schedule.lines.size(); ++line) m_pays[line] = schedule.lines[line].payCents;
    }

    HoldChoice Choose(const HoldCounts& counts) const {
        std::array<std::int64_t, kHolds> value{};
        std::int64_t best = std::numeric_limits<std::int64_t>::min();
        for (unsigned hold = 0; hold < kHolds; ++hold) {
            std::int64_t pays = 0;
            for (int lane = 0; lane < kClassLanes; ++lane) pays += counts[hold][lane] * m_pays[lane];
            value[hold] = pays * ScaleOf(hold);
            best = std::max(best, value[hold]);
        }
        unsigned first = 0;
        while (value[first] != best) ++first;
        HoldChoice choice{first, false};
        for (unsigned hold = first + 1; hold < kHolds; ++hold) {
            if (value[hold] != best || Compare(counts, hold, first) == 0) continue;
            choice.tied = true;
            if (Compare(counts, hold, choice.hold) < 0) choice.hold = hold;
        }
        return choice;
    }

private:
    // Below 0 when hold a plays before hold b: the smaller variance (at the same mean, the
    // smaller sum of squared pays), then more of each line in turn. 0 for the same final hands.
    int Compare(const HoldCounts& counts, unsigned a, unsigned b) const {
        const __int128 squaresA = Squares(counts[a]) * ScaleOf(a);
        const __int128 squaresB = Squares(counts[b]) * ScaleOf(b);
        if (squaresA != squaresB) return squaresA < squaresB ? -1 : 1;
        for (int lane = 0; lane < kClassLanes; ++lane) {
            const std::int64_t handsA = counts[a][lane] * ScaleOf(a);
            const std::int64_t handsB = counts[b][lane] * ScaleOf(b);
            if (handsA != handsB) return handsA > handsB ? -1 : 1;
        }
        return 0;
    }

    __int128 Squares(const ClassCounts& counts) const {
        __int128 sum = 0;
        for (int lane = 0; lane < kClassLanes; ++lane) {
            sum += static_cast<__int128>(counts[lane]) * m_pays[lane] * m_pays[lane];
        }
        return sum;
    }

    std::array<std::int64_t, kClassLanes> m_pays{};
};

// One thread's sums, a cache line of its own.
struct alignas(64) Tally {
    std::array<std::uint64_t, kClassLanes> hands{};
    std::uint64_t tiedDeals = 0;
};

}  // namespace

HoldChoice ChooseHold(const PaySchedule& schedule, const HoldCounts& counts) {
    return HoldChooser(schedule).Choose(counts);
}

Solution Solve(const PaySchedule& schedule, const SolveProgress* progress, unsigned threads) {
    const std::vector<CanonicalDeal>& deals = CanonicalDeals();
    Work work(progress, threads, DrawTables::WorkUnits() + static_cast<std::int64_t>(deals.size()) * kDealUnits);
    const DrawTables tables(schedule, work);
    const HoldChooser chooser(schedule);
    std::vector<Tally> tallies(work.Lanes());
    work.For(deals.size(), 256, kDealUnits, [&](std::size_t begin, std::size_t end, unsigned lane) {
        Tally& tally = tallies[lane];
        HoldCounts counts;
        for (std::size_t d = begin; d < end; ++d) {
            tables.CountsOfSorted(deals[d].cards.data(), counts);
            const HoldChoice choice = chooser.Choose(counts);
            const auto times = static_cast<std::uint64_t>(ScaleOf(choice.hold)) * deals[d].ways;
            for (int c = 0; c < kClassLanes; ++c) {
                tally.hands[c] += static_cast<std::uint64_t>(counts[choice.hold][c]) * times;
            }
            if (choice.tied) tally.tiedDeals += deals[d].ways;
        }
    });

    Solution solution;
    solution.lineCounts.assign(schedule.lines.size(), 0);
    for (const Tally& tally : tallies) {
        for (std::size_t line = 0; line < schedule.lines.size(); ++line) solution.lineCounts[line] += tally.hands[line];
        solution.nothingCount += tally.hands[schedule.lines.size()];
        solution.tiedDeals += tally.tiedDeals;
    }
    return solution;
}

}  // namespace dravolin::videopoker
