#pragma once

// The runs of a paytable game: money in cents, two draws a round, the round's outcome the first
// whose threshold lies above the draw.

#include "engine/Engine.h"

namespace dravolin::engine {

// The straightforward loop: each round draws, looks its outcome up and moves the balance.
RunStats RunPaytableReference(const RunRequest& request, sim::SimResults& results);

// The same run bit for bit, its draws made on two interleaved chains of the generator and its
// outcomes looked up by table.
RunStats RunPaytable(const RunRequest& request, sim::SimResults& results);

// A parachute bonus's run, on either game, one draw at a time: the cash phase, then the bonus's.
RunStats RunParachute(const RunRequest& request, sim::SimResults& results);
RunStats RunEvenParachute(const RunRequest& request, sim::SimResults& results);

}  // namespace dravolin::engine
