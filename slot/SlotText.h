#pragma once

// A slot written as text, "slot:return=96.5,sd=8,hit=25,max=5000" or with volatility=high in
// place of sd: the keys in any order, each once, the numbers plain decimals (digits, and
// maybe a point with digits after it).

#include "sim/Refusal.h"
#include "slot/SlotFigures.h"

#include <string>
#include <string_view>

namespace dravolin::slot {

inline constexpr std::string_view kSlotPrefix = "slot:";

// Whether `text` is meant as a slot: it starts with kSlotPrefix.
bool IsSlotText(std::string_view text);

// The figures written in `text`, each checked by CheckSlotFigures, or why they cannot be read:
// one sentence naming the key, "hit: missing".
sim::Checked<SlotFigures> ParseSlotText(std::string_view text);

// The text of `figures` with the keys in the order return, sd or volatility, hit, max, which
// ParseSlotText reads back as the same figures; a slot's paytable is named by it.
std::string SlotText(const SlotFigures& figures);

}  // namespace dravolin::slot
