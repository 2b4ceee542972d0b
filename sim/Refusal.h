#pragma once

#include <string>
#include <variant>

namespace dravolin::sim {

// The inputs of a run that a refusal can point at, so that each front end marks its own
// option or field.
enum class Input {
    kRun,  // the inputs as a whole
    kBet,
    kNewBet,
    kContribution,
    kGame,
    kParachute,
    kCashBet,
    kCashOutAt,
    kCashback,
    kRoundsPerHour,
    kHours,
    kBonus,
    kFreeSpins,
    kSpinStake,
    kSpinGame,
};

// Why an input, or a run, is refused: the one way every part of the program says no.
struct Refusal {
    Input input = Input::kRun;
    std::string reason;  // one sentence, e.g. "The offer's max bet is 5."

    bool operator==(const Refusal&) const = default;
};

// What a read gives: the value, or why there is none.
template <class T>
using Checked = std::variant<T, Refusal>;

}  // namespace dravolin::sim
