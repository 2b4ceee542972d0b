#include "game/BuiltInGames.h"
#include "game/GameFile.h"
#include "videopoker/BuiltInMachines.h"
#include "videopoker/Solver.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using dravolin::videopoker::FindMachine;
using dravolin::videopoker::Machine;
using dravolin::videopoker::Solution;

// One machine solved on every core, checked against its kept final hands.
void SolveMachine(benchmark::State& state, const char* name) {
    const Machine* machine = FindMachine(name);
    if (machine == nullptr) {
        state.SkipWithError("no such machine");
        return;
    }
    for (auto _ : state) {
        const Solution solution = dravolin::videopoker::Solve(machine->schedule);
        if (solution != machine->solution) {
            state.SkipWithError("result changed");
            break;
        }
    }
}

void BM_SolveJacksOrBetter96(benchmark::State& state) { SolveMachine(state, "jacks-or-better-9-6"); }
void BM_SolveDoubleDoubleBonus96(benchmark::State& state) { SolveMachine(state, "double-double-bonus-9-6"); }
void BM_SolveDeucesWildFullPay(benchmark::State& state) { SolveMachine(state, "deuces-wild-full-pay"); }

// The solve runs on threads of its own: the time that counts is the wall's.
BENCHMARK(BM_SolveJacksOrBetter96)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SolveDoubleDoubleBonus96)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SolveDeucesWildFullPay)->Unit(benchmark::kMillisecond)->UseRealTime();

// A game file of a built-in machine's schedule: read, checked and played from the kept final
// hands, with no solve. Checked against the built-in game.
void BM_ReadKeptMachineFile(benchmark::State& state) {
    const Machine* machine = FindMachine("double-double-bonus-9-6");
    const std::string text =
        dravolin::game::GameFileJson(dravolin::game::VideoPokerMachine{machine->name, machine->schedule});
    const auto builtIn = dravolin::game::FindGame(machine->name);
    for (auto _ : state) {
        const auto read = dravolin::game::ParseGameJson(text, "ddb.json");
        if (read != builtIn) {
            state.SkipWithError("result changed");
            break;
        }
    }
}

BENCHMARK(BM_ReadKeptMachineFile)->Unit(benchmark::kMicrosecond);

}  // namespace
