#include "cli/GameLoading.h"

#include "cli/Signals.h"
#include "cli/TerminalProgress.h"
#include "game/BuiltInGames.h"
#include "output/ProgressText.h"

#include <chrono>
#include <stop_token>

namespace dravolin::cli {

sim::Checked<sim::Game> LoadGame(const std::string& nameOrPath, std::ostream& err, const Environment& environment) {
    const SignalCatcher catcher(environment.catchSignals);
    TerminalProgress progress(err, environment.terminal, std::chrono::seconds(1));
    std::stop_source stop;
    videopoker::SolveProgress solve;
    solve.stop = stop.get_token();
    solve.report = [&](std::int64_t done, std::int64_t total) {
        // The solve's threads look at the stop between their chunks: no throw from inside it.
        if (g_stopSignal.load() != 0) stop.request_stop();
        progress.Show([&] {
            const double share = total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 0.0;
            const std::string line = "  solving the pay schedule: " + std::to_string(static_cast<int>(share * 100)) +
                                     " %, " + output::ElapsedText(progress.Elapsed());
            const std::string left = output::TimeLeftText(progress.Elapsed(), share);
            return left.empty() ? line : line + ", " + left;
        });
    };
    try {
        sim::Checked<sim::Game> found = game::FindGame(nameOrPath, &solve);
        // A signal after the solve's last look at it.
        CheckStop();
        return found;
    } catch (const videopoker::SolveCancelled&) {
        progress.Clear();
        throw Stopped{g_stopSignal.load()};
    }
}

}  // namespace dravolin::cli
