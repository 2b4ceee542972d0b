#include "game/GameFile.h"
#include "game/OutcomeText.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace dravolin::game {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t comma = line.find(',', start);
        fields.push_back(Trimmed(line.substr(start, comma == std::string_view::npos ? line.npos : comma - start)));
        if (comma == std::string_view::npos) return fields;
        start = comma + 1;
    }
}

bool SameLetters(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

}  // namespace

sim::Checked<sim::Game> ParseGameCsv(std::string_view text, std::string_view source) {
    const std::string file(source);
    std::size_t lineNumber = 0;
    const auto refuse = [&](const std::string& reason) {
        return GameRefusal(file + ": line " + std::to_string(lineNumber) + ": " + reason);
    };
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());

    sim::Game game{NameFromSource(source), {}};
    bool headerRead = false;
    bool weighted = false;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t newline = text.find('\n', start);
        std::string_view line = text.substr(start, newline == std::string_view::npos ? text.npos : newline - start);
        start = newline == std::string_view::npos ? text.size() : newline + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (Trimmed(line).empty()) continue;

        const std::vector<std::string_view> fields = Fields(line);
        if (!headerRead) {
            const bool isHeader = fields.size() == 2 && SameLetters(fields[0], "returns") &&
                                  (SameLetters(fields[1], "weight") || SameLetters(fields[1], "probability"));
            if (!isHeader) {
                return refuse("expected the header returns,weight or returns,probability, got " +
                              Quoted(Trimmed(line)));
            }
            weighted = SameLetters(fields[1], "weight");
            headerRead = true;
            continue;
        }
        const char* const columns = weighted ? "returns,weight" : "returns,probability";
        if (fields.size() != 2) {
            return refuse("expected 2 fields (" + std::string(columns) + "), got " + std::to_string(fields.size()));
        }
        if (game.outcomes.size() == sim::kMaxOutcomes) return refuse(TooManyOutcomes());

        sim::Outcome outcome;
        const auto returnsCents = ReadReturnsCents(fields[0], Quoted(fields[0]));
        if (const auto* reason = std::get_if<std::string>(&returnsCents)) return refuse(*reason);
        outcome.returnsCents = std::get<std::int64_t>(returnsCents);
        if (weighted) {
            const auto weight = ReadWeight(fields[1], Quoted(fields[1]));
            if (const auto* reason = std::get_if<std::string>(&weight)) return refuse(*reason);
            outcome.weight = std::get<std::uint64_t>(weight);
        } else {
            const auto probability = ReadProbability(fields[1], Quoted(fields[1]));
            if (const auto* reason = std::get_if<std::string>(&probability)) return refuse(*reason);
            outcome.probability = std::get<double>(probability);
        }
        game.outcomes.push_back(outcome);
    }
    if (game.outcomes.empty()) return GameRefusal(file + ": no outcomes");
    if (auto reason = FinishOutcomes(game.outcomes, weighted)) return GameRefusal(file + ": " + *reason);
    return game;
}

}  // namespace dravolin::game
