#pragma once

// What free spins win: the N-fold convolution of one spin's cents, exact up to the edges'
// dropped probability.

#include "exact/Meter.h"
#include "sim/OfferTerms.h"

#include <cstdint>
#include <vector>

namespace dravolin::exact {

// The winnings' distribution: cell i holds the chance to win (lowest + i) x unit cents.
struct SpinWinnings {
    std::int64_t unit = 1;  // cents
    std::int64_t lowest = 0;
    std::vector<double> mass;
    double dropped = 0.0;  // probability dropped at the edges

    std::int64_t Cents(std::size_t i) const { return (lowest + static_cast<std::int64_t>(i)) * unit; }
};

// The winnings of the terms' free spins on the spin game of `played` (as PlayedInCents gives it),
// convolved spin by spin; one round of `meter` per spin.
SpinWinnings SpinWinningsOf(const sim::RunInputs& played, Meter& meter);

}  // namespace dravolin::exact
