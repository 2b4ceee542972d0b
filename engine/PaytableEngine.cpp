#include "engine/PaytableEngine.h"

#include "engine/Parachute.h"
#include "engine/RunAccount.h"
#include "sim/Game.h"
#include "sim/RunRules.h"
#include "sim/SimRandom.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace dravolin::engine {
namespace {

// How one player of a paytable game ended.
struct PaytableEnd {
    std::int64_t balance = 0;  // cents
    std::int64_t played = 0;
    std::int64_t playedAtBet = 0;
    bool switched = false;
};

// The tallies of a paytable run, counted as the even game's are: shares as counts until the
// end, the progress hook after each hundredth player's range and histogram tally.
class PaytableAccount {
public:
    PaytableAccount(const RunRequest& request, sim::SimResults& results)
        : m_params(request.inputs.params), m_progress(request.progress), m_results(results),
          m_judge(request.inputs.params, request.inputs.terms),
          m_ledger(request.inputs.params, request.inputs.terms, true) {
        m_results.histogram.fill(0);
        m_stats.drawsPerRound = 2;
        m_stats.keptInCents = true;
    }

    void EndPlayer(std::int32_t index, const PaytableEnd& end, const CashPhase& cash = {}) {
        sim::SimResults& r = m_results;
        if (end.switched) r.newBetPercent += 1.0;
        m_stats.roundsPlayed += cash.rounds + static_cast<std::uint64_t>(end.played);
        m_stats.wageredSum +=
            cash.wagered + static_cast<unsigned __int128>(m_params.bet) * static_cast<std::uint64_t>(end.playedAtBet) +
            static_cast<unsigned __int128>(sim::AsUnsigned(m_params.newBet)) *
                static_cast<std::uint64_t>(end.played - end.playedAtBet);
        if (cash.ending == sim::Ending::kWithdrawn) ++m_stats.withdrawnCount;
        if (cash.bonusPlayed) ++m_stats.bonusPlayedCount;
        if (m_judge.InRange(end.balance)) r.inRangePercent += 1.0;
        if (const int bucket = m_judge.Bucket(end.balance); bucket >= 0) ++r.histogram[bucket];
        if (m_progress && index % sim::kProgressInterval == 0) m_progress(index);

        const std::uint32_t bet = end.switched ? sim::AsUnsigned(m_params.newBet) : m_params.bet;
        const sim::PlayerScore score = sim::Settle(m_judge, cash.ending, end.balance, bet);
        if (score.Lost()) r.lostPercent += 1.0;
        m_ledger.Add(score, m_stats);
    }

    RunStats Finish() {
        FinishShares(m_params, m_results);
        if (m_params.simulationCount > 0) m_results.averageWin = m_ledger.AverageWin(m_stats);
        return m_stats;
    }

private:
    const sim::SimParams& m_params;
    const ProgressHook& m_progress;
    sim::SimResults& m_results;
    sim::PaytableJudge m_judge;
    Ledger m_ledger;
    RunStats m_stats;
};

// What every player of a run shares: the outcomes' gains per dollar bet, the switch, the limits.
struct Table {
    explicit Table(const RunRequest& request, const sim::SimResults& results)
        : params(request.inputs.params), thresholds(sim::DrawThresholds(request.inputs.game)),
          switching(request.inputs.params), start(sim::StartCents(request.inputs.params)), rounds(results.rounds) {
        for (const sim::Outcome& outcome : request.inputs.game.outcomes) gains.push_back(outcome.returnsCents - 100);
    }

    const sim::SimParams& params;
    std::vector<std::uint32_t> thresholds;
    std::vector<std::int64_t> gains;  // cents a dollar of stake gains, stake taken back
    sim::PaytableSwitch switching;
    std::int64_t start;
    std::int64_t rounds;
};

// One player's rounds from `start` cents, at most `rounds` of them; `outcome()` gives each
// round's outcome in turn.
template <class NextOutcome>
PaytableEnd Play(const Table& t, std::int64_t start, std::int64_t rounds, NextOutcome&& outcome) {
    PaytableEnd end{start, 0, 0, false};
    std::int64_t bet = t.params.bet;
    std::int64_t limit = rounds;
    while (end.played < limit && end.balance >= bet * 100) {
        end.balance += bet * t.gains[outcome()];
        if (!end.switched && t.switching.SwitchesAt(end.balance)) {
            end.switched = true;
            end.playedAtBet = end.played + 1;
            bet = t.params.newBet;
            limit = end.played + 1 + sim::PaytableFurther(t.params.bet, t.params.newBet, rounds, end.played);
        }
        ++end.played;
    }
    if (!end.switched) end.playedAtBet = end.played;
    return end;
}

// The outcome of each 30-bit draw by its top bits: most slices of the draws hold one outcome,
// the others start the search at the first they hold.
class OutcomeTable {
public:
    static constexpr int kSliceBits = 12;

    explicit OutcomeTable(const std::vector<std::uint32_t>& thresholds) : m_thresholds(thresholds) {
        constexpr int shift = sim::kOutcomeDrawBits - kSliceBits;
        for (std::uint32_t slice = 0; slice < (1u << kSliceBits); ++slice) {
            const std::uint32_t first = slice << shift;
            const std::uint32_t last = first + ((1u << shift) - 1);
            const auto low = static_cast<std::uint8_t>(sim::OutcomeOfDraw(first, thresholds));
            m_first[slice] = low;
            m_single[slice] = sim::OutcomeOfDraw(last, thresholds) == low;
        }
    }

    std::size_t Of(std::uint32_t u) const {
        const std::uint32_t slice = u >> (sim::kOutcomeDrawBits - kSliceBits);
        std::size_t k = m_first[slice];
        if (m_single[slice]) return k;
        while (u >= m_thresholds[k]) ++k;
        return k;
    }

private:
    const std::vector<std::uint32_t>& m_thresholds;
    std::uint8_t m_first[1u << kSliceBits];
    bool m_single[1u << kSliceBits];
};

// The generator's states two steps apart: x -> a x + c taken twice.
constexpr std::uint32_t kTwoStepsA = sim::SimRandom::kMultiplier * sim::SimRandom::kMultiplier;
constexpr std::uint32_t kTwoStepsC =
    sim::SimRandom::kMultiplier * sim::SimRandom::kIncrement + sim::SimRandom::kIncrement;

// A round's outcome as the rules draw it: two generator words, the high one first.
class ReferenceDraws {
public:
    ReferenceDraws(const Table& table, std::uint32_t seed) : m_table(table) { m_random.Seed(seed); }

    std::size_t operator()() {
        const auto high = static_cast<std::uint32_t>(m_random.Draw());
        const auto low = static_cast<std::uint32_t>(m_random.Draw());
        return sim::OutcomeOfDraw(high * sim::kDrawCount + low, m_table.thresholds);
    }

private:
    const Table& m_table;
    sim::SimRandom m_random;
};

}  // namespace

RunStats RunPaytableReference(const RunRequest& request, sim::SimResults& results) {
    PaytableAccount account(request, results);
    const Table table(request, results);
    ReferenceDraws outcome(table, request.seed);
    for (std::int32_t i = 0; i < request.inputs.params.simulationCount; ++i) {
        account.EndPlayer(i, Play(table, table.start, table.rounds, outcome));
    }
    return account.Finish();
}

RunStats RunParachute(const RunRequest& request, sim::SimResults& results) {
    if (sim::IsEven(request.inputs.game)) return RunEvenParachute(request, results);
    const sim::SimParams& p = request.inputs.params;
    const sim::OfferTerms& terms = request.inputs.terms;
    PaytableAccount account(request, results);
    const Table table(request, results);
    ReferenceDraws outcome(table, request.seed);
    const std::uint64_t requirement = sim::RequirementDollars(request.inputs);
    const std::uint32_t cashBet = sim::CashBet(p, terms);
    for (std::int32_t i = 0; i < p.simulationCount; ++i) {
        std::int64_t balance = std::int64_t{p.deposit} * 100;
        const CashPhase cash =
            PlayCash(balance, std::int64_t{terms.cashOutAt} * 100, std::int64_t{cashBet} * 100, requirement, cashBet,
                     [&](std::int64_t b) { return b + std::int64_t{cashBet} * table.gains[outcome()]; });
        const std::int64_t withBonus = balance + std::int64_t{p.bonus} * 100;
        PaytableEnd end{cash.ending == sim::Ending::kWithdrawn ? balance : withBonus, 0, 0, false};
        if (cash.bonusPlayed) {
            const auto rounds = static_cast<std::int64_t>(p.bet != 0 ? (requirement - cash.wagered) / p.bet : 0);
            end = Play(table, withBonus, rounds, outcome);
        }
        account.EndPlayer(i, end, cash);
    }
    return account.Finish();
}

RunStats RunPaytable(const RunRequest& request, sim::SimResults& results) {
    PaytableAccount account(request, results);
    const Table table(request, results);
    const OutcomeTable outcomes(table.thresholds);
    // The states of a round's two draws advance apart, so neither waits on the other.
    std::uint32_t first = request.seed * sim::SimRandom::kMultiplier + sim::SimRandom::kIncrement;
    std::uint32_t second = first * sim::SimRandom::kMultiplier + sim::SimRandom::kIncrement;
    const auto outcome = [&] {
        const std::uint32_t u = ((first >> 16) & 0x7FFFu) << 15 | ((second >> 16) & 0x7FFFu);
        first = first * kTwoStepsA + kTwoStepsC;
        second = second * kTwoStepsA + kTwoStepsC;
        return outcomes.Of(u);
    };
    for (std::int32_t i = 0; i < request.inputs.params.simulationCount; ++i) {
        account.EndPlayer(i, Play(table, table.start, table.rounds, outcome));
    }
    return account.Finish();
}

}  // namespace dravolin::engine
