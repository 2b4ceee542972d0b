// Slots from any text, and from any figures: no crash and no undefined behaviour; figures that
// read are written back as a text that reads as the same figures; a slot made has the figures'
// return, SD and hit rate within 1e-9, every prize of its ladder with a chance above 0, and
// above 2x no prize likelier than a smaller one; a refusal is one line with no "nan" or "inf".
// The input's first byte picks how it is read: as text, or (bit 0 set) as the four figures'
// bits, a volatility in place of the SD when bit 1 is set.

#include "FuzzSupport.h"

#include "sim/Game.h"
#include "slot/MakeSlot.h"
#include "slot/SlotText.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <variant>

namespace {

using dravolin::fuzz::Fail;
namespace sim = dravolin::sim;
namespace slot = dravolin::slot;

void CheckRefusal(const sim::Refusal& refusal, const std::string& shown) {
    const std::string& reason = refusal.reason;
    if (reason.empty() || reason.find('\n') != std::string::npos) Fail("not one line: '" + reason + "' for " + shown);
    for (const char* word : {"nan", "inf"}) {
        if (reason.find(word) != std::string::npos) Fail("says " + std::string(word) + ": " + reason);
    }
}

void CheckSlot(const slot::SlotFigures& figures) {
    const std::string shown = slot::SlotText(figures);
    const sim::Checked<sim::Game> made = slot::MakeSlot(figures);
    if (const auto* refusal = std::get_if<sim::Refusal>(&made)) return CheckRefusal(*refusal, shown);
    const sim::Game& game = std::get<sim::Game>(made);
    if (game.name != shown) Fail("named " + game.name + " for " + shown);
    const sim::GameStats stats = sim::StatsOf(game);
    if (!(std::fabs(stats.returnPercent - figures.returnPercent) <= 1e-9) ||
        !(std::fabs(stats.sdPerBet - slot::SdOf(figures)) <= 1e-9) ||
        !(std::fabs(stats.hitPercent - figures.hitPercent) <= 1e-9)) {
        Fail("figures missed: " + shown);
    }
    const std::vector<std::int64_t> ladder = slot::PrizeLadder(slot::MaxWinCents(figures));
    if (game.outcomes.size() != ladder.size() + 1 || game.outcomes.size() > sim::kMaxOutcomes) {
        Fail("outcomes other than the ladder's: " + shown);
    }
    for (std::size_t k = 0; k < game.outcomes.size(); ++k) {
        const sim::Outcome& outcome = game.outcomes[k];
        const std::int64_t prize = k < ladder.size() ? ladder[ladder.size() - 1 - k] : 0;
        if (outcome.returnsCents != prize || !(outcome.probability > 0.0)) Fail("outcome wrong: " + shown);
        if (k > 0 && prize > 200 && game.outcomes[k - 1].probability > outcome.probability) {
            Fail("a larger prize likelier: " + shown);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t how = data[0];
    ++data;
    --size;
    if ((how & 1) == 0) {
        const std::string text(reinterpret_cast<const char*>(data), size);
        const sim::Checked<slot::SlotFigures> parsed = slot::ParseSlotText(text);
        if (const auto* refusal = std::get_if<sim::Refusal>(&parsed)) {
            if (refusal->reason.empty()) Fail("refused without a reason");
            return 0;
        }
        const slot::SlotFigures& figures = std::get<slot::SlotFigures>(parsed);
        const sim::Checked<slot::SlotFigures> again = slot::ParseSlotText(slot::SlotText(figures));
        if (!std::holds_alternative<slot::SlotFigures>(again) || std::get<slot::SlotFigures>(again) != figures) {
            Fail("does not read back: " + slot::SlotText(figures));
        }
        CheckSlot(figures);
        return 0;
    }
    double values[4] = {};
    std::memcpy(values, data, std::min(size, sizeof values));
    slot::SlotFigures figures{values[0], values[1], values[2], values[3]};
    if ((how & 2) != 0) figures.sd = static_cast<slot::Volatility>(how >> 2);
    CheckSlot(figures);
    return 0;
}
