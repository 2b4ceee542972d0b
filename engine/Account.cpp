#include "engine/Account.h"

namespace dravolin::engine {

using sim::AsUnsigned;

Ledger::Ledger(const sim::SimParams& params, const sim::OfferTerms& terms, std::int64_t centsPerUnit)
    : m_params(params), m_terms(terms), m_unit(centsPerUnit), m_cents(centsPerUnit == 1 || terms.cashbackPercent != 0) {
}

void Ledger::Add(const sim::PlayerScore& score, RunStats& stats) {
    if (score.Capped()) ++stats.cappedCount;
    if (!m_cents) {
        if (score.Lost()) return;
        if (score.Profit(m_params.deposit)) ++stats.profitCount;
        m_sumOfWins += static_cast<double>(score.cash);
        const auto kept = static_cast<std::uint64_t>(score.cash);
        stats.keptSum += kept;
        stats.keptSquareSum += static_cast<unsigned __int128>(kept * kept);
        return;
    }
    stats.keptInCents = true;
    const std::int64_t deposit = std::int64_t{m_params.deposit} * 100;
    const std::int64_t kept = score.cash * m_unit;
    const std::int64_t back = sim::CashbackCents(m_terms, deposit, kept);
    const std::int64_t cash = kept + back;
    if (cash > deposit) ++stats.profitCount;
    stats.keptSum += static_cast<unsigned __int128>(cash);
    stats.cashbackSum += static_cast<unsigned __int128>(back);
    // Welford: the spread of the kept dollars without squaring cents.
    ++m_players;
    const double dollars = static_cast<double>(cash) / 100.0;
    const double before = dollars - stats.keptMean;
    stats.keptMean += before / static_cast<double>(m_players);
    stats.keptSpread += before * (dollars - stats.keptMean);
}

double Ledger::AverageWin(const RunStats& stats) const {
    const double n = m_params.simulationCount;
    const double deposit = static_cast<double>(m_params.deposit);
    if (!m_cents) return m_sumOfWins / n - deposit;
    return static_cast<double>(stats.keptSum) / 100.0 / n - deposit;
}

void FinishShares(const sim::SimParams& params, sim::SimResults& r) {
    const double n = params.simulationCount;
    r.inRangePercent = r.inRangePercent / n * 100.0;
    r.newBetPercent = r.newBetPercent / n * 100.0;
    r.lostPercent = r.lostPercent / n * 100.0;
}

template <class Kind>
Account<Kind>::Account(const RunRequest& request, sim::SimResults& results)
    : m_params(request.inputs.params), m_progress(request.progress), m_checkStop(request.checkStop), m_results(results),
      m_judge(request.inputs.params, request.inputs.terms), m_halfway(m_params.simulationCount / 2),
      m_firstLimit(results.rounds),
      // Every player of a parachute bonus wagers the requirement: no halfway rule.
      m_secondLimit(Kind::kHalfway && !sim::HasCashPhase(request.inputs.terms) ? sim::SecondHalfRounds(results.rounds)
                                                                               : results.rounds),
      m_ledger(request.inputs.params, request.inputs.terms, Kind::kCentsPerUnit) {
    m_results.histogram.fill(0);
    m_stats.drawsPerRound = Kind::kDrawsPerRound;
    m_stats.keptInCents = Kind::kCentsPerUnit == 1;
}

template <class Kind>
void Account<Kind>::EndPlayer(std::int32_t index, const PlayerEnding& end, const CashPhase& cash) {
    EndJudged(index, end, cash, m_judge);
}

template <class Kind>
void Account<Kind>::EndSpinPlayer(std::int32_t index, const PlayerEnding& end, std::int64_t winningsCents,
                                  const typename Kind::Judge& judge) {
    m_stats.spinCentsSum += static_cast<unsigned __int128>(winningsCents);
    if (winningsCents == 0) ++m_stats.noSpinWinCount;
    EndJudged(index, end, {}, judge);
}

template <class Kind>
void Account<Kind>::EndJudged(std::int32_t index, const PlayerEnding& end, const CashPhase& cash,
                              const typename Kind::Judge& judge) {
    sim::SimResults& r = m_results;
    // The raised limit shows from the halfway player's progress call on.
    if (index == m_halfway && m_secondLimit != m_firstLimit) {
        r.rounds = m_secondLimit;
        m_raised = true;
    }
    if (end.switched) r.newBetPercent += 1.0;
    m_stats.roundsPlayed += cash.rounds + static_cast<std::uint64_t>(end.played);
    m_stats.wageredSum += cash.wagered +
                          static_cast<unsigned __int128>(m_params.bet) * static_cast<std::uint64_t>(end.playedAtBet) +
                          static_cast<unsigned __int128>(AsUnsigned(m_params.newBet)) *
                              static_cast<std::uint64_t>(end.played - end.playedAtBet);
    if (cash.ending == sim::Ending::kWithdrawn) ++m_stats.withdrawnCount;
    const sim::Ending ending = end.expired ? sim::Ending::kExpired : cash.ending;
    if (ending == sim::Ending::kExpired) ++m_stats.expiredCount;
    if (cash.bonusPlayed) ++m_stats.bonusPlayedCount;

    const auto balance = static_cast<typename Kind::Money>(end.balance);
    if (m_judge.InRange(balance)) r.inRangePercent += 1.0;
    if (const int bucket = m_judge.Bucket(balance); bucket >= 0) ++r.histogram[bucket];
    if (m_progress && index % sim::kProgressInterval == 0) m_progress(index);

    const std::uint32_t bet = end.switched ? AsUnsigned(m_params.newBet) : m_params.bet;
    const sim::PlayerScore score = sim::Settle(judge, ending, end.balance, bet);
    if (score.Lost()) r.lostPercent += 1.0;
    m_ledger.Add(score, m_stats);
}

template <class Kind>
void Account<Kind>::EndPlayerOf(void* account, std::int32_t index, const PlayerEnd& end) {
    static_cast<Account*>(account)->EndPlayer(index, {end.balance, end.played, end.playedAtBet, end.switched});
}

template <class Kind>
void Account<Kind>::CheckStopOf(void* account) {
    const StopCheck& check = static_cast<Account*>(account)->m_checkStop;
    if (check) check();
}

template <class Kind>
RunStats Account<Kind>::Finish() {
    sim::SimResults& r = m_results;
    if (m_raised) r.rounds = m_firstLimit;
    FinishShares(m_params, r);
    if (m_params.simulationCount > 0) r.averageWin = m_ledger.AverageWin(m_stats);
    return m_stats;
}

template class Account<sim::EvenKind>;
template class Account<sim::PaytableKind>;

}  // namespace dravolin::engine
