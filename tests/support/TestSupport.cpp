#include "TestSupport.h"

#include "engine/Engine.h"
#include "sim/RunRules.h"

namespace dravolin::test {

sim::SimParams DefaultParams(std::int32_t simulationCount) {
    sim::SimParams p = sim::kDialogDefaults;
    p.simulationCount = simulationCount;
    return p;
}

sim::SimParams FixedBalanceParams(std::uint32_t balance, std::int32_t simulationCount) {
    sim::SimParams p = DefaultParams(simulationCount);
    p.deposit = balance;
    p.bonus = 0;
    p.wagerOnDeposit = 0;
    p.wagerOnBonus = 0;
    return p;
}

sim::SimResults PlayRun(const sim::SimParams& params, std::uint32_t seed) {
    sim::SimResults r;
    sim::PrepareRun(params, r);
    engine::RunSimulations(params, r, {}, seed);
    return r;
}

}  // namespace dravolin::test
