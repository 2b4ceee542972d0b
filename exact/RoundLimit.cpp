#include "exact/RoundLimit.h"

#include "exact/ExactResults.h"

#include <string>

namespace dravolin::exact {

std::optional<sim::Refusal> RefuseRounds(Walker walker, std::int64_t rounds) {
    if (rounds <= kMaxExactRounds) return std::nullopt;
    const std::string n = std::to_string(rounds);
    std::string who;
    switch (walker) {
    case Walker::kPlayer: who = "a player could play " + n + " rounds"; break;
    case Walker::kSwitched: who = "after the bet switch a player could play " + n + " more rounds"; break;
    case Walker::kCash: who = "the cash could play " + n + " rounds"; break;
    }
    return sim::Refusal{sim::Input::kRun,
                        who + ", more than the " + std::to_string(kMaxExactRounds) + " an exact answer allows"};
}

}  // namespace dravolin::exact
