#include "engine/Engine.h"

#include "engine/FastEngine.h"
#include "engine/PaytableEngine.h"
#include "engine/RunAccount.h"
#include "sim/Clock.h"
#include "sim/CpuFeatures.h"
#include "sim/RunRules.h"

#include <algorithm>

namespace dravolin::engine {

const std::vector<EnginePath>& SupportedEnginePaths() {
    static const std::vector<EnginePath> paths = [] {
        std::vector<EnginePath> supported{EnginePath::kPortable};
#if defined(DRAVOLIN_X86_64_PATHS)
        supported.push_back(EnginePath::kX86_64);
        if (sim::HasX86_64V3()) supported.push_back(EnginePath::kX86_64_V3);
        if (sim::HasX86_64V4()) supported.push_back(EnginePath::kX86_64_V4);
#endif
        return supported;
    }();
    return paths;
}

const char* EnginePathName(EnginePath path) {
    switch (path) {
    case EnginePath::kPortable: return "portable";
    case EnginePath::kX86_64: return "x86-64";
    case EnginePath::kX86_64_V3: return "x86-64-v3";
    case EnginePath::kX86_64_V4: return "x86-64-v4";
    }
    return "unknown";
}

RunStats RunSimulations(const RunRequest& request, sim::SimResults& r) {
    // A paytable game, and a parachute bonus, have one build: every path is it.
    if (request.inputs.terms.parachute) return RunParachute(request, r);
    if (!sim::IsEven(request.inputs.game)) return RunPaytable(request, r);
    const sim::SimParams& p = request.inputs.params;
    RunAccount account(request, r);
    const fast::RunInput in{
        .seed = request.seed,
        .threshold = sim::WinThreshold(r.winProbability),
        .simulationCount = p.simulationCount,
        .start = sim::StartBalance(p),
        .bet = p.bet,
        .newBet = p.newBet,
        .newBetBalance = p.newBetBalance,
        .switchRule = sim::BetSwitchOn(p),
        .halfway = account.Halfway(),
        .firstLimit = account.FirstLimit(),
        .secondLimit = account.SecondLimit(),
        .endPlayer = &RunAccount::EndPlayerOf,
        .account = &account,
    };
    // Every path gives the same results: one this CPU cannot run gives way to the best it can.
    const std::vector<EnginePath>& supported = SupportedEnginePaths();
    EnginePath path = supported.back();
    if (request.path && std::find(supported.begin(), supported.end(), *request.path) != supported.end()) {
        path = *request.path;
    }
    switch (path) {
    case EnginePath::kPortable: fast::RunPortable(in); break;
#if defined(DRAVOLIN_X86_64_PATHS)
    case EnginePath::kX86_64: fast::RunX86_64(in); break;
    case EnginePath::kX86_64_V3: fast::RunX86_64V3(in); break;
    case EnginePath::kX86_64_V4: fast::RunX86_64V4(in); break;
#else
    default: fast::RunPortable(in); break;
#endif
    }
    return account.Finish();
}

RunStats RunSimulations(const sim::SimParams& params, sim::SimResults& results, const ProgressHook& progress,
                        std::uint32_t seed) {
    return RunSimulations(RunRequest{{params, sim::kNoTerms}, seed, progress, {}}, results);
}

void RunSimulations(const sim::SimParams& params, sim::SimResults& results, const ProgressHook& progress) {
    RunSimulations(params, results, progress, sim::ClockSeed());  // the one clock read of a run
}

}  // namespace dravolin::engine
