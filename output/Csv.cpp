/*
 * Writes run and planner results as CSV with CRLF line ends. HistogramCsv writes one row per
 * bucket, with bounds from the bucket gap, the count, the percent and, when exact results are
 * given, the exact percent. PlansCsv picks its figure columns once, writes the header from them,
 * and then writes each plan's row in that same column order. Non-finite numbers are left as empty
 * fields.
 */
#include "output/Csv.h"

#include "chart/HistogramChart.h"
#include "output/FigureTable.h"
#include "sim/RunRules.h"

#include <array>
#include <charconv>
#include <cmath>
#include <span>
#include <string_view>
#include <vector>

namespace dravolin::output {
namespace {

// A field quoted when it holds a comma, quote or line break, as a game's name from a file may.
std::string CsvText(const std::string& text) {
    // Quoting follows RFC 4180, doubling inner quotes: a"b,c becomes "a""b,c".
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (const char c : text) quoted += c == '"' ? "\"\"" : std::string(1, c);
    return quoted + "\"";
}

// NaN and infinity give an empty field; finite values go through ShortestText.
std::string CsvNumber(double value) { return std::isfinite(value) ? ShortestText(value) : ""; }

}  // namespace

std::string ShortestText(double value) {
    std::array<char, 32> buffer;
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr;
    std::string text(buffer.data(), end);
    // ".0" is added only when there is neither a point nor an exponent, so 100 gives "100.0" while
    // 1e20 stays "1e+20".
    if (text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

std::string HistogramCsv(const sim::SimParams& params, const sim::SimResults& results,
                         const exact::ExactResults* exact) {
    // No field ever holds a comma, quote or line break, so none needs quoting.
    std::string csv = exact != nullptr ? "lower,upper,count,percent,exactPercent\r\n" : "lower,upper,count,percent\r\n";
    for (int k = 0; k < sim::kHistogramBuckets; ++k) {
        csv += std::to_string(sim::BucketLower(params.histogramGap, k)) + ',';
        // The last bucket's upper field is left empty, since it has no upper bound.
        if (k != sim::kLastBucket) csv += std::to_string(sim::BucketUpper(params.histogramGap, k));
        csv += ',' + std::to_string(results.histogram[k]) + ',' + CsvNumber(chart::BucketPercent(params, results, k));
        if (exact != nullptr) csv += ',' + CsvNumber(exact->histogramPercent[k]);
        csv += "\r\n";
    }
    return csv;
}

std::string PlansCsv(const plan::PlanRequest& request, const std::vector<plan::PlanFigures>& plans) {
    const bool named = plan::NamesGames(request);
    const bool parachute = sim::HasCashPhase(request.terms);
    // The figures of the offer's mode and terms come after the plan; then every plan's own.
    const sim::RunInputs inputs{request.offer, request.terms};
    std::vector<const Figure*> figures;
    for (const std::string_view key : kOfferFigures) {
        const Figure& f = FigureOf(key);
        const bool everyOffer = f.applies != FigureApplies::kCashPhase && f.applies != FigureApplies::kCashback &&
                                f.applies != FigureApplies::kDeadline;
        // Only offer figures limited to a cash phase, cashback or deadline, and applying to these
        // inputs, get columns; figures for every offer are skipped.
        if (!everyOffer && AppliesTo(f, inputs)) figures.push_back(&f);
    }
    for (const auto& keys :
         {std::span<const std::string_view>(kPlanFigures), std::span<const std::string_view>(kPercentileFigures)}) {
        for (const std::string_view key : keys) figures.push_back(&FigureOf(key));
    }
    std::string csv = named ? "rank,game,bet,newBet,onBalance,rounds" : "rank,bet,newBet,onBalance,rounds";
    if (parachute) csv += ",cashBet,cashOutAt";
    for (const Figure* f : figures) csv += std::string(",") + f->key;
    csv += ",frontier\r\n";
    for (std::size_t i = 0; i < plans.size(); ++i) {
        const plan::PlanFigures& f = plans[i];
        // Rank is the plan's 1-based position, and the game column appears only when plans name
        // games.
        csv += std::to_string(i + 1) + ',' + (named ? CsvText(request.games[f.plan.game].name) + ',' : "") +
               std::to_string(f.plan.bet) + ',' +
               (f.plan.Flat() ? "," : std::to_string(f.plan.newBet) + ',' + std::to_string(f.plan.onBalance)) + ',' +
               std::to_string(f.rounds);
        if (parachute) {
            csv += ',' + std::to_string(plan::PlanCashBet(request, f.plan)) + ',' +
                   std::to_string(plan::PlanCashOutAt(request, f.plan));
        }
        for (const Figure* figure : figures) csv += ',' + CsvNumber(*figure->plan(f));
        // The frontier column is literally true or false.
        csv += f.frontier ? ",true\r\n" : ",false\r\n";
    }
    return csv;
}

}  // namespace dravolin::output
