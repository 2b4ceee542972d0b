/*
 * Builds a plain-text table that sets each figure of a simulation run beside the exact model's
 * value for the same figure. Rows turns a RunOutput and an optional ExactResults into FigureRow
 * records, leaving a cell empty where the run or the exact answer has no such value.
 * ExactFiguresText formats each row into six string cells, measures each column's widest cell in
 * characters, and pads the columns to align. A caption, the exact answer's state and closing notes
 * on standard errors surround the table; with a null exact pointer every Exact, SE and Apart cell
 * is empty.
 */
#include "output/ExactFiguresText.h"

#include "decimal/DecimalText.h"
#include "output/Fields.h"
#include "output/RunText.h"
#include "platform/text/FieldText.h"

#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace dravolin::output {
namespace {

using field_text::WriteNumber;

// One row of the table: a figure of the run and of the exact answer, with standard errors where
// a run of that size has them.
struct FigureRow {
    std::string name;
    // Each value is empty where the row has none; Apart needs run, exact and exactError all
    // present.
    std::optional<double> run, runError, exact, exactError;
};

// An absent error gives an empty cell; a present one goes through FormatGeneralHalfUp at precision
// 2, while the figures themselves go through WriteNumber.
std::string Error(std::optional<double> e) { return e ? decimal::FormatGeneralHalfUp(*e, 2) : ""; }

// How many standard errors of the exact model the run lies from the exact value.
std::string Apart(const FigureRow& row) {
    // The run's own error is not used: the distance is measured in the exact model's standard
    // errors only.
    if (!row.run || !row.exact || !row.exactError) return "";
    // Example: run 48.2, exact 47.9 and exactError 0.15 give z = 0.3 / 0.15 = 2, shown as "2.00".
    const double z = (*row.run - *row.exact) / *row.exactError;
    // A zero exact error divides to infinity or NaN; isfinite blanks those instead of printing
    // them.
    return std::isfinite(z) ? decimal::FormatFixedHalfUp(z, 2) : "";
}

// Fixed rows come first in display order, then one row per percentile, then wagering cost. SD,
// percentile and wagering-cost rows carry no run value and show exact figures only.
std::vector<FigureRow> Rows(const RunOutput& run, const exact::ExactResults* x) {
    const sim::SimResults& r = run.results;
    // Reads one member of the exact answer through a pointer to member, or nothing without an
    // answer, so no row below needs its own null check.
    const auto exact = [x](double exact::ExactResults::*field) -> std::optional<double> {
        if (x == nullptr) return std::nullopt;
        return x->*field;
    };
    // The same for the exact answer's standard errors, which share the FigureErrors type with the
    // run's errors.
    const auto exactError = [x](double sim::FigureErrors::*field) -> std::optional<double> {
        if (x == nullptr) return std::nullopt;
        return x->standardErrors.*field;
    };
    using E = exact::ExactResults;
    using F = sim::FigureErrors;
    std::vector<FigureRow> table = {
        {"P (Win)", r.winProbability, {}, exact(&E::winProbability), {}},
        {"Rounds",
         static_cast<double>(r.rounds),
         {},
         x != nullptr ? std::optional<double>(x->rounds) : std::nullopt,
         {}},
        {"Average Wins ($)", r.averageWin, run.errors.averageWin, exact(&E::averageWin), exactError(&F::averageWin)},
        {"Lost (%)", r.lostPercent, run.errors.lostPercent, exact(&E::lostPercent), exactError(&F::lostPercent)},
        {"In Range (%)", r.inRangePercent, run.errors.inRangePercent, exact(&E::inRangePercent),
         exactError(&F::inRangePercent)},
        {"New Bet Sets (%)", r.newBetPercent, run.errors.newBetPercent, exact(&E::newBetPercent),
         exactError(&F::newBetPercent)},
        {"Profit (%)", run.figures.profitPercent, run.figureErrors.profitPercent, exact(&E::profitPercent),
         x != nullptr ? std::optional<double>(x->offerStandardErrors.profitPercent) : std::nullopt},
        {"Wagered ($)", run.figures.averageWagered, {}, exact(&E::averageWagered), {}},
        {"SD of Net Win ($)", {}, {}, exact(&E::netWinSD), {}},
    };
    // Labels come from the shared percentile list: label "P10" gives the row "Net Win P10 ($)".
    for (const PercentileField& q : kPercentileFields) {
        table.push_back({std::string("Net Win ") + q.label + " ($)",
                         {},
                         {},
                         x != nullptr ? std::optional<double>(x->netWinPercentiles.*q.value) : std::nullopt,
                         {}});
    }
    table.push_back({"Wagering Cost ($)", {}, {}, exact(&E::wageringCost), {}});
    return table;
}

// Characters, not bytes: the headings hold a "±".
std::size_t CharCount(const std::string& text) {
    // A UTF-8 continuation byte has its top two bits 10; counting every other byte counts code
    // points, so "± SE" (± is two bytes) counts as 4, not 5.
    std::size_t n = 0;
    for (const unsigned char c : text) n += (c & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

std::string PadRight(const std::string& text, std::size_t to) {
    // Text already at or past `to` characters comes back unchanged; padding by characters keeps
    // the columns under the ± headings aligned.
    return text + std::string(to > CharCount(text) ? to - CharCount(text) : 0, ' ');
}

}  // namespace

std::string ExactFiguresText(const RunOutput& run, const exact::ExactResults* exact, std::string_view state) {
    // All cells are built before any line is written, because every column's width must be known
    // first.
    std::vector<std::array<std::string, 6>> cells;
    cells.push_back({"Figure", "Run", "\u00B1 SE", "Exact", "\u00B1 SE", "Apart (SE)"});
    const auto number = [](std::optional<double> v) { return v ? WriteNumber(*v) : std::string(); };
    for (const FigureRow& row : Rows(run, exact)) {
        cells.push_back(
            {row.name, number(row.run), Error(row.runError), number(row.exact), Error(row.exactError), Apart(row)});
    }
    // widths[c] ends as the widest cell of column c over the heading row and every figure row.
    std::array<std::size_t, 6> widths{};
    for (const auto& line : cells) {
        for (std::size_t c = 0; c < line.size(); ++c) widths[c] = std::max(widths[c], CharCount(line[c]));
    }

    // The caption is given sim::kNoTerms in place of the run's terms, with the run's params and
    // seed.
    std::string text = "Run: " + RunCaption(run.params, sim::kNoTerms, run.seed) + "\n";
    text += "Exact: " + std::string(state) + "\n\n";
    for (const auto& line : cells) {
        std::string out;
        for (std::size_t c = 0; c < line.size(); ++c)
            out += PadRight(line[c], widths[c] + (c + 1 < line.size() ? 3 : 0));
        while (!out.empty() && out.back() == ' ') out.pop_back();
        text += out + "\n";
    }
    text += "\nStandard errors: those of a run of " + field_text::WriteSigned(run.params.simulationCount) +
            " players.\nApart: the run's distance from the exact value, in the exact model's standard errors.\n";
    // The note is added only when the run marks its own standard errors as not valid.
    if (!run.errorsValid) {
        text +=
            "The run drew more than the generator's period of 2^31 draws: its own standard errors are "
            "understated.\n";
    }
    return text;
}

}  // namespace dravolin::output
