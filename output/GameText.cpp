/*
 * Formats games as plain text: one summary line per game, or a full page for a single game. Both
 * take their return, standard deviation and hit figures from sim::StatsOf at the given house edge.
 * The full page first builds its outcome rows as strings, then measures each column's widest entry
 * and pads every row to it. The even game, which follows the house edge, shows two lines for
 * returns 2 and 0 rather than its outcome list, and a game with final hands adds a hand-name
 * column and the count of deals whose best holds tie.
 */
#include "output/GameText.h"

#include "decimal/DecimalText.h"
#include "sim/RunRules.h"
#include "videopoker/constants.h"

#include <algorithm>
#include <cstdint>

namespace dravolin::output {
namespace {

using decimal::FormatFixedHalfUp;

// Both pads count bytes, not characters; the fixed headings and number cells here are ASCII.
std::string PadLeft(const std::string& text, std::size_t width) {
    return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

std::string PadRight(const std::string& text, std::size_t width) {
    return text + std::string(width > text.size() ? width - text.size() : 0, ' ');
}

// "800", "2.5", "0.25": the returns as a paytable writes them.
std::string Returns(std::int64_t cents) {
    // Example: 80000 cents gives "800" with no point; 250 gives "2" then ".5", the zero hundredth
    // dropped; 25 gives "0" then ".25".
    std::string text = std::to_string(cents / 100);
    if (cents % 100 != 0) {
        text += '.' + std::to_string(cents % 100 / 10) + (cents % 10 != 0 ? std::to_string(cents % 10) : "");
    }
    return text;
}

}  // namespace

std::string GamesText(const std::vector<sim::Game>& games, double houseEdge) {
    std::size_t nameWidth = 4;
    // The name column is at least as wide as the four letters of its heading, "game".
    for (const sim::Game& game : games) nameWidth = std::max(nameWidth, game.name.size());
    std::string text = PadRight("game", nameWidth) + "  return %  SD per bet  hit %\n";
    for (const sim::Game& game : games) {
        // Each line's figures are rounded half up: return and SD to four places, hit rate to two.
        const sim::GameStats stats = sim::StatsOf(game, houseEdge);
        text += PadRight(game.name, nameWidth) + "  " + PadLeft(FormatFixedHalfUp(stats.returnPercent, 4), 8) + "  " +
                PadLeft(FormatFixedHalfUp(stats.sdPerBet, 4), 10) + "  " +
                PadLeft(FormatFixedHalfUp(stats.hitPercent, 2), 5) + "\n";
    }
    return text;
}

std::string GameText(const sim::Game& game, double houseEdge) {
    const sim::GameStats stats = sim::StatsOf(game, houseEdge);
    std::string text = "Game: " + game.name + "\n";
    text += "Return (%): " + FormatFixedHalfUp(stats.returnPercent, 4) + ", as drawn " +
            FormatFixedHalfUp(stats.playedReturnPercent, 4) + "\n";
    text += "SD per bet: " + FormatFixedHalfUp(stats.sdPerBet, 4) + "\n";
    text += "Hit (%): " + FormatFixedHalfUp(stats.hitPercent, 2) + "\n\n";
    struct Row {
        std::string hand, returns, weight, probability, played;
    };
    // Percent with eight decimals: a royal flush's 0.00247583 % still shows its digits.
    const auto percent = [](double p) { return FormatFixedHalfUp(p * 100.0, 8); };
    // Final hands switch the headings to "pays" and "count" in place of "returns" and "weight".
    const bool hands = game.finalHands.has_value();
    std::vector<Row> rows{
        {"final hand", hands ? "pays" : "returns", hands ? "count" : "weight", "chance %", "as drawn %"}};
    // The even game's two lines come from the house edge, not from its outcomes; the as-drawn
    // share is the win threshold over sim::kDrawCount draws.
    if (sim::IsEven(game)) {
        const double win = sim::WinProbability(houseEdge);
        const double played = sim::WinThreshold(win) / static_cast<double>(sim::kDrawCount);
        rows.push_back({"", "2", "", percent(win), percent(played)});
        rows.push_back({"", "0", "", percent(1.0 - win), percent(1.0 - played)});
    } else {
        const std::vector<double> played = sim::PlayedProbabilities(game);
        for (std::size_t k = 0; k < game.outcomes.size(); ++k) {
            const sim::Outcome& outcome = game.outcomes[k];
            // names[k] is paired with outcomes[k] by index; an outcome with no weight leaves its
            // weight cell empty.
            rows.push_back({hands ? game.finalHands->names[k] : "", Returns(outcome.returnsCents),
                            outcome.weight ? std::to_string(*outcome.weight) : "", percent(outcome.probability),
                            percent(played[k])});
        }
    }
    // Widths are measured over the heading row as well, so a heading wider than its numbers sets
    // the column.
    std::size_t widths[5] = {};
    for (const Row& row : rows) {
        const std::string* cells[] = {&row.hand, &row.returns, &row.weight, &row.probability, &row.played};
        for (int c = 0; c < 5; ++c) widths[c] = std::max(widths[c], cells[c]->size());
    }
    for (const Row& row : rows) {
        // The final hand leads, read as words; a game of no final hands shows the figures alone.
        if (hands) text += PadRight(row.hand, widths[0]) + "  ";
        text += PadLeft(row.returns, widths[1]) + "  " + PadLeft(row.weight, widths[2]) + "  " +
                PadLeft(row.probability, widths[3]) + "  " + PadLeft(row.played, widths[4]) + "\n";
    }
    if (hands) {
        // Tied deals are shown out of the total of videopoker::kDeals.
        text += "\nDeals with tied best holds: " + std::to_string(game.finalHands->tiedDeals) + " of " +
                std::to_string(videopoker::kDeals) + "\n";
    }
    return text;
}

}  // namespace dravolin::output
