#pragma once

#include "videopoker/Cards.h"

#include <cstdint>
#include <vector>

namespace dravolin::videopoker {

// One deal of each class that relabelling the suits makes: the same best play, the same final
// hands. 134,459 classes.
struct CanonicalDeal {
    FiveCards cards;    // ascending
    std::uint8_t ways;  // the deals in its class: 24 over the relabellings that leave it as it is
};

// Every class once; the ways add up to kDeals.
const std::vector<CanonicalDeal>& CanonicalDeals();

}  // namespace dravolin::videopoker
