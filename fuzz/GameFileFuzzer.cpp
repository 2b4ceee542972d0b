// Game files from any text: no crash and no undefined behaviour; a refusal is one line naming the
// file; what reads is written back as a file that reads as the same game: a paytable, a
// video-poker machine's pay schedule (which passes the schedule check, and is never solved here)
// or a slot's figures, whose slot is made or refused in one line naming the file.

#include "FuzzSupport.h"

#include "game/GameDescription.h"
#include "game/GameFile.h"
#include "videopoker/ScheduleCheck.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace {

using dravolin::fuzz::Fail;
namespace game = dravolin::game;
namespace sim = dravolin::sim;
namespace videopoker = dravolin::videopoker;

constexpr std::string_view kSource = "fuzzed.json";

void CheckRefusal(const sim::Refusal& refusal, const std::string& what) {
    const std::string& reason = refusal.reason;
    if (!reason.starts_with(std::string(kSource) + ": ") || reason.find('\n') != std::string::npos) {
        Fail(what + " refused in other than one line naming the file: '" + reason + "'");
    }
}

// A natural game's jacks are written out, and read back as jacks.
game::GameDescription AsWritten(game::GameDescription description) {
    if (auto* machine = std::get_if<game::VideoPokerMachine>(&description)) {
        if (machine->schedule.wild == videopoker::Wild::kNone) {
            machine->schedule.lowestPair = videopoker::LowestPair(machine->schedule);
        }
    }
    return description;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const sim::Checked<game::GameDescription> read = game::ParseGameDescriptionJson(text, kSource);
    if (const auto* refusal = std::get_if<sim::Refusal>(&read)) {
        CheckRefusal(*refusal, "the text");
        return 0;
    }
    const game::GameDescription& description = std::get<game::GameDescription>(read);
    if (const auto* machine = std::get_if<game::VideoPokerMachine>(&description)) {
        if (const auto problem = videopoker::CheckSchedule(machine->schedule)) {
            Fail("a schedule the check refuses was read: " + problem->reason);
        }
    }
    const std::string written = game::GameFileJson(description);
    const sim::Checked<game::GameDescription> again = game::ParseGameDescriptionJson(written, kSource);
    if (const auto* refusal = std::get_if<sim::Refusal>(&again))
        Fail("written, refused: " + refusal->reason + "\n" + written);
    if (!(std::get<game::GameDescription>(again) == AsWritten(description)))
        Fail("written, read as another:\n" + written);
    if (std::holds_alternative<game::SlotMachine>(description)) {
        const sim::Checked<sim::Game> made = game::MakeGame(description, kSource);
        if (const auto* refusal = std::get_if<sim::Refusal>(&made)) CheckRefusal(*refusal, "the slot");
    }
    return 0;
}
