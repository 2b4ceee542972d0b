#include "engine/Engine.h"

#include "engine/Account.h"
#include "engine/EvenRounds.h"
#include "engine/FastEngine.h"
#include "engine/PaytableRounds.h"
#include "engine/Runs.h"
#include "sim/Clock.h"
#include "sim/CpuFeatures.h"
#include "sim/GameKinds.h"
#include "sim/RunRules.h"

#include <algorithm>

namespace dravolin::engine {
namespace {

// The even game's players on the fast engine's build for this CPU, or the one asked for.
RunStats RunFast(const RunRequest& request, sim::SimResults& r) {
    const sim::SimParams& p = request.inputs.params;
    Account<sim::EvenKind> account(request, r);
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
        .endPlayer = &Account<sim::EvenKind>::EndPlayerOf,
        .checkStop = &Account<sim::EvenKind>::CheckStopOf,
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

// One run of each kind: `fast` picks the engine's own ways to the same results; a cash phase has
// one way, and the even game's fast engine knows no deadline.
RunStats Run(sim::EvenKind, const RunRequest& request, sim::SimResults& r, bool fast) {
    if (fast && !sim::HasCashPhase(request.inputs.terms) && !sim::HasDeadline(request.inputs.terms)) {
        return RunFast(request, r);
    }
    EvenRounds rounds(request, r);
    return PlayMode<sim::EvenKind>(request, r, rounds);
}

RunStats Run(sim::PaytableKind, const RunRequest& request, sim::SimResults& r, bool fast) {
    if (fast && !sim::HasCashPhase(request.inputs.terms) && !sim::HasFreeSpins(request.inputs.terms)) {
        PaytableRounds<FastDraws> rounds(request, r);
        return PlayEach<sim::PaytableKind>(request, r, rounds);
    }
    PaytableRounds<ReferenceDraws> rounds(request, r);
    return PlayMode<sim::PaytableKind>(request, r, rounds);
}

}  // namespace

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

// Free spins play every game in cents, as its paytable.
RunStats RunSimulations(const RunRequest& request, sim::SimResults& r) {
    if (sim::HasFreeSpins(request.inputs.terms)) {
        RunRequest played = request;
        played.inputs = sim::PlayedInCents(request.inputs);
        return Run(sim::PaytableKind{}, played, r, true);
    }
    return sim::VisitKind(request.inputs.game, [&](auto kind) { return Run(kind, request, r, true); });
}

RunStats RunSimulationsReference(const RunRequest& request, sim::SimResults& r) {
    if (sim::HasFreeSpins(request.inputs.terms)) {
        RunRequest played = request;
        played.inputs = sim::PlayedInCents(request.inputs);
        return Run(sim::PaytableKind{}, played, r, false);
    }
    return sim::VisitKind(request.inputs.game, [&](auto kind) { return Run(kind, request, r, false); });
}

RunStats RunSimulations(const sim::SimParams& params, sim::SimResults& results, const ProgressHook& progress,
                        std::uint32_t seed) {
    return RunSimulations(RunRequest{{params, sim::kNoTerms}, seed, progress, {}}, results);
}

void RunSimulations(const sim::SimParams& params, sim::SimResults& results, const ProgressHook& progress) {
    RunSimulations(params, results, progress, sim::ClockSeed());  // the one clock read of a run
}

}  // namespace dravolin::engine
