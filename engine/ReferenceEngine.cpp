#include "engine/Engine.h"
#include "engine/PaytableEngine.h"
#include "engine/Parachute.h"
#include "engine/RunAccount.h"
#include "sim/RunRules.h"
#include "sim/SimRandom.h"

namespace dravolin::engine {

using sim::AsSigned;
using sim::AsUnsigned;

namespace {

// One player's rounds of the even game from `start`, at most `rounds` of them, one draw a round.
PlayerEnd PlayEven(const sim::SimParams& p, std::int32_t start, std::int32_t rounds, double winProbability,
                   sim::SimRandom& random) {
    PlayerEnd end{start, 0, 0, false};
    const bool switchRule = sim::BetSwitchOn(p);
    std::uint32_t currentBet = p.bet;
    std::int32_t limit = rounds;
    std::int32_t& j = end.played;
    if (end.balance > 0) {
        while (j < limit) {
            const double x = random.Draw() * sim::kDrawScale;
            end.balance = x < winProbability ? AsSigned(AsUnsigned(end.balance) + currentBet)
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
    return end;
}

}  // namespace

RunStats RunSimulationsReference(const RunRequest& request, sim::SimResults& r) {
    if (request.inputs.terms.parachute) return RunParachute(request, r);
    if (!sim::IsEven(request.inputs.game)) return RunPaytableReference(request, r);
    const sim::SimParams& p = request.inputs.params;
    RunAccount account(request, r);
    sim::SimRandom random;
    random.Seed(request.seed);
    const std::int32_t start = sim::StartBalance(p);
    for (std::int32_t i = 0; i < p.simulationCount; ++i) {
        const std::int32_t rounds = i < account.Halfway() ? account.FirstLimit() : account.SecondLimit();
        account.EndPlayer(i, PlayEven(p, start, rounds, r.winProbability, random));
    }
    return account.Finish();
}

RunStats RunEvenParachute(const RunRequest& request, sim::SimResults& r) {
    const sim::SimParams& p = request.inputs.params;
    const sim::OfferTerms& terms = request.inputs.terms;
    RunAccount account(request, r);
    sim::SimRandom random;
    random.Seed(request.seed);
    const std::uint64_t requirement = sim::RequirementDollars(request.inputs);
    const std::uint32_t cashBet = sim::CashBet(p, terms);
    for (std::int32_t i = 0; i < p.simulationCount; ++i) {
        std::int32_t balance = AsSigned(p.deposit);
        const CashPhase cash = PlayCash(balance, terms.cashOutAt, cashBet, requirement, cashBet, [&](std::int32_t b) {
            const double x = random.Draw() * sim::kDrawScale;
            return x < r.winProbability ? AsSigned(AsUnsigned(b) + cashBet) : AsSigned(AsUnsigned(b) - cashBet);
        });
        const std::int32_t withBonus = AsSigned(AsUnsigned(balance) + p.bonus);
        PlayerEnd end{cash.ending == sim::Ending::kWithdrawn ? balance : withBonus, 0, 0, false};
        if (cash.bonusPlayed) {
            const auto rounds = static_cast<std::int32_t>(p.bet != 0 ? (requirement - cash.wagered) / p.bet : 0);
            end = PlayEven(p, withBonus, rounds, r.winProbability, random);
        }
        account.EndPlayer(i, end, cash);
    }
    return account.Finish();
}

}  // namespace dravolin::engine
