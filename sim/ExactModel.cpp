#include "sim/ExactModel.h"

#include "sim/Simulation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace dravolin::sim {
namespace {

constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kTwoTo31 = std::int64_t{1} << 31;
constexpr std::int64_t kTwoTo32 = std::int64_t{1} << 32;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

constexpr std::int32_t asSigned(std::uint32_t v) { return static_cast<std::int32_t>(v); }
constexpr std::uint32_t asUnsigned(std::int32_t v) { return static_cast<std::uint32_t>(v); }

// Probability on the balances lowest, lowest + spacing, ...: one parity class of a walk,
// whose rounds move a balance half a spacing up or down. Cells live in a buffer with room
// on both sides, so a round writes a fresh buffer in one pass without shifting anything.
class Band {
public:
    explicit Band(std::int64_t spacing) : m_spacing(spacing) {}

    bool Empty() const { return m_count == 0; }
    std::size_t Size() const { return m_count; }
    std::int64_t Lowest() const { return m_lowest; }
    std::int64_t Highest() const { return BalanceAt(m_count - 1); }
    std::int64_t BalanceAt(std::size_t i) const {
        return m_lowest + m_spacing * static_cast<std::int64_t>(i);
    }
    double MassAt(std::size_t i) const { return m_cells[m_offset + i]; }

    // Whether `balance` lies on this band's lattice; an empty band takes any.
    bool Fits(std::int64_t balance) const { return Empty() || (balance - m_lowest) % m_spacing == 0; }

    // Precondition: Fits(balance).
    void Add(std::int64_t balance, double mass) {
        if (Empty()) {
            Reframe(0, 0);
            m_lowest = balance;
            m_count = 1;
            m_cells[m_offset] = mass;
            return;
        }
        std::int64_t index = (balance - m_lowest) / m_spacing;
        if (index < 0) {
            const auto below = static_cast<std::size_t>(-index);
            Reframe(below, 0);
            m_offset -= below;
            std::fill_n(m_cells.begin() + static_cast<std::ptrdiff_t>(m_offset), below, 0.0);
            m_count += below;
            m_lowest = balance;
            index = 0;
        } else if (static_cast<std::size_t>(index) >= m_count) {
            const std::size_t above = static_cast<std::size_t>(index) + 1 - m_count;
            Reframe(0, above);
            std::fill_n(m_cells.begin() + static_cast<std::ptrdiff_t>(m_offset + m_count), above, 0.0);
            m_count += above;
        }
        m_cells[m_offset + static_cast<std::size_t>(index)] += mass;
    }

    // Removes and returns the probability on `balance`.
    double Take(std::int64_t balance) {
        if (Empty() || balance < m_lowest || balance > Highest()) return 0.0;
        if ((balance - m_lowest) % m_spacing != 0) return 0.0;
        double& cell = m_cells[m_offset + static_cast<std::size_t>((balance - m_lowest) / m_spacing)];
        const double mass = cell;
        cell = 0.0;
        return mass;
    }

    double PopLowest() {
        const double mass = m_cells[m_offset];
        ++m_offset;
        --m_count;
        m_lowest += m_spacing;
        return mass;
    }

    double PopHighest() {
        --m_count;
        return m_cells[m_offset + m_count];
    }

    // One round: every balance moves half a spacing up with `up`, down with `down`.
    void Step(double up, double down) {
        if (Empty()) return;
        if (m_offset < 1 || m_offset + m_count + 1 > m_cells.size()) Reframe(0, 0);
        double* cells = m_cells.data() + m_offset - 1;  // cells[0] and cells[m_count + 1] pad the band
        cells[0] = 0.0;
        cells[m_count + 1] = 0.0;
        double* next = m_next.data() + m_offset;
        for (std::size_t i = 0; i <= m_count; ++i) next[i] = up * cells[i] + down * cells[i + 1];
        m_cells.swap(m_next);
        ++m_count;
        m_lowest -= m_spacing / 2;
    }

private:
    // Makes room for `below` more cells under the band and `above` more over it, plus a
    // padding cell each side and one cell of growth.
    void Reframe(std::size_t below, std::size_t above) {
        const std::size_t needed = below + m_count + above + 3;
        if (m_offset >= below + 1 && m_offset + m_count + above + 2 <= m_cells.size()) return;
        const std::size_t newOffset = below + 1;
        if (needed * 2 <= m_cells.size()) {
            std::memmove(m_cells.data() + newOffset, m_cells.data() + m_offset, m_count * sizeof(double));
        } else {
            std::vector<double> cells(needed * 2 + 16, 0.0);
            std::copy_n(m_cells.begin() + static_cast<std::ptrdiff_t>(m_offset), m_count,
                        cells.begin() + static_cast<std::ptrdiff_t>(newOffset));
            m_cells.swap(cells);
            m_next.assign(m_cells.size(), 0.0);
        }
        m_offset = newOffset;
    }

    std::vector<double> m_cells;
    std::vector<double> m_next;
    std::size_t m_offset = 0;
    std::size_t m_count = 0;
    std::int64_t m_lowest = 0;
    std::int64_t m_spacing;
};

// Where a walk's players stopped: the first balance at or below 0, or the wrapped value of
// the first one above 2,147,483,647. Each is a single lattice point.
struct Absorbed {
    std::int32_t balance = 0;
    double mass = 0.0;
};

// The balance distribution of players betting a fixed step, with the run's stops.
class Walk {
public:
    // `step` 1..2^31; `up` is the chance that a round adds the step.
    Walk(std::int64_t step, double up)
        : m_up(up), m_down(1.0 - up), m_bands{Band(2 * step), Band(2 * step)} {}

    void Add(std::int64_t balance, double mass) {
        for (Band& band : m_bands) {
            if (!band.Empty() && band.Fits(balance)) return band.Add(balance, mass);
        }
        for (Band& band : m_bands) {
            if (band.Empty()) return band.Add(balance, mass);
        }
    }

    double Take(std::int64_t balance) { return m_bands[0].Take(balance) + m_bands[1].Take(balance); }

    // One round, with the players who stop taken out of the bands.
    void Step() {
        for (Band& band : m_bands) {
            band.Step(m_up, m_down);
            if (!band.Empty() && band.Lowest() <= 0) {
                m_low.balance = static_cast<std::int32_t>(band.Lowest());
                m_low.mass += band.PopLowest();
            }
            if (!band.Empty() && band.Highest() > kInt32Max) {
                // The 32-bit sum wraps negative there.
                m_high.balance = static_cast<std::int32_t>(band.Highest() - kTwoTo32);
                m_high.mass += band.PopHighest();
            }
        }
    }

    // Drops what is too small to matter at the edges of the bands.
    void Trim() {
        for (Band& band : m_bands) {
            while (!band.Empty() && band.MassAt(0) < kExactDropThreshold) m_dropped += band.PopLowest();
            while (!band.Empty() && band.MassAt(band.Size() - 1) < kExactDropThreshold) {
                m_dropped += band.PopHighest();
            }
        }
    }

    bool Empty() const { return m_bands[0].Empty() && m_bands[1].Empty(); }
    double Dropped() const { return m_dropped; }

    // Calls visit(balance, mass) for every final balance that holds probability.
    template <class Visit>
    void ForEach(Visit&& visit) const {
        for (const Band& band : m_bands) {
            for (std::size_t i = 0; i < band.Size(); ++i) {
                visit(static_cast<std::int32_t>(band.BalanceAt(i)), band.MassAt(i));
            }
        }
        for (const Absorbed& stop : {m_low, m_high}) {
            if (stop.mass != 0.0) visit(stop.balance, stop.mass);
        }
    }

private:
    double m_up;
    double m_down;
    Band m_bands[2];
    Absorbed m_low;
    Absorbed m_high;
    double m_dropped = 0.0;
};

// How the run scores a final balance: range, histogram counter, and the cash kept.
class Judge {
public:
    explicit Judge(const SimParams& p)
        : m_rangeStart(asSigned(p.rangeStart)), m_rangeEnd(asSigned(p.rangeEnd)),
          m_gap(p.histogramGap),
          m_histogramTop(asSigned(static_cast<std::uint32_t>(kHistogramBuckets) * p.histogramGap)),
          m_bonus(p.bonus), m_sticky(p.stickyBonus != 0) {}

    bool InRange(std::int32_t balance) const { return m_rangeStart <= balance && balance <= m_rangeEnd; }

    // -1 for a balance in no counter.
    int Bucket(std::int32_t balance) const {
        if (balance <= 0) return -1;
        if (balance > m_histogramTop) return kLastBucket;
        return static_cast<int>((asUnsigned(balance) - 1u) / m_gap);
    }

    // 0 for a lost player.
    std::int32_t Kept(std::int32_t balance) const {
        if (m_sticky) {
            if (balance <= asSigned(m_bonus)) return 0;
            balance = asSigned(asUnsigned(balance) - m_bonus);
        }
        return balance > 0 ? balance : 0;
    }

private:
    std::int32_t m_rangeStart;
    std::int32_t m_rangeEnd;
    std::uint32_t m_gap;
    std::int32_t m_histogramTop;
    std::uint32_t m_bonus;
    bool m_sticky;
};

// The final distribution of one halfway group, summed up. Shares are fractions.
struct Tally {
    double lost = 0.0;
    double inRange = 0.0;
    double switched = 0.0;
    std::array<double, kHistogramBuckets> buckets{};
    double meanKept = 0.0;
    double keptVariance = 0.0;
    double dropped = 0.0;
};

// The players of one halfway group: those who play at most `limit` rounds.
struct Group {
    std::int32_t limit = 0;
    std::int64_t players = 0;
};

// The halfway rule as the population sees it: the first half play `rounds`, the rest one more
// when `rounds` is above 50. Groups without players are left out.
std::vector<Group> halfwayGroups(std::int32_t simulationCount, std::int32_t rounds) {
    const std::int32_t firstHalf = simulationCount / 2;
    std::vector<Group> groups;
    if (rounds > kHalfwayRoundsThreshold) {
        groups.push_back({rounds, firstHalf});
        groups.push_back({asSigned(asUnsigned(rounds) + 1u), simulationCount - firstHalf});
    } else {
        groups.push_back({rounds, simulationCount});
    }
    std::erase_if(groups, [](const Group& g) { return g.players == 0; });
    return groups;
}

bool switchRuleOn(const SimParams& p) {
    return p.newBetBalance > 0 && p.newBet > 0 && p.newBetBalance >= p.newBet;
}

// A bet at or above 2^31 moves the 32-bit balance the other way by 2^32 - bet: the walk
// then has that step, and a won round takes it down.
std::int64_t effectiveStep(std::uint32_t bet) {
    if (bet == 0) return 1;  // no round is ever played
    return bet < kTwoTo31 ? bet : kTwoTo32 - bet;
}

double effectiveUp(std::uint32_t bet, double winProbability) {
    return bet < kTwoTo31 ? winProbability : 1.0 - winProbability;
}

// F(j) = (limit - j - 1) x bet / newBet: the rounds a player switched after round j plays on,
// in unsigned 32-bit arithmetic as the run has it.
std::uint32_t switchFurther(const SimParams& p, std::int32_t limit, std::int64_t j) {
    return (asUnsigned(limit) - static_cast<std::uint32_t>(j) - 1u) * p.bet / asUnsigned(p.newBet);
}

// Whether the run's new round limit j + 1 + F wraps past 2,147,483,647: the player then
// plays no further round.
bool limitWraps(std::int64_t j, std::uint32_t further) {
    return j + 1 + std::int64_t{further} > kInt32Max;
}

// The switched players of one halfway group. Everyone switched after round j plays exactly
// F(j) more rounds, and F never grows with j, so one walk counting down the rounds left
// serves them all: the mass of round j joins it when F(j) rounds remain.
struct SwitchedWalk {
    Walk walk;
    std::int64_t remaining = -1;  // -1: nobody has switched yet
    double stopped = 0.0;         // switched where the round limit wrapped: no further round

    void Advance(std::int64_t rounds) {
        for (std::int64_t k = 0; k < rounds && !walk.Empty(); ++k) {
            walk.Step();
            walk.Trim();
        }
    }

    void Join(std::int64_t further, std::int64_t balance, double mass) {
        if (remaining >= 0) Advance(remaining - further);
        remaining = further;
        walk.Add(balance, mass);
    }

    void Finish() {
        Advance(std::max<std::int64_t>(remaining, 0));
        remaining = 0;
    }
};

class ExactRun {
public:
    ExactRun(const SimParams& p, double winProbability, std::int32_t rounds)
        : m_params(p), m_judge(p), m_switchOn(switchRuleOn(p)),
          m_first(effectiveStep(p.bet), effectiveUp(p.bet, winProbability)) {
        for (const Group& group : halfwayGroups(p.simulationCount, rounds)) {
            m_groups.push_back({group, SwitchedWalk{Walk(m_switchOn ? p.newBet : 1, winProbability)},
                                Tally{}, false});
        }
    }

    void Run() {
        const std::int32_t start = asSigned(m_params.deposit + m_params.bonus);
        m_first.Add(start, 1.0);
        std::int32_t longest = 0;
        for (GroupRun& g : m_groups) {
            if (start <= 0 || g.group.limit <= 0) Finish(g);
            else longest = std::max(longest, g.group.limit);
        }
        for (std::int32_t j = 0; j < longest && !m_first.Empty(); ++j) {
            m_first.Step();
            if (m_switchOn) {
                const double mass = m_first.Take(m_params.newBetBalance);
                if (mass != 0.0) {
                    for (GroupRun& g : m_groups) {
                        if (!g.finished && j < g.group.limit) Switch(g, j, mass);
                    }
                }
            }
            m_first.Trim();
            for (GroupRun& g : m_groups) {
                if (!g.finished && g.group.limit == j + 1) Finish(g);
            }
        }
        for (GroupRun& g : m_groups) {
            if (!g.finished) Finish(g);
        }
    }

    ExactResults Results(ExactResults exact) const {
        const double n = m_params.simulationCount;
        double meanKept = 0.0;
        for (const GroupRun& g : m_groups) meanKept += g.players() * g.tally.meanKept;
        meanKept /= n;

        double mixtureVariance = 0.0;
        double keptSpread = 0.0;
        double lost = 0.0, inRange = 0.0, switched = 0.0, dropped = 0.0;
        double lostSpread = 0.0, inRangeSpread = 0.0, switchedSpread = 0.0;
        std::array<double, kHistogramBuckets> buckets{};
        // p (1 - p), kept from going negative by a share a rounding above 1.
        const auto bernoulli = [](double share) { return std::max(0.0, share * (1.0 - share)); };
        for (const GroupRun& g : m_groups) {
            const double players = g.players();
            const Tally& t = g.tally;
            const double offset = t.meanKept - meanKept;
            mixtureVariance += players * (t.keptVariance + offset * offset);
            keptSpread += players * t.keptVariance;
            lost += players * t.lost;
            inRange += players * t.inRange;
            switched += players * t.switched;
            dropped += players * t.dropped;
            lostSpread += players * bernoulli(t.lost);
            inRangeSpread += players * bernoulli(t.inRange);
            switchedSpread += players * bernoulli(t.switched);
            for (int k = 0; k < kHistogramBuckets; ++k) buckets[k] += players * t.buckets[k];
        }
        exact.averageWin = meanKept - static_cast<double>(m_params.deposit);
        exact.lostPercent = lost / n * 100.0;
        exact.inRangePercent = inRange / n * 100.0;
        exact.newBetPercent = switched / n * 100.0;
        for (int k = 0; k < kHistogramBuckets; ++k) exact.histogramPercent[k] = buckets[k] / n * 100.0;
        exact.netWinSD = std::sqrt(mixtureVariance / n);
        exact.droppedMass = dropped / n;
        // A run of n players holds each group's players in fixed numbers: stratified errors.
        exact.standardErrors.averageWin = std::sqrt(keptSpread) / n;
        exact.standardErrors.lostPercent = std::sqrt(lostSpread) / n * 100.0;
        exact.standardErrors.inRangePercent = std::sqrt(inRangeSpread) / n * 100.0;
        exact.standardErrors.newBetPercent = std::sqrt(switchedSpread) / n * 100.0;
        return exact;
    }

private:
    struct GroupRun {
        Group group;
        SwitchedWalk switched;
        Tally tally;
        bool finished = false;

        double players() const { return static_cast<double>(group.players); }
    };

    void Switch(GroupRun& g, std::int32_t j, double mass) {
        const std::uint32_t further = switchFurther(m_params, g.group.limit, j);
        if (limitWraps(j, further)) {
            g.switched.stopped += mass;
        } else {
            g.switched.Join(further, m_params.newBetBalance, mass);
        }
    }

    void Finish(GroupRun& g) {
        g.switched.Finish();
        const Walk& after = g.switched.walk;
        const double stopped = g.switched.stopped;
        // Two passes over the final balances: the mean first, then the spread around it.
        const auto visitAll = [&](auto&& visit) {
            m_first.ForEach([&](std::int32_t balance, double mass) { visit(balance, mass, false); });
            after.ForEach([&](std::int32_t balance, double mass) { visit(balance, mass, true); });
            if (stopped != 0.0) visit(m_params.newBetBalance, stopped, true);
        };
        Tally t;
        visitAll([&](std::int32_t balance, double mass, bool switched) {
            const std::int32_t kept = m_judge.Kept(balance);
            if (kept == 0) t.lost += mass;
            if (m_judge.InRange(balance)) t.inRange += mass;
            if (switched) t.switched += mass;
            if (const int bucket = m_judge.Bucket(balance); bucket >= 0) t.buckets[bucket] += mass;
            t.meanKept += mass * kept;
        });
        visitAll([&](std::int32_t balance, double mass, bool) {
            const double offset = m_judge.Kept(balance) - t.meanKept;
            t.keptVariance += mass * offset * offset;
        });
        t.dropped = m_first.Dropped() + after.Dropped();
        g.tally = t;
        g.finished = true;
    }

    const SimParams& m_params;
    Judge m_judge;
    bool m_switchOn;
    Walk m_first;  // players who have not switched, at `bet`
    std::vector<GroupRun> m_groups;
};

}  // namespace

std::optional<std::string> ExactRefusal(const SimParams& params) {
    if (params.simulationCount <= 0) return std::nullopt;
    const std::int32_t start = asSigned(params.deposit + params.bonus);
    if (start <= 0) return std::nullopt;  // nobody plays a round
    SimResults prepared;
    PrepareRun(params, prepared);
    const std::vector<Group> groups = halfwayGroups(params.simulationCount, prepared.rounds);
    std::int64_t longest = 0;
    for (const Group& g : groups) longest = std::max<std::int64_t>(longest, g.limit);
    const std::string limit = " more than the " + std::to_string(kMaxExactRounds) +
                              " an exact answer allows";
    if (longest > kMaxExactRounds) {
        return "a player could play " + std::to_string(longest) + " rounds," + limit;
    }
    if (longest <= 0 || !switchRuleOn(params)) return std::nullopt;

    // The rounds after which the balance can first land on the switch balance.
    const std::int64_t step = effectiveStep(params.bet);
    const std::int64_t distance = std::int64_t{params.newBetBalance} - start;
    if (distance % step != 0) return std::nullopt;
    const std::int64_t needed = std::abs(distance) / step;
    const double up = effectiveUp(params.bet, WinThreshold(prepared.winProbability) / double(kDrawCount));
    std::int64_t first = needed == 0 ? 2 : needed;
    std::int64_t stride = 2;
    if (up == 0.0 || up == 1.0) {
        // Only the straight path exists.
        if (needed == 0 || (up == 1.0) != (distance > 0)) return std::nullopt;
        stride = kTwoTo32;
    }
    // F never grows with j: the first switch that does not wrap the round limit plays longest.
    std::int64_t further = 0;
    for (const Group& g : groups) {
        for (std::int64_t played = first; played <= g.limit; played += stride) {
            const std::uint32_t rounds = switchFurther(params, g.limit, played - 1);
            if (!limitWraps(played - 1, rounds)) {
                further = std::max<std::int64_t>(further, rounds);
                break;
            }
        }
    }
    if (further > kMaxExactRounds) {
        return "after the bet switch a player could play " + std::to_string(further) +
               " more rounds," + limit;
    }
    return std::nullopt;
}

ExactResults ComputeExact(const SimParams& params) {
    SimResults prepared;
    PrepareRun(params, prepared);
    ExactResults exact;
    exact.rounds = prepared.rounds;
    exact.winThreshold = WinThreshold(prepared.winProbability);
    exact.winProbability = exact.winThreshold / static_cast<double>(kDrawCount);

    if (params.simulationCount <= 0) {
        // What a run without players leaves: 0 / count shares, and no spread to speak of.
        const double n = params.simulationCount;
        exact.lostPercent = exact.inRangePercent = exact.newBetPercent = 0.0 / n * 100.0;
        exact.histogramPercent.fill(0.0 * 100.0 / n);
        exact.netWinSD = kNaN;
        exact.standardErrors = {kNaN, kNaN, kNaN, kNaN};
        return exact;
    }
    ExactRun run(params, exact.winProbability, prepared.rounds);
    run.Run();
    return run.Results(exact);
}

}  // namespace dravolin::sim
