#include "engine/Engine.h"
#include "engine/PaytableEngine.h"
#include "engine/RunAccount.h"
#include "sim/RunRules.h"
#include "sim/SimRandom.h"

namespace dravolin::engine {

using sim::AsSigned;
using sim::AsUnsigned;

RunStats RunSimulationsReference(const RunRequest& request, sim::SimResults& r) {
    if (!sim::IsEven(request.inputs.game)) return RunPaytableReference(request, r);
    const sim::SimParams& p = request.inputs.params;
    RunAccount account(request, r);
    sim::SimRandom random;
    random.Seed(request.seed);
    const bool switchRule = sim::BetSwitchOn(p);
    const std::int32_t start = sim::StartBalance(p);

    for (std::int32_t i = 0; i < p.simulationCount; ++i) {
        const std::int32_t rounds = i < account.Halfway() ? account.FirstLimit() : account.SecondLimit();
        PlayerEnd end{start, 0, 0, false};
        std::uint32_t currentBet = p.bet;
        std::int32_t limit = rounds;
        std::int32_t& j = end.played;
        if (end.balance > 0) {
            while (j < limit) {
                const double x = random.Draw() * sim::kDrawScale;
                end.balance = x < r.winProbability ? AsSigned(AsUnsigned(end.balance) + currentBet)
                                                   : AsSigned(AsUnsigned(end.balance) - currentBet);
                if (switchRule && !end.switched && end.balance == p.newBetBalance) {
                    end.switched = true;
                    end.playedAtBet = j + 1;
                    currentBet = AsUnsigned(p.newBet);
                    limit = AsSigned(AsUnsigned(j) + 1u + sim::SwitchFurther(p.bet, p.newBet, rounds, AsUnsigned(j)));
                }
                ++j;
                if (end.balance <= 0) break;
            }
        }
        if (!end.switched) end.playedAtBet = j;
        account.EndPlayer(i, end);
    }
    return account.Finish();
}

}  // namespace dravolin::engine
