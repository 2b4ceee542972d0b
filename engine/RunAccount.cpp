#include "engine/RunAccount.h"

namespace dravolin::engine {

using sim::AsSigned;
using sim::AsUnsigned;

RunAccount::RunAccount(const RunRequest& request, sim::SimResults& results)
    : m_params(request.inputs.params), m_progress(request.progress), m_results(results),
      m_judge(request.inputs.params, request.inputs.terms), m_halfway(m_params.simulationCount / 2),
      m_firstLimit(results.rounds), m_secondLimit(sim::SecondHalfRounds(results.rounds)) {
    m_results.histogram.fill(0);
}

void RunAccount::EndPlayer(std::int32_t index, const PlayerEnd& end) {
    sim::SimResults& r = m_results;
    // The raised limit shows from the halfway player's progress call on.
    if (index == m_halfway && sim::HalfwayRaises(r.rounds)) {
        r.rounds = m_secondLimit;
        m_raised = true;
    }
    if (end.switched) r.newBetPercent += 1.0;
    m_stats.roundsPlayed += AsUnsigned(end.played);
    m_stats.wageredSum += std::uint64_t{m_params.bet} * AsUnsigned(end.playedAtBet) +
                          std::uint64_t{AsUnsigned(m_params.newBet)} * AsUnsigned(end.played - end.playedAtBet);

    if (m_judge.InRange(end.balance)) r.inRangePercent += 1.0;
    if (const int bucket = m_judge.Bucket(end.balance); bucket >= 0) ++r.histogram[bucket];
    if (m_progress && index % sim::kProgressInterval == 0) m_progress(index);

    const sim::PlayerScore score = m_judge.Score(end.balance);
    if (score.Lost()) {
        r.lostPercent += 1.0;
        return;
    }
    if (score.Capped()) ++m_stats.cappedCount;
    if (score.Profit(m_params.deposit)) ++m_stats.profitCount;
    m_sumOfWins += static_cast<double>(score.cash);
    const auto kept = static_cast<std::uint64_t>(score.cash);
    m_stats.keptSum += kept;
    m_stats.keptSquareSum += static_cast<unsigned __int128>(kept * kept);
}

void RunAccount::EndPlayerOf(void* account, std::int32_t index, const PlayerEnd& end) {
    static_cast<RunAccount*>(account)->EndPlayer(index, end);
}

void FinishShares(const sim::SimParams& params, sim::SimResults& r) {
    const double n = params.simulationCount;
    r.inRangePercent = r.inRangePercent / n * 100.0;
    r.newBetPercent = r.newBetPercent / n * 100.0;
    r.lostPercent = r.lostPercent / n * 100.0;
}

RunStats RunAccount::Finish() {
    sim::SimResults& r = m_results;
    if (m_raised) r.rounds = m_firstLimit;
    FinishShares(m_params, r);
    const double n = m_params.simulationCount;
    if (m_params.simulationCount > 0) r.averageWin = m_sumOfWins / n - static_cast<double>(m_params.deposit);
    return m_stats;
}

}  // namespace dravolin::engine
