#include "exact/SpinWinnings.h"

#include "exact/ExactResults.h"
#include "exact/MemoryBudget.h"
#include "sim/Game.h"
#include "sim/RunRules.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace dravolin::exact {

SpinWinnings SpinWinningsOf(const sim::RunInputs& played, Meter& meter) {
    const sim::Game& game = sim::SpinGameOf(played);
    const std::vector<double> chances = sim::PlayedProbabilities(game);
    // Outcomes that bring the same cents are one step.
    std::vector<std::pair<std::int64_t, double>> steps;
    for (std::size_t k = 0; k < chances.size(); ++k) {
        if (chances[k] == 0.0) continue;
        const std::int64_t cents = sim::SpinCents(played.terms.spinStakeCents, game.outcomes[k].returnsCents);
        const auto same = std::find_if(steps.begin(), steps.end(), [&](const auto& s) { return s.first == cents; });
        if (same != steps.end()) {
            same->second += chances[k];
        } else {
            steps.emplace_back(cents, chances[k]);
        }
    }
    std::sort(steps.begin(), steps.end());
    SpinWinnings w;
    std::int64_t unit = 0;
    for (const auto& step : steps) unit = std::gcd(unit, step.first);
    w.unit = unit == 0 ? 1 : unit;
    for (auto& step : steps) step.first /= w.unit;
    const std::int64_t low = steps.front().first;
    const std::int64_t span = steps.back().first - low;

    MemoryCharge charge;
    w.mass = {1.0};
    std::vector<double> next;
    for (std::uint32_t spin = 0; spin < played.terms.freeSpins; ++spin) {
        const std::size_t size = w.mass.size() + static_cast<std::size_t>(span);
        charge.Set((w.mass.size() + size) * sizeof(double));
        next.assign(size, 0.0);
        for (const auto& [cells, chance] : steps) {
            double* out = next.data() + (cells - low);
            for (std::size_t i = 0; i < w.mass.size(); ++i) out[i] += chance * w.mass[i];
        }
        // Both edges lose what is too small to matter, as the walks' do.
        std::size_t first = 0;
        std::size_t last = next.size();
        while (first < last && next[first] < kExactDropThreshold) w.dropped += next[first++];
        while (last > first && next[last - 1] < kExactDropThreshold) w.dropped += next[--last];
        w.lowest += low + static_cast<std::int64_t>(first);
        w.mass.assign(next.begin() + static_cast<std::ptrdiff_t>(first),
                      next.begin() + static_cast<std::ptrdiff_t>(last));
        meter.Round();
    }
    return w;
}

}  // namespace dravolin::exact
