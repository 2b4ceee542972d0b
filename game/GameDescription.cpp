#include "game/GameDescription.h"

#include "game/OutcomeText.h"
#include "game/VideoPokerGame.h"
#include "slot/MakeSlot.h"

#include <nlohmann/json.hpp>

#include <charconv>

namespace dravolin::game {
namespace {

// Overloads for std::visit.
template <class... Visits>
struct Visitor : Visits... {
    using Visits::operator()...;
};
// Spelt out for clang 15, which deduces no aggregate's arguments.
template <class... Visits>
Visitor(Visits...) -> Visitor<Visits...>;

// A JSON string; bytes that are not UTF-8, which a file's name may hold, as U+FFFD.
std::string Quoted(std::string_view text) {
    return nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// "800", "8.5", "0.25": hundredths as a game file writes them.
std::string CentsText(std::int64_t cents) {
    std::string text = std::to_string(cents / 100);
    if (cents % 100 != 0) {
        text += '.' + std::to_string(cents % 100 / 10) + (cents % 10 != 0 ? std::to_string(cents % 10) : "");
    }
    return text;
}

// The shortest text that reads back as `value`, the "C" way.
std::string Shortest(double value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string PaytableJson(const sim::Game& game) {
    std::string text;
    for (const sim::Outcome& outcome : game.outcomes) {
        text += text.empty() ? "\n    " : ",\n    ";
        text += "{\"returns\": " + CentsText(outcome.returnsCents) + ", ";
        text += outcome.weight ? "\"weight\": " + std::to_string(*outcome.weight)
                               : "\"probability\": " + Shortest(outcome.probability);
        text += "}";
    }
    return "  \"outcomes\": [" + text + "\n  ]";
}

std::string VideoPokerJson(const videopoker::PaySchedule& schedule) {
    using videopoker::Wild;
    std::string text = "  \"videoPoker\": {\n    \"wild\": " + Quoted(videopoker::WildKey(schedule.wild)) + ",\n";
    if (schedule.wild == Wild::kNone) {
        text += "    \"lowestPair\": \"" + std::string(1, videopoker::RankLetter(videopoker::LowestPair(schedule))) +
                "\",\n";
    }
    text += "    \"pays\": [";
    for (std::size_t i = 0; i < schedule.lines.size(); ++i) {
        const videopoker::PayLine& line = schedule.lines[i];
        text += i == 0 ? "\n      " : ",\n      ";
        text += "{\"hand\": " + Quoted(videopoker::HandKey(line.hand));
        if (!line.ranks.IsAll()) text += ", \"ranks\": " + Quoted(videopoker::RanksText(line.ranks));
        if (!line.kickers.IsAll()) text += ", \"kickers\": " + Quoted(videopoker::RanksText(line.kickers));
        text += ", \"pays\": " + CentsText(line.payCents) + "}";
    }
    return text + "\n    ]\n  }";
}

std::string SlotJson(const slot::SlotFigures& figures) {
    std::string text = "  \"slot\": {\"return\": " + slot::PlainDecimal(figures.returnPercent) + ", ";
    if (const auto* volatility = std::get_if<slot::Volatility>(&figures.sd)) {
        text += "\"volatility\": " + Quoted(slot::VolatilityName(*volatility));
    } else {
        text += "\"sd\": " + slot::PlainDecimal(std::get<double>(figures.sd));
    }
    return text + ", \"hit\": " + slot::PlainDecimal(figures.hitPercent) +
           ", \"max\": " + slot::PlainDecimal(figures.maxWin) + "}";
}

}  // namespace

const std::string& NameOf(const GameDescription& description) {
    return std::visit([](const auto& made) -> const std::string& { return made.name; }, description);
}

sim::Checked<sim::Game> MakeGame(const GameDescription& description, std::string_view source,
                                 const videopoker::SolveProgress* progress) {
    return std::visit(Visitor{
                          [](const sim::Game& game) -> sim::Checked<sim::Game> { return game; },
                          [&](const VideoPokerMachine& machine) -> sim::Checked<sim::Game> {
                              return SolveVideoPokerGame(machine.name, machine.schedule, progress);
                          },
                          [&](const SlotMachine& machine) -> sim::Checked<sim::Game> {
                              sim::Checked<sim::Game> made = slot::MakeSlot(machine.figures);
                              if (auto* refusal = std::get_if<sim::Refusal>(&made)) {
                                  return GameRefusal(std::string(source) + ": " + refusal->reason);
                              }
                              std::get<sim::Game>(made).name = machine.name;
                              return made;
                          },
                      },
                      description);
}

std::string GameFileJson(const GameDescription& description) {
    const std::string body =
        std::visit(Visitor{
                       [](const sim::Game& game) { return PaytableJson(game); },
                       [](const VideoPokerMachine& machine) { return VideoPokerJson(machine.schedule); },
                       [](const SlotMachine& machine) { return SlotJson(machine.figures); },
                   },
                   description);
    return "{\n  \"name\": " + Quoted(NameOf(description)) + ",\n" + body + "\n}\n";
}

}  // namespace dravolin::game
