#pragma once

// A slot's paytable from the figures a player knows, drawn from one family of paytables (see
// MakeSlot.cpp and the README): the loss, prizes up to 2x in shares tilted to suit the
// average win, and above 2x a tail whose chances fall as a power of the prize.

#include "sim/Game.h"
#include "sim/Refusal.h"
#include "slot/SlotFigures.h"

#include <cstdint>
#include <vector>

namespace dravolin::slot {

// The prizes of a slot whose max win is `maxCents` hundredths of the stake, in hundredths,
// from the smallest: 0.2, 0.5, 1, 1.5, 2, 3 and 5x, then 10, 20 and 50 times each power of
// ten that lie below the max, and the max on top.
std::vector<std::int64_t> PrizeLadder(std::int64_t maxCents);

// The slot of `figures`, named by SlotText(figures): the loss, then each prize of the ladder
// with a chance above 0, falling above 2x, such that the game's return, SD and hit rate are
// the figures' (sim::StatsOf finds them within 1e-9). Or why there is none: a figure out of its
// own range (CheckSlotFigures), or figures that no member of the family has together, with
// the range of one of them that the others leave, its ends members of the family:
//   - a max too small for the return and hit rate names max and the smallest max that would do;
//   - a hit rate too small for any max up to 1,000,000x names hit and the smallest that the
//     max given would take;
//   - else the SD, or the volatility in its place, is named with the SDs the others allow:
//     "sd: with return 96.5 %, hit 25 % and max 5000x, the SD must lie between 1.941 and 53.52".
sim::Checked<sim::Game> MakeSlot(const SlotFigures& figures);

}  // namespace dravolin::slot
