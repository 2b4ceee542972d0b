#pragma once

// A parachute bonus's cash phase, for either game: the deposit played at the cash bet until it
// reaches the cash-out line, meets the wagering alone, or no longer covers the cash bet.

#include "engine/RunAccount.h"
#include "sim/RunRules.h"

#include <cstdint>

namespace dravolin::engine {

// `balance` moves by `round(balance)` a round; amounts in the game's money. `cashOut` 0: never.
template <class Money, class Round>
CashPhase PlayCash(Money& balance, std::int64_t cashOut, std::int64_t cover, std::uint64_t requirement,
                   std::uint32_t cashBet, Round&& round) {
    CashPhase cash;
    for (;;) {
        if (cashOut != 0 && std::int64_t{balance} >= cashOut) {
            cash.ending = sim::Ending::kWithdrawn;
            return cash;
        }
        if (cash.wagered >= requirement) {
            cash.ending = sim::Ending::kReleased;
            return cash;
        }
        // A cash bet of nothing wagers nothing: the bonus comes at once.
        if (cashBet == 0 || std::int64_t{balance} < cover) {
            cash.bonusPlayed = true;
            return cash;
        }
        balance = round(balance);
        cash.wagered += cashBet;
        ++cash.rounds;
    }
}

}  // namespace dravolin::engine
