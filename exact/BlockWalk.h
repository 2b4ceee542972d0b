#pragma once

// Many rounds of a walk on a lattice at once. A round moves a balance by one of a few moves with
// their chances, and players whose balance falls below the cover cell stop where they land. Far
// from the cover a walk is a plain convolution, which a Fourier transform does for a whole block
// of rounds; near the cover a short walk finds who stops in each round, and their own free play
// for the rest of the block is taken back out (see BlockWalk.cpp).

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace dravolin::exact {

// One round's outcome: how many cells it moves a balance, and its chance.
struct WalkMove {
    std::int64_t cells;
    double chance;
};

// The players of a walk: mass[i] on cell lowest + i.
struct DenseCells {
    std::int64_t lowest = 0;
    std::vector<double> mass;
};

// What many rounds did besides moving the cells.
struct BlockRounds {
    std::vector<std::pair<std::int64_t, double>> stopped;  // cell, mass; by cell
    double rounds = 0.0;   // the mass in play before each round, summed: expected rounds played
    double dropped = 0.0;  // mass too small to matter, dropped at the band's edges
};

// Called with the rounds done since its last call (0 when it only asks whether to stop), at
// least every few tens of milliseconds of work; it may throw to stop the walk.
using BlockProgress = std::function<void(std::int64_t rounds)>;

// A walk of `moves` (sorted by cells, chances above 0 adding up to 1) in which players stop
// below cell `cover`.
struct BlockWalk {
    std::vector<WalkMove> moves;
    std::int64_t cover = 0;
};

struct BlockRequest {
    BlockWalk walk;
    std::int64_t rounds = 0;
    BlockProgress progress = {};
    // The rounds of a block, and of its end whose stops wait for the next block's end; 0: the
    // cheapest by the cost model.
    std::int64_t blockRounds = 0;
    std::int64_t waitingRounds = 0;
};

// Fewer rounds than this always take less time one at a time.
inline constexpr std::int64_t kBlockLeastRounds = 128;

// Whether BlockAdvance is expected to take less time than as many direct rounds. Precondition:
// every cell of `cells` at or above the cover.
bool BlockAdvancePays(const BlockRequest& request, const DenseCells& cells);

// Plays the request's rounds on `cells`: those still playing stay in `cells`, the rest are in the
// result. Every figure agrees with as many direct rounds to about 1e-12 of a player; no mass is
// negative, and mass in play, stopped and dropped adds up to the mass at the start to 1e-12.
// Same precondition.
BlockRounds BlockAdvance(const BlockRequest& request, DenseCells& cells);

}  // namespace dravolin::exact
