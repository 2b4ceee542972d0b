#include "engine/EvenRounds.h"

#include "sim/RunRules.h"

namespace dravolin::engine {

using sim::AsSigned;
using sim::AsUnsigned;

EvenRounds::EvenRounds(const RunRequest& request, const sim::SimResults& results)
    : m_params(request.inputs.params), m_winProbability(results.winProbability), m_stop(request.checkStop) {
    m_random.Seed(request.seed);
}

PlayerEnding EvenRounds::Play(std::int64_t from, std::int64_t rounds, std::int64_t allowed) {
    const sim::SimParams& p = m_params;
    const auto start = static_cast<std::int32_t>(from);
    const auto limit0 = static_cast<std::int32_t>(rounds);
    std::int32_t balance = start;
    std::int32_t played = 0;
    std::int32_t playedAtBet = 0;
    bool switched = false;
    const bool switchRule = sim::BetSwitchOn(p);
    std::uint32_t currentBet = p.bet;
    std::int32_t limit = limit0;
    if (balance > 0) {
        while (played < limit && played < allowed) {
            m_stop.Round();
            balance = Wins() ? AsSigned(AsUnsigned(balance) + currentBet) : AsSigned(AsUnsigned(balance) - currentBet);
            if (switchRule && !switched && balance == p.newBetBalance) {
                switched = true;
                playedAtBet = played + 1;
                currentBet = AsUnsigned(p.newBet);
                limit =
                    AsSigned(AsUnsigned(played) + 1u + sim::SwitchFurther(p.bet, p.newBet, limit0, AsUnsigned(played)));
            }
            ++played;
            if (balance <= 0) break;
        }
    }
    if (!switched) playedAtBet = played;
    return {balance, played, playedAtBet, switched, played == allowed && played < limit && balance > 0};
}

EvenRounds::Kind::Money EvenRounds::CashRound(Kind::Money balance, std::uint32_t cashBet) {
    m_stop.Round();
    return Wins() ? AsSigned(AsUnsigned(balance) + cashBet) : AsSigned(AsUnsigned(balance) - cashBet);
}

}  // namespace dravolin::engine
