#include "sim/ExactModel.h"

#include "sim/ExactStep.h"
#include "sim/Simulation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace dravolin::sim {
namespace {

constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kTwoTo31 = std::int64_t{1} << 31;
constexpr std::int64_t kTwoTo32 = std::int64_t{1} << 32;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

constexpr std::int32_t asSigned(std::uint32_t v) { return static_cast<std::int32_t>(v); }
constexpr std::uint32_t asUnsigned(std::int32_t v) { return static_cast<std::uint32_t>(v); }

// The widest build of the step this CPU runs.
exact::StepCells ChooseStep() {
#if defined(DRAVOLIN_X86_64_PATHS)
    const std::vector<EnginePath> paths = SupportedEnginePaths();
    if (std::find(paths.begin(), paths.end(), EnginePath::kX86_64_V3) != paths.end()) {
        return &exact::StepCellsX86_64V3;
    }
#endif
    return &exact::StepCellsBaseline;
}

const exact::StepCells kStepCells = ChooseStep();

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

    // Pops the cells below `threshold` from the low edge, then from the high edge, adding
    // each to `dropped` in that order; the band is cut once, not a cell at a time.
    void DropEdgesBelow(double threshold, double& dropped) {
        const double* cells = m_cells.data() + m_offset;
        std::size_t low = 0;
        while (low < m_count && cells[low] < threshold) dropped += cells[low++];
        std::size_t high = m_count;
        while (high > low && cells[high - 1] < threshold) dropped += cells[--high];
        m_offset += low;
        m_lowest += m_spacing * static_cast<std::int64_t>(low);
        m_count = high - low;
    }

    // One round: every balance moves half a spacing up with `up`, down with `down`.
    void Step(double up, double down) {
        if (Empty()) return;
        if (m_offset < 1 || m_offset + m_count + 1 > m_cells.size()) Reframe(0, 0);
        double* cells = m_cells.data() + m_offset - 1;  // cells[0] and cells[m_count + 1] pad the band
        cells[0] = 0.0;
        cells[m_count + 1] = 0.0;
        kStepCells(cells, m_next.data() + m_offset, m_count + 1, up, down);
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

// Counts a long answer's rounds for its caller, and stops it when asked.
class Meter {
public:
    explicit Meter(const ExactProgress* progress) : m_progress(progress) {}

    // Whether anyone reads the totals, which can take a pass to work out.
    bool Reports() const { return m_progress != nullptr && m_progress->report; }
    void SetTotal(std::int64_t total) { m_total = std::max(total, m_done); }

    void Round() {
        if (m_progress == nullptr || (++m_done & (kCheckEvery - 1)) != 0) return;
        if (m_progress->stop.stop_requested()) throw ExactCancelled();
        if (m_progress->report) m_progress->report(m_done, m_total);
    }

private:
    static constexpr std::int64_t kCheckEvery = 256;

    const ExactProgress* m_progress;
    std::int64_t m_done = 0;
    std::int64_t m_total = 0;
};

// The balance distribution of players betting a fixed step, with the run's stops. It also
// counts the rounds its players play: the mass in play before each round.
class Walk {
public:
    // `step` 1..2^31; `up` is the chance that a round adds the step.
    Walk(std::int64_t step, double up)
        : m_up(up), m_down(1.0 - up), m_bands{Band(2 * step), Band(2 * step)} {}

    void Add(std::int64_t balance, double mass) {
        m_alive += mass;
        for (Band& band : m_bands) {
            if (!band.Empty() && band.Fits(balance)) return band.Add(balance, mass);
        }
        for (Band& band : m_bands) {
            if (band.Empty()) return band.Add(balance, mass);
        }
    }

    double Take(std::int64_t balance) {
        const double mass = m_bands[0].Take(balance) + m_bands[1].Take(balance);
        m_alive -= mass;
        return mass;
    }

    // One round, with the players who stop taken out of the bands.
    void Step() {
        m_rounds += m_alive;
        for (Band& band : m_bands) {
            band.Step(m_up, m_down);
            if (!band.Empty() && band.Lowest() <= 0) {
                m_low.balance = static_cast<std::int32_t>(band.Lowest());
                const double mass = band.PopLowest();
                m_low.mass += mass;
                m_alive -= mass;
            }
            if (!band.Empty() && band.Highest() > kInt32Max) {
                // The 32-bit sum wraps negative there.
                m_high.balance = static_cast<std::int32_t>(band.Highest() - kTwoTo32);
                const double mass = band.PopHighest();
                m_high.mass += mass;
                m_alive -= mass;
            }
        }
    }

    // Drops what is too small to matter at the edges of the bands.
    void Trim() {
        const double before = m_dropped;
        for (Band& band : m_bands) band.DropEdgesBelow(kExactDropThreshold, m_dropped);
        m_alive -= m_dropped - before;
    }

    bool Empty() const { return m_bands[0].Empty() && m_bands[1].Empty(); }
    double Dropped() const { return m_dropped; }

    // The expected rounds played so far, per player that ever joined.
    double Rounds() const { return m_rounds; }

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
    double m_alive = 0.0;
    double m_rounds = 0.0;
};

// How the run scores a final balance: range, histogram counter, and the cash kept.
class Judge {
public:
    Judge(const SimParams& p, const OfferTerms& terms)
        : m_rangeStart(asSigned(p.rangeStart)), m_rangeEnd(asSigned(p.rangeEnd)),
          m_gap(p.histogramGap),
          m_histogramTop(asSigned(static_cast<std::uint32_t>(kHistogramBuckets) * p.histogramGap)),
          m_bonus(p.bonus), m_sticky(p.stickyBonus != 0), m_terms(terms) {}

    bool InRange(std::int32_t balance) const { return m_rangeStart <= balance && balance <= m_rangeEnd; }

    // -1 for a balance in no counter.
    int Bucket(std::int32_t balance) const {
        if (balance <= 0) return -1;
        if (balance > m_histogramTop) return kLastBucket;
        return static_cast<int>((asUnsigned(balance) - 1u) / m_gap);
    }

    // 0 for a lost player; before the cap.
    std::int32_t Kept(std::int32_t balance) const {
        if (m_sticky) {
            if (balance <= asSigned(m_bonus)) return 0;
            balance = asSigned(asUnsigned(balance) - m_bonus);
        }
        return balance > 0 ? balance : 0;
    }

    // What the player may take away of `kept`.
    std::int64_t Cash(std::int32_t kept) const { return CappedCash(kept, m_terms); }

private:
    std::int32_t m_rangeStart;
    std::int32_t m_rangeEnd;
    std::uint32_t m_gap;
    std::int32_t m_histogramTop;
    std::uint32_t m_bonus;
    bool m_sticky;
    OfferTerms m_terms;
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
    double profit = 0.0;
    double capped = 0.0;
    double wagered = 0.0;       // dollars
    double meanBalance = 0.0;
    std::vector<std::pair<double, double>> cash;  // kept cash after the cap, probability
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
std::uint32_t switchFurther(std::uint32_t bet, std::int32_t newBet, std::int32_t limit, std::int64_t j) {
    return (asUnsigned(limit) - static_cast<std::uint32_t>(j) - 1u) * bet / asUnsigned(newBet);
}

// Whether the run's new round limit j + 1 + F wraps past 2,147,483,647: the player then
// plays no further round.
bool limitWraps(std::int64_t j, std::uint32_t further) {
    return j + 1 + std::int64_t{further} > kInt32Max;
}

// The switched players of one halfway group. Everyone switched after round j plays exactly
// F(j) more rounds, so one walk counting down the rounds left serves them all: the mass of
// round j joins it when F(j) rounds remain. Joins come with F falling.
struct SwitchedWalk {
    Walk walk;
    Meter* meter;
    std::int64_t remaining = -1;  // -1: nobody has switched yet
    double stopped = 0.0;         // switched where the round limit wrapped: no further round

    void Advance(std::int64_t rounds) {
        for (std::int64_t k = 0; k < rounds && !walk.Empty(); ++k) {
            walk.Step();
            walk.Trim();
            meter->Round();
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

// The players at the first bet, walked to the longest group's limit, with the probability
// that lands on the switch balance taken out in each round.
ExactFirstPhase WalkFirstPhase(const SimParams& p, const OfferTerms& terms, ExactResults base,
                               Meter& meter) {
    ExactFirstPhase first;
    first.params = p;
    first.terms = terms;
    first.base = base;
    first.switchOn = switchRuleOn(p);
    Walk walk(effectiveStep(p.bet), effectiveUp(p.bet, base.winProbability));
    std::vector<bool> finished;
    for (const Group& g : halfwayGroups(p.simulationCount, base.rounds)) {
        first.groups.push_back({g.limit, g.players, {}, 0.0, 0.0});
        finished.push_back(false);
    }
    const auto finish = [&](std::size_t i) {
        ExactFirstPhase::Group& g = first.groups[i];
        walk.ForEach([&](std::int32_t balance, double mass) { g.finals.emplace_back(balance, mass); });
        g.dropped = walk.Dropped();
        g.roundsAtBet = walk.Rounds();
        finished[i] = true;
    };

    const std::int32_t start = asSigned(p.deposit + p.bonus);
    walk.Add(start, 1.0);
    std::int32_t longest = 0;
    for (std::size_t i = 0; i < first.groups.size(); ++i) {
        if (start <= 0 || first.groups[i].limit <= 0) finish(i);
        else longest = std::max(longest, first.groups[i].limit);
    }
    for (std::int32_t j = 0; j < longest && !walk.Empty(); ++j) {
        walk.Step();
        if (first.switchOn) {
            const double mass = walk.Take(p.newBetBalance);
            if (mass != 0.0) first.switches.emplace_back(j, mass);
        }
        walk.Trim();
        for (std::size_t i = 0; i < first.groups.size(); ++i) {
            if (!finished[i] && first.groups[i].limit == j + 1) finish(i);
        }
        meter.Round();
    }
    for (std::size_t i = 0; i < first.groups.size(); ++i) {
        if (!finished[i]) finish(i);
    }
    return first;
}

// The switches of group `g` at `newBet`, as (F, probability), most rounds to go first. F falls
// as j grows, but where (limit - j - 1) x bet wraps past 2^32, as a part contribution's many
// rounds allow, it can rise again: sorting puts those in their place and leaves the rest in
// their order. Switches whose round limit wraps play no further round and go to `stopped`.
std::vector<std::pair<std::int64_t, double>> switchJoins(const ExactFirstPhase& first, const ExactFirstPhase::Group& g,
                                                          std::int32_t newBet, double& stopped) {
    std::vector<std::pair<std::int64_t, double>> joins;
    for (const auto& [j, mass] : first.switches) {
        if (j >= g.limit) break;
        const std::uint32_t further = switchFurther(first.params.bet, newBet, g.limit, j);
        if (limitWraps(j, further)) {
            stopped += mass;
        } else {
            joins.emplace_back(further, mass);
        }
    }
    const auto moreToGo = [](const auto& a, const auto& b) { return a.first > b.first; };
    if (!std::is_sorted(joins.begin(), joins.end(), moreToGo)) std::stable_sort(joins.begin(), joins.end(), moreToGo);
    return joins;
}

// Every switch of `g` into `walk`.
void joinSwitches(SwitchedWalk& walk, const ExactFirstPhase& first, const ExactFirstPhase::Group& g,
                  std::int32_t newBet) {
    for (const auto& [further, mass] : switchJoins(first, g, newBet, walk.stopped)) {
        walk.Join(further, first.params.newBetBalance, mass);
    }
}

// The rounds the switched walks of `first` will take at `newBet`: for each group, its largest F.
std::int64_t switchedRounds(const ExactFirstPhase& first, std::int32_t newBet) {
    std::int64_t rounds = 0;
    if (!first.switchOn) return 0;
    for (const ExactFirstPhase::Group& g : first.groups) {
        double stopped = 0.0;
        const auto joins = switchJoins(first, g, newBet, stopped);
        if (!joins.empty()) rounds += joins.front().first;
    }
    return rounds;
}

// One group's figures from its final balances: those of the players who never switched,
// then `visitSwitched(visit)` for the rest, which played `switchedRounds` rounds at the new
// bet on average per player of the group.
template <class VisitSwitched>
Tally TallyGroup(const ExactFirstPhase& first, const ExactFirstPhase::Group& g, std::int32_t newBet,
                 const Judge& judge, VisitSwitched&& visitSwitched, double switchedRounds, double switchedDropped) {
    const SimParams& p = first.params;
    // Two passes over the final balances: the mean first, then the spread around it.
    const auto visitAll = [&](auto&& visit) {
        for (const auto& [balance, mass] : g.finals) visit(balance, mass, false);
        visitSwitched([&](std::int32_t balance, double mass) { visit(balance, mass, true); });
    };
    Tally t;
    visitAll([&](std::int32_t balance, double mass, bool isSwitched) {
        const std::int32_t kept = judge.Kept(balance);
        if (kept == 0) t.lost += mass;
        if (judge.InRange(balance)) t.inRange += mass;
        if (isSwitched) t.switched += mass;
        if (const int bucket = judge.Bucket(balance); bucket >= 0) t.buckets[bucket] += mass;
        const std::int64_t cash = judge.Cash(kept);
        if (cash != kept) t.capped += mass;
        if (cash > std::int64_t{p.deposit}) t.profit += mass;
        t.meanKept += mass * static_cast<double>(cash);
        t.meanBalance += mass * balance;
        t.cash.emplace_back(static_cast<double>(cash), mass);
    });
    visitAll([&](std::int32_t balance, double mass, bool) {
        const double offset = static_cast<double>(judge.Cash(judge.Kept(balance))) - t.meanKept;
        t.keptVariance += mass * offset * offset;
    });
    t.dropped = g.dropped + switchedDropped;
    const double newBetDollars = first.switchOn ? newBet : 0.0;
    t.wagered = static_cast<double>(p.bet) * g.roundsAtBet + newBetDollars * switchedRounds;
    return t;
}

// One group's final distribution: the players who never switched, and the switched walk
// replayed from the switches of its rounds.
Tally FinishGroup(const ExactFirstPhase& first, const ExactFirstPhase::Group& g, std::int32_t newBet,
                  const Judge& judge, Meter& meter) {
    const SimParams& p = first.params;
    SwitchedWalk switched{Walk(first.switchOn ? newBet : 1, first.base.winProbability), &meter};
    joinSwitches(switched, first, g, newBet);
    switched.Finish();
    const Walk& after = switched.walk;
    const double stopped = switched.stopped;
    const auto visitSwitched = [&](auto&& visit) {
        after.ForEach(visit);
        if (stopped != 0.0) visit(p.newBetBalance, stopped);
    };
    return TallyGroup(first, g, newBet, judge, visitSwitched, after.Rounds(), after.Dropped());
}

// A sorted run of (value, probability), each probability to be taken `weight` times.
struct WeightedRun {
    const std::pair<double, double>* begin;
    const std::pair<double, double>* end;
    double weight;
};

// The smallest net win x with a share of at least q of the probability at or below it, for
// q = 10, 25, 50, 75 and 90 %: the runs' values less the deposit, merged on the way.
NetWinPercentiles MergedPercentiles(std::vector<WeightedRun> runs, double deposit) {
    const double shares[] = {0.10, 0.25, 0.50, 0.75, 0.90};
    double found[5];
    std::fill(std::begin(found), std::end(found), kNaN);
    double below = 0.0;
    std::size_t next = 0;
    while (next < 5) {
        // The smallest value left, and all the probability on it.
        double value = std::numeric_limits<double>::infinity();
        bool any = false;
        for (const WeightedRun& r : runs) {
            if (r.begin != r.end && (!any || r.begin->first < value)) {
                value = r.begin->first;
                any = true;
            }
        }
        if (!any) break;
        for (WeightedRun& r : runs) {
            for (; r.begin != r.end && r.begin->first == value; ++r.begin) below += r.begin->second * r.weight;
        }
        // Sums of rounded shares may fall a hair short of q.
        while (next < 5 && below >= shares[next] - 1e-12) found[next++] = value - deposit;
    }
    return {found[0], found[1], found[2], found[3], found[4]};
}

// Splits `values` into its sorted runs; sorts it whole when it has too many to merge.
void AddSortedRuns(std::vector<std::pair<double, double>>& values, double weight, std::vector<WeightedRun>& runs) {
    constexpr std::size_t kMostRuns = 8;
    std::size_t breaks = 0;
    for (std::size_t i = 1; i < values.size(); ++i) breaks += values[i] < values[i - 1] ? 1 : 0;
    if (breaks >= kMostRuns) {
        std::sort(values.begin(), values.end());
        breaks = 0;
    }
    std::size_t start = 0;
    for (std::size_t i = 1; i <= values.size(); ++i) {
        if (i == values.size() || values[i] < values[i - 1]) {
            runs.push_back({values.data() + start, values.data() + i, weight});
            start = i;
        }
    }
}

ExactResults Mix(const ExactFirstPhase& first, std::vector<Tally>& tallies) {
    const SimParams& params = first.params;
    ExactResults exact = first.base;
    const double n = params.simulationCount;
    double meanKept = 0.0;
    for (std::size_t i = 0; i < tallies.size(); ++i) {
        meanKept += static_cast<double>(first.groups[i].players) * tallies[i].meanKept;
    }
    meanKept /= n;

    double mixtureVariance = 0.0;
    double keptSpread = 0.0;
    double lost = 0.0, inRange = 0.0, switched = 0.0, dropped = 0.0;
    double lostSpread = 0.0, inRangeSpread = 0.0, switchedSpread = 0.0;
    double profit = 0.0, capped = 0.0, wagered = 0.0, balance = 0.0;
    double profitSpread = 0.0, cappedSpread = 0.0;
    std::array<double, kHistogramBuckets> buckets{};
    std::vector<WeightedRun> cash;
    // p (1 - p), kept from going negative by a share a rounding above 1.
    const auto bernoulli = [](double share) { return std::max(0.0, share * (1.0 - share)); };
    for (std::size_t i = 0; i < tallies.size(); ++i) {
        const double players = static_cast<double>(first.groups[i].players);
        Tally& t = tallies[i];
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
        profit += players * t.profit;
        capped += players * t.capped;
        profitSpread += players * bernoulli(t.profit);
        cappedSpread += players * bernoulli(t.capped);
        wagered += players * t.wagered;
        balance += players * t.meanBalance;
        AddSortedRuns(t.cash, players / n, cash);
    }
    exact.averageWin = meanKept - static_cast<double>(params.deposit);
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

    exact.profitPercent = profit / n * 100.0;
    exact.cappedPercent = capped / n * 100.0;
    exact.averageWagered = wagered / n;
    exact.offerStandardErrors = {std::sqrt(profitSpread) / n * 100.0, std::sqrt(cappedSpread) / n * 100.0};
    exact.wageringCost = (1.0 - 2.0 * exact.winProbability) * exact.averageWagered;
    exact.averageFinalBalance = balance / n;
    exact.netWinPercentiles = MergedPercentiles(std::move(cash), static_cast<double>(params.deposit));
    return exact;
}

// The derived values every exact answer starts from.
ExactResults Prepared(const SimParams& params, const OfferTerms& terms) {
    SimResults prepared;
    PrepareRun(params, terms, prepared);
    ExactResults exact;
    exact.rounds = prepared.rounds;
    exact.winThreshold = WinThreshold(prepared.winProbability);
    exact.winProbability = exact.winThreshold / static_cast<double>(kDrawCount);
    return exact;
}

// What a run without players leaves: 0 / count shares, and no spread to speak of.
ExactResults WithoutPlayers(const SimParams& params, ExactResults exact) {
    const double n = params.simulationCount;
    exact.lostPercent = exact.inRangePercent = exact.newBetPercent = 0.0 / n * 100.0;
    exact.histogramPercent.fill(0.0 * 100.0 / n);
    exact.netWinSD = kNaN;
    exact.standardErrors = {kNaN, kNaN, kNaN, kNaN};
    exact.profitPercent = exact.cappedPercent = 0.0 / n * 100.0;
    exact.averageWagered = 0.0 / n;
    exact.offerStandardErrors = {kNaN, kNaN};
    exact.wageringCost = (1.0 - 2.0 * exact.winProbability) * exact.averageWagered;
    exact.averageFinalBalance = kNaN;
    exact.netWinPercentiles = {kNaN, kNaN, kNaN, kNaN, kNaN};
    return exact;
}

// The most rounds the first walk takes, and the most each switched walk may take.
struct RoundsNeeded {
    std::int64_t longest = 0;
    std::int64_t further = 0;
};

RoundsNeeded RoundsNeededFor(const SimParams& params, const OfferTerms& terms) {
    RoundsNeeded needed;
    if (params.simulationCount <= 0) return needed;
    const std::int32_t start = asSigned(params.deposit + params.bonus);
    if (start <= 0) return needed;  // nobody plays a round
    const ExactResults prepared = Prepared(params, terms);
    const std::vector<Group> groups = halfwayGroups(params.simulationCount, prepared.rounds);
    for (const Group& g : groups) needed.longest = std::max<std::int64_t>(needed.longest, g.limit);
    if (needed.longest <= 0 || !switchRuleOn(params)) return needed;

    // The rounds after which the balance can first land on the switch balance.
    const std::int64_t step = effectiveStep(params.bet);
    const std::int64_t distance = std::int64_t{params.newBetBalance} - start;
    if (distance % step != 0) return needed;
    const std::int64_t steps = std::abs(distance) / step;
    const double up = effectiveUp(params.bet, prepared.winProbability);
    std::int64_t first = steps == 0 ? 2 : steps;
    std::int64_t stride = 2;
    if (up == 0.0 || up == 1.0) {
        // Only the straight path exists.
        if (steps == 0 || (up == 1.0) != (distance > 0)) return needed;
        stride = kTwoTo32;
    }
    // F falls as j grows, so the first switch that does not wrap the round limit plays longest;
    // unless (limit - j - 1) x bet can wrap past 2^32, when every switch has to be asked.
    for (const Group& g : groups) {
        const bool productWraps = std::uint64_t{asUnsigned(g.limit)} * params.bet >= (std::uint64_t{1} << 32);
        for (std::int64_t played = first; played <= g.limit; played += stride) {
            const std::uint32_t rounds = switchFurther(params.bet, params.newBet, g.limit, played - 1);
            if (!limitWraps(played - 1, rounds)) {
                needed.further = std::max<std::int64_t>(needed.further, rounds);
                if (!productWraps) break;
            }
        }
    }
    return needed;
}

}  // namespace

std::optional<std::string> ExactRefusal(const SimParams& params, const OfferTerms& terms) {
    const RoundsNeeded needed = RoundsNeededFor(params, terms);
    const std::string limit = " more than the " + std::to_string(kMaxExactRounds) +
                              " an exact answer allows";
    if (needed.longest > kMaxExactRounds) {
        return "a player could play " + std::to_string(needed.longest) + " rounds," + limit;
    }
    if (needed.further > kMaxExactRounds) {
        return "after the bet switch a player could play " + std::to_string(needed.further) +
               " more rounds," + limit;
    }
    return std::nullopt;
}

ExactFirstPhase ComputeExactFirstPhase(const SimParams& params, const OfferTerms& terms,
                                       const ExactProgress* progress) {
    Meter meter(progress);
    const RoundsNeeded needed = RoundsNeededFor(params, terms);
    meter.SetTotal(needed.longest + 2 * needed.further);
    return WalkFirstPhase(params, terms, Prepared(params, terms), meter);
}

ExactResults FinishExact(const ExactFirstPhase& first, std::int32_t newBet, const ExactProgress* progress) {
    if (first.params.simulationCount <= 0) return WithoutPlayers(first.params, first.base);
    SimParams params = first.params;
    params.newBet = newBet;
    const Judge judge(params, first.terms);
    Meter meter(progress);
    if (meter.Reports()) meter.SetTotal(switchedRounds(first, newBet));
    std::vector<Tally> tallies;
    for (const ExactFirstPhase::Group& g : first.groups) {
        tallies.push_back(FinishGroup(first, g, newBet, judge, meter));
    }
    return Mix(first, tallies);
}

namespace {

// Adds the players who end on `balance` to the planner's sums.
void AddCash(const Judge& judge, std::uint32_t deposit, std::int32_t balance, double mass,
             ExactPhaseSummary::Group& into) {
    const std::int32_t kept = judge.Kept(balance);
    const std::int64_t cash = judge.Cash(kept);
    if (kept == 0) into.lost += mass;
    if (cash != kept) into.capped += mass;
    if (cash > std::int64_t{deposit}) into.profit += mass;
    into.cash += mass * static_cast<double>(cash);
    into.cashes.emplace_back(static_cast<double>(cash), mass);
}

}  // namespace

ExactPhaseSummary SummariseFirstPhase(const ExactFirstPhase& first) {
    const Judge judge(first.params, first.terms);
    ExactPhaseSummary summary;
    for (const ExactFirstPhase::Group& g : first.groups) {
        ExactPhaseSummary::Group& s = summary.groups.emplace_back();
        for (const auto& [balance, mass] : g.finals) AddCash(judge, first.params.deposit, balance, mass, s);
        std::sort(s.cashes.begin(), s.cashes.end());
    }
    return summary;
}

ExactPlanFigures FinishExactFigures(const ExactFirstPhase& first, const ExactPhaseSummary& summary,
                                   std::int32_t newBet, const ExactProgress* progress) {
    const SimParams& p = first.params;
    const Judge judge(p, first.terms);
    Meter meter(progress);
    if (meter.Reports()) meter.SetTotal(switchedRounds(first, newBet));
    const double n = p.simulationCount;
    double lost = 0.0, profit = 0.0, capped = 0.0, cash = 0.0, wagered = 0.0, switched = 0.0;
    // Sorted runs of (cash, probability) with the share of players they stand for, merged for
    // the percentiles.
    std::vector<WeightedRun> runs;
    // Each group's sums: those of its players who never switched, then the others added.
    std::vector<ExactPhaseSummary::Group> sums;
    // When the new bet divides the bet, a player of the second halfway group owes exactly
    // d = bet / newBet rounds more after the switch than one of the first who switched in the
    // same round, as long as no product or limit wraps: one walk then serves both groups.
    std::optional<SwitchedWalk> carried;
    std::int64_t d = 0;
    const bool oneWalk = first.switchOn && first.groups.size() == 2 &&
                         first.groups[1].limit == first.groups[0].limit + 1 && p.bet % asUnsigned(newBet) == 0 &&
                         std::uint64_t{asUnsigned(first.groups[1].limit)} * p.bet < (std::uint64_t{1} << 32) &&
                         (first.switches.empty() ||
                          !limitWraps(first.switches.front().first,
                                      switchFurther(p.bet, newBet, first.groups[1].limit, first.switches.front().first)));
    if (oneWalk) d = p.bet / asUnsigned(newBet);
    for (std::size_t i = 0; i < first.groups.size(); ++i) {
        if (!oneWalk) carried.reset();
        const ExactFirstPhase::Group& g = first.groups[i];
        const ExactPhaseSummary::Group& s = summary.groups[i];
        const double players = static_cast<double>(g.players);
        // The switched players' cashes start empty: the others' are the summary's own run.
        ExactPhaseSummary::Group& sum = sums.emplace_back(ExactPhaseSummary::Group{s.lost, s.profit, s.capped, s.cash, {}});
        double switchedShare = 0.0;
        double switchedRoundsPlayed = 0.0;
        if (first.switchOn) {
            if (!carried) {
                carried.emplace(SwitchedWalk{Walk(newBet, first.base.winProbability), &meter});
                joinSwitches(*carried, first, g, newBet);
            } else {
                // The second group's players switched after round j play d rounds more than the
                // first group's: its walk is the first's, d rounds on, with the switch of the
                // last round added.
                carried->Advance(d);
                if (!first.switches.empty() && first.switches.back().first == g.limit - 1) {
                    carried->Join(0, p.newBetBalance, first.switches.back().second);
                }
            }
            SwitchedWalk& switched = *carried;
            switched.Finish();
            const auto visit = [&](std::int32_t balance, double mass) {
                AddCash(judge, p.deposit, balance, mass, sum);
                switchedShare += mass;
            };
            switched.walk.ForEach(visit);
            if (switched.stopped != 0.0) visit(p.newBetBalance, switched.stopped);
            switchedRoundsPlayed = switched.walk.Rounds();
        }
        lost += players * sum.lost;
        profit += players * sum.profit;
        capped += players * sum.capped;
        cash += players * sum.cash;
        switched += players * switchedShare;
        wagered += players * (static_cast<double>(p.bet) * g.roundsAtBet +
                              (first.switchOn ? static_cast<double>(newBet) : 0.0) * switchedRoundsPlayed);
        if (!s.cashes.empty()) runs.push_back({s.cashes.data(), s.cashes.data() + s.cashes.size(), players / n});
    }
    // The runs point into `sums`, which has stopped growing.
    for (std::size_t i = 0; i < sums.size(); ++i) {
        AddSortedRuns(sums[i].cashes, static_cast<double>(first.groups[i].players) / n, runs);
    }

    ExactPlanFigures f;
    f.rounds = first.base.rounds;
    f.averageWin = cash / n - static_cast<double>(p.deposit);
    f.lostPercent = lost / n * 100.0;
    f.profitPercent = profit / n * 100.0;
    f.cappedPercent = capped / n * 100.0;
    f.averageWagered = wagered / n;
    f.newBetPercent = switched / n * 100.0;
    f.netWinPercentiles = MergedPercentiles(std::move(runs), static_cast<double>(p.deposit));
    return f;
}

ExactResults ComputeExact(const SimParams& params, const OfferTerms& terms, const ExactProgress* progress) {
    if (params.simulationCount <= 0) return WithoutPlayers(params, Prepared(params, terms));
    // One meter over both phases, so the caller sees one count of rounds.
    std::int64_t firstRounds = 0;
    ExactProgress shifted;
    if (progress != nullptr) {
        shifted.stop = progress->stop;
        const RoundsNeeded needed = RoundsNeededFor(params, terms);
        const std::int64_t total = needed.longest + 2 * needed.further;
        firstRounds = needed.longest;
        if (progress->report) {
            shifted.report = [&, total](std::int64_t done, std::int64_t) {
                progress->report(firstRounds + done, total);
            };
        }
    }
    const ExactFirstPhase first = ComputeExactFirstPhase(params, terms, progress);
    return FinishExact(first, params.newBet, progress != nullptr ? &shifted : nullptr);
}

}  // namespace dravolin::sim
