// The exact model against every win/loss sequence of small runs: a player plays at most a
// few dozen rounds, with bet switches, a sticky bonus, ranges, wrapping amounts, the halfway
// rule and the offer's terms. Every figure agrees within a tight relative tolerance, and the
// bet planner's shorter path gives the model's figures.

#include "FuzzSupport.h"

#include "engine/Engine.h"
#include "exact/ExactModel.h"
#include "exact/ExactPhases.h"
#include "sim/RunRules.h"
#include "sim/TermsCheck.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace dravolin::sim;
using namespace dravolin::engine;
using namespace dravolin::exact;
using dravolin::fuzz::Fail;
using dravolin::fuzz::Pick;

// Prepared rounds go up to just past the halfway threshold of 50.
constexpr std::int32_t kMostPreparedRounds = 56;
// Rounds one player may play, bet switch included.
constexpr std::int32_t kMostPlayerRounds = 64;
constexpr double kTolerance = 1e-11;

constexpr std::uint32_t kTwo31 = 0x80000000u;
constexpr std::uint32_t kMax32 = 0xFFFFFFFFu;
constexpr std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();

// One player between rounds: all that decides how he goes on.
struct Player {
    std::int32_t balance;
    std::uint32_t bet;
    std::int32_t limit;  // the rounds he plays at most
    bool switched;
    std::int32_t atBet;  // rounds played at the first bet, once switched

    auto operator<=>(const Player&) const = default;
};

// The final states of a group, and the dollars its players bet on the way, per player.
struct Finals {
    std::map<Player, double> states;
    double wagered = 0;
};

// The final states of one halfway group, whose players are prepared `rounds` rounds, with
// their probabilities: every sequence of wins and losses played by the run's rules written
// out afresh. Sequences that reach the same state are summed, which changes no figure and
// keeps the count of states small. nullopt when a player is still playing after
// kMostPlayerRounds.
std::optional<Finals> FinalStates(const SimParams& p, std::int32_t rounds, double win) {
    const bool switchRule = p.newBetBalance > 0 && p.newBet > 0;
    Finals finals;
    std::map<Player, double> playing{{Player{AsSigned(p.deposit + p.bonus), p.bet, rounds, false, 0}, 1.0}};
    for (std::int32_t j = 0; !playing.empty(); ++j) {
        if (j > kMostPlayerRounds) return std::nullopt;
        std::map<Player, double> next;
        for (const auto& [player, mass] : playing) {
            if (player.balance <= 0 || j >= player.limit) {
                finals.states[player] += mass;
                const std::int32_t atBet = player.switched ? player.atBet : j;
                finals.wagered +=
                    mass * (double(p.bet) * atBet + (player.switched ? double(p.newBet) : 0.0) * (j - atBet));
                continue;
            }
            for (const bool won : {true, false}) {
                const double chance = won ? win : 1.0 - win;
                if (chance == 0.0) continue;  // keeps certain games to their one sequence
                Player after = player;
                const std::uint32_t bits = AsUnsigned(player.balance);
                after.balance = AsSigned(won ? bits + player.bet : bits - player.bet);
                if (switchRule && !player.switched && after.balance == p.newBetBalance && after.balance >= p.newBet) {
                    after.switched = true;
                    after.atBet = j + 1;
                    after.bet = AsUnsigned(p.newBet);
                    const std::uint32_t further =
                        (AsUnsigned(rounds) - AsUnsigned(j) - 1u) * p.bet / AsUnsigned(p.newBet);
                    after.limit = AsSigned(AsUnsigned(j) + 1u + further);
                }
                next[after] += mass * chance;
            }
        }
        playing.swap(next);
    }
    return finals;
}

// One group's figures; shares are fractions.
struct GroupFigures {
    double lost = 0, inRange = 0, switched = 0, meanKept = 0, keptVariance = 0;
    double largestKept = 0;  // the most cash any final state keeps
    std::array<double, kHistogramBuckets> buckets{};
    double profit = 0, capped = 0, wagered = 0, balance = 0;
    std::vector<std::pair<double, double>> cash;  // cash kept, probability
};

GroupFigures Summarise(const SimParams& p, const OfferTerms& terms, const Finals& all) {
    const std::map<Player, double>& finals = all.states;
    const auto uncapped = [&](std::int32_t balance) -> double {
        if (p.stickyBonus != 0) {
            if (balance <= AsSigned(p.bonus)) return 0.0;
            balance = AsSigned(AsUnsigned(balance) - p.bonus);
        }
        return balance > 0 ? balance : 0.0;
    };
    const auto kept = [&](std::int32_t balance) {
        const double cash = uncapped(balance);
        return terms.maxCashout != 0 && cash > terms.maxCashout ? double(terms.maxCashout) : cash;
    };
    const auto top = AsSigned(39u * p.histogramGap);
    GroupFigures g;
    for (const auto& [player, mass] : finals) {
        const std::int32_t balance = player.balance;
        if (kept(balance) == 0.0) g.lost += mass;
        if (AsSigned(p.rangeStart) <= balance && balance <= AsSigned(p.rangeEnd)) g.inRange += mass;
        if (player.switched) g.switched += mass;
        if (balance > 0) {
            g.buckets[balance > top ? kLastBucket : (AsUnsigned(balance) - 1u) / p.histogramGap] += mass;
        }
        g.meanKept += mass * kept(balance);
        g.largestKept = std::max(g.largestKept, uncapped(balance));
        if (kept(balance) != uncapped(balance)) g.capped += mass;
        if (kept(balance) > p.deposit) g.profit += mass;
        g.balance += mass * balance;
        g.cash.emplace_back(kept(balance), mass);
    }
    g.wagered = all.wagered;
    for (const auto& [player, mass] : finals) {
        g.keptVariance += mass * (kept(player.balance) - g.meanKept) * (kept(player.balance) - g.meanKept);
    }
    return g;
}

// The figures of a run of `p`, from the final states of its halfway groups; nullopt when a
// player plays too long for that.
struct Brute {
    ExactResults figures;
    double largestKept = 0;
};

// The smallest x with P(X <= x) >= q, by sorting every outcome, as the model rounds sums.
double Quantile(std::vector<std::pair<double, double>> outcomes, double q) {
    std::sort(outcomes.begin(), outcomes.end());
    double below = 0;
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        below += outcomes[i].second;
        const bool lastOfValue = i + 1 == outcomes.size() || outcomes[i + 1].first != outcomes[i].first;
        if (lastOfValue && below >= q - 1e-12) return outcomes[i].first;
    }
    return std::numeric_limits<double>::quiet_NaN();
}

std::optional<Brute> BruteForce(const SimParams& p, const OfferTerms& terms, std::int32_t rounds, double win) {
    const double n = p.simulationCount;
    const std::int32_t firstHalf = p.simulationCount / 2;
    struct Group {
        double players;
        GroupFigures figures;
    };
    std::vector<Group> groups;
    const auto add = [&](double players, std::int32_t limit) {
        const auto finals = FinalStates(p, limit, win);
        if (finals) groups.push_back({players, Summarise(p, terms, *finals)});
        return finals.has_value();
    };
    if (rounds > kHalfwayRoundsThreshold) {
        if (!add(firstHalf, rounds) || !add(n - firstHalf, rounds + 1)) return std::nullopt;
    } else if (!add(n, rounds)) {
        return std::nullopt;
    }
    Brute brute;
    ExactResults& e = brute.figures;
    double mean = 0;
    for (const Group& g : groups) mean += g.players * g.figures.meanKept / n;
    double variance = 0, keptSpread = 0, lostSpread = 0, rangeSpread = 0, switchSpread = 0;
    for (const Group& g : groups) {
        const GroupFigures& f = g.figures;
        e.lostPercent += g.players * f.lost / n * 100;
        e.inRangePercent += g.players * f.inRange / n * 100;
        e.newBetPercent += g.players * f.switched / n * 100;
        for (int k = 0; k < kHistogramBuckets; ++k) e.histogramPercent[k] += g.players * f.buckets[k] / n * 100;
        variance += g.players / n * (f.keptVariance + (f.meanKept - mean) * (f.meanKept - mean));
        keptSpread += g.players * f.keptVariance;
        lostSpread += g.players * f.lost * (1 - f.lost);
        rangeSpread += g.players * f.inRange * (1 - f.inRange);
        switchSpread += g.players * f.switched * (1 - f.switched);
        brute.largestKept = std::max(brute.largestKept, f.largestKept);
    }
    std::vector<std::pair<double, double>> netWins;
    for (const Group& g : groups) {
        const GroupFigures& f = g.figures;
        e.profitPercent += g.players * f.profit / n * 100;
        e.cappedPercent += g.players * f.capped / n * 100;
        e.averageWagered += g.players * f.wagered / n;
        e.averageFinalBalance += g.players * f.balance / n;
        for (const auto& [cash, mass] : f.cash) netWins.emplace_back(cash - p.deposit, g.players / n * mass);
    }
    e.netWinPercentiles = {Quantile(netWins, 0.10), Quantile(netWins, 0.25), Quantile(netWins, 0.50),
                           Quantile(netWins, 0.75), Quantile(netWins, 0.90)};
    e.averageWin = mean - p.deposit;
    e.netWinSD = std::sqrt(variance);
    e.standardErrors = {std::sqrt(keptSpread) / n, 100 * std::sqrt(std::max(lostSpread, 0.0)) / n,
                        100 * std::sqrt(std::max(rangeSpread, 0.0)) / n,
                        100 * std::sqrt(std::max(switchSpread, 0.0)) / n};
    return brute;
}

// A house edge that makes every draw win or lose, one a step inside those, an everyday one,
// or any double.
double PickHouseEdge(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange(0, 2)) {
    case 0:
        return in.PickValueInArray({0.5, 0.0, 2.7, 10.0, -20.0, -99.99, 99.99, -200.0, 200.0, -100.0, 100.0,
                                    std::numeric_limits<double>::quiet_NaN()});
    case 1: return in.ConsumeFloatingPointInRange(-110.0, 110.0);
    default: return std::bit_cast<double>(in.ConsumeIntegral<std::uint64_t>());
    }
}

// Short inputs give the first value of each list.
SimParams MakeParams(FuzzedDataProvider& in) {
    SimParams p;
    p.deposit = Pick<std::uint32_t>(in, {5, 0, kTwo31 - 3, kTwo31, kMax32}, 0, 40);
    p.bonus = Pick<std::uint32_t>(in, {3, 0, 1, kTwo31 - 1, kMax32}, 0, 40);
    const std::uint32_t start = p.deposit + p.bonus;
    p.stickyBonus = Pick<CheckState>(in, {0, 1}, 0, 2);
    p.wagerOnDeposit = Pick<CheckState>(in, {1, 0}, 0, 2);
    p.wagerOnBonus = Pick<CheckState>(in, {1, 0}, 0, 2);
    p.wagerMultiple = Pick<std::uint32_t>(in, {1, 0, 2, kMax32}, 0, 20);
    p.bet = Pick<std::uint32_t>(in, {1, 2, 7, kTwo31 - 1, kTwo31, kTwo31 + 1, 3'000'000'000u, kMax32}, 1, 10);
    p.houseEdge = PickHouseEdge(in);
    p.histogramGap = Pick<std::uint32_t>(in, {2, 0, 1, 25, kTwo31, kMax32}, 0, 10);
    p.rangeStart = Pick<std::uint32_t>(in, {3, 0, start, kTwo31, kMax32 - 2}, 0, 60);
    p.rangeEnd = Pick<std::uint32_t>(in, {9, 0, start, kTwo31 - 1, kMax32}, 0, 60);
    const auto lattice = AsSigned(start + p.bet * AsUnsigned(in.ConsumeIntegralInRange(-4, 4)));
    p.newBetBalance = Pick<std::int32_t>(in, {lattice, -1, 0}, 1, 60);
    p.newBet = Pick<std::int32_t>(in, {2, -1, 0, 1, p.newBetBalance, kInt32Max}, 1, 10);
    p.simulationCount = Pick<std::int32_t>(in, {10, 1, 2, 3, 7, 1000, 0, -1, kInt32Max}, -3, 12);

    // Raise the bet where needed, so that the rounds the wagering asks for stay few.
    std::uint32_t total = 0;  // the wagering total as PrepareRun has it, modulo 2^32
    if (p.wagerOnBonus != 0) total = p.wagerMultiple * p.bonus;
    if (p.wagerOnDeposit != 0) total += p.wagerMultiple * p.deposit;
    const std::uint32_t wanted = kMostPreparedRounds - in.ConsumeIntegralInRange<std::uint32_t>(0, kMostPreparedRounds);
    if (p.bet != 0 && total / p.bet > wanted) p.bet = total / (wanted + 1) + 1;
    return p;
}

void ExpectClose(double exact, double brute, double scale, const char* what, const std::string& context) {
    const double allowed = kTolerance * std::max(std::abs(brute), scale);
    if (std::abs(exact - brute) <= allowed) return;  // false for NaN
    char numbers[160];
    std::snprintf(numbers, sizeof numbers, "%s: exact %.17g, every sequence %.17g", what, exact, brute);
    Fail(std::string(numbers) + "\n" + context);
}

bool SameOrBothNaN(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b) || (std::isnan(a) && std::isnan(b));
}

// Without players the model gives what such a run leaves.
void CheckWithoutPlayers(const SimParams& p, const OfferTerms& terms, const ExactResults& e,
                         const std::string& context) {
    SimResults run;
    PrepareRun({p, terms}, run);
    RunSimulationsReference({.inputs = {p, terms}, .seed = 1}, run);
    const bool same = SameOrBothNaN(e.averageWin, run.averageWin) && SameOrBothNaN(e.lostPercent, run.lostPercent) &&
                      SameOrBothNaN(e.inRangePercent, run.inRangePercent) &&
                      SameOrBothNaN(e.newBetPercent, run.newBetPercent) &&
                      SameOrBothNaN(e.histogramPercent[0], run.histogram[0] * 100.0 / p.simulationCount) &&
                      std::isnan(e.netWinSD) && std::isnan(e.standardErrors.averageWin) && e.droppedMass == 0.0;
    if (!same) Fail("without players the model differs from a run\n" + context);
}

}  // namespace

// Each percentile the same, or both not a number.
bool SamePercentiles(const NetWinPercentiles& a, const NetWinPercentiles& b) {
    for (const auto member : {&NetWinPercentiles::p10, &NetWinPercentiles::p25, &NetWinPercentiles::p50,
                              &NetWinPercentiles::p75, &NetWinPercentiles::p90}) {
        if (!(a.*member == b.*member) && !(std::isnan(a.*member) && std::isnan(b.*member))) return false;
    }
    return true;
}

// The planner's path, a first phase shared by new bets and only the figures it ranks by,
// against the model's own figures.
void CheckPlannerPath(const SimParams& p, const OfferTerms& terms, const ExactResults& e, const std::string& context) {
    const ExactFirstPhase first = ComputeExactFirstPhase({p, terms});
    const ExactPlanFigures f = FinishExactFigures(first, SummariseFirstPhase(first), p.newBet);
    const auto close = [&](double planned, double exact, const char* what) {
        if (planned == exact || (std::isnan(planned) && std::isnan(exact))) return;
        if (std::abs(planned - exact) <= 1e-12 * std::max(1.0, std::abs(exact))) return;
        char numbers[160];
        std::snprintf(numbers, sizeof numbers, "planner %s: %.17g, model %.17g", what, planned, exact);
        Fail(std::string(numbers) + "\n" + context);
    };
    close(f.averageWin, e.averageWin, "averageWin");
    close(f.lostPercent, e.lostPercent, "lostPercent");
    close(f.profitPercent, e.profitPercent, "profitPercent");
    close(f.cappedPercent, e.cappedPercent, "cappedPercent");
    close(f.averageWagered, e.averageWagered, "averageWagered");
    close(f.newBetPercent, e.newBetPercent, "newBetPercent");
    if (f.rounds != e.rounds || !SamePercentiles(f.netWinPercentiles, e.netWinPercentiles)) {
        Fail("the planner's rounds or percentiles differ from the model's\n" + context);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const SimParams p = MakeParams(in);
    // The offer's terms last, so that shorter inputs keep meaning what they meant.
    OfferTerms terms;
    terms.maxCashout = Pick<std::uint32_t>(in, {0, 1, 9, p.deposit + p.bonus, kMax32}, 0, 60);
    terms.contributionPercent = Pick<std::uint32_t>(in, {100, 50, 99, 1}, 1, 100);
    if (CheckTerms({p, terms})) terms.contributionPercent = kFullContribution;
    SimResults prepared;
    PrepareRun({p, terms}, prepared);
    if (prepared.rounds > kMostPreparedRounds) return -1;
    const double win = WinThreshold(prepared.winProbability) / 32768.0;
    const std::string context = dravolin::fuzz::Describe(p) + ", contribution " +
                                std::to_string(terms.contributionPercent) + ", cap " +
                                std::to_string(terms.maxCashout) + ", rounds " + std::to_string(prepared.rounds);

    // A player who could play long may still end soon, at 0 or where a sum wraps: the
    // sequences tell. The model's refusal counts the rounds the rules allow, so it may refuse
    // such a run, but not one whose players can never play long.
    std::optional<Brute> brute;
    if (p.simulationCount > 0) {
        brute = BruteForce(p, terms, prepared.rounds, win);
        if (!brute) return -1;
    }
    if (CheckExact({p, terms})) {
        if (dravolin::fuzz::PlayerRoundBound(p, prepared.rounds, p.bet) <= kMostPlayerRounds) {
            Fail("a small run is refused\n" + context);
        }
        return -1;
    }

    const ExactResults e = ComputeExact({p, terms});
    const std::int32_t threshold = WinThreshold(prepared.winProbability);
    if (e.winThreshold != threshold || e.winProbability != threshold / 32768.0 || e.rounds != prepared.rounds) {
        Fail("the model names another game\n" + context);
    }
    if (p.simulationCount <= 0) {
        CheckWithoutPlayers(p, terms, e, context);
        return 0;
    }

    const ExactResults& b = brute->figures;
    // Money is judged against the most a player can hold, and spreads as squares: near 0 a
    // square root turns a rounding into a large relative difference.
    const double money = std::max({1.0, brute->largestKept, double(p.deposit)});
    const double n = p.simulationCount;
    const auto square = [](double x) { return x * x; };
    ExpectClose(e.averageWin, b.averageWin, money, "averageWin", context);
    ExpectClose(square(e.netWinSD), square(b.netWinSD), square(money), "netWinSD squared", context);
    ExpectClose(square(e.standardErrors.averageWin), square(b.standardErrors.averageWin), square(money) / n,
                "SE averageWin squared", context);
    ExpectClose(e.lostPercent, b.lostPercent, 1.0, "lostPercent", context);
    ExpectClose(e.inRangePercent, b.inRangePercent, 1.0, "inRangePercent", context);
    ExpectClose(e.newBetPercent, b.newBetPercent, 1.0, "newBetPercent", context);
    for (int k = 0; k < kHistogramBuckets; ++k) {
        ExpectClose(e.histogramPercent[k], b.histogramPercent[k], 1.0,
                    ("histogramPercent[" + std::to_string(k) + "]").c_str(), context);
    }
    const double percentSquared = 100.0 * 100.0 / n;
    ExpectClose(square(e.standardErrors.lostPercent), square(b.standardErrors.lostPercent), percentSquared,
                "SE lostPercent squared", context);
    ExpectClose(square(e.standardErrors.inRangePercent), square(b.standardErrors.inRangePercent), percentSquared,
                "SE inRangePercent squared", context);
    ExpectClose(square(e.standardErrors.newBetPercent), square(b.standardErrors.newBetPercent), percentSquared,
                "SE newBetPercent squared", context);
    ExpectClose(e.profitPercent, b.profitPercent, 1.0, "profitPercent", context);
    ExpectClose(e.cappedPercent, b.cappedPercent, 1.0, "cappedPercent", context);
    const double wagered = std::max(1.0, b.averageWagered);
    ExpectClose(e.averageWagered, b.averageWagered, wagered, "averageWagered", context);
    ExpectClose(e.wageringCost, (1 - 2 * win) * b.averageWagered, wagered, "wageringCost", context);
    ExpectClose(e.averageFinalBalance, b.averageFinalBalance,
                std::max(money, std::abs(double(AsSigned(p.deposit + p.bonus)))), "averageFinalBalance", context);
    if (!SamePercentiles(e.netWinPercentiles, b.netWinPercentiles)) Fail("percentiles differ\n" + context);
    if (!(e.droppedMass < 1e-20)) Fail("dropped " + std::to_string(e.droppedMass) + "\n" + context);
    CheckPlannerPath(p, terms, e, context);
    return 0;
}
