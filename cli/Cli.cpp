#include "cli/Cli.h"

#include "cli/Export.h"
#include "cli/OutputFile.h"
#include "platform/text/FieldText.h"
#include "decimal/DecimalText.h"
#include "sim/ExactModel.h"
#include "sim/OfferFigures.h"
#include "sim/OfferTerms.h"
#include "sim/Report.h"
#include "sim/Simulation.h"
#include "sim/StandardErrors.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <array>
#include <chrono>
#include <charconv>
#include <cmath>
#include <iostream>
#include <map>
#include <optional>
#include <ostream>
#include <variant>

#ifndef DRAVOLIN_VERSION
#define DRAVOLIN_VERSION "1.1"
#endif

namespace dravolin::cli {
namespace {

using field_text::FieldKind;
using sim::OfferTerms;
using sim::SimParams;
using sim::SimResults;

constexpr const char* kProgramName = "dravolin-cli";
constexpr const char* kTermsGroup = "Offer terms";

// A field option stores into one member of SimParams, or of the offer's terms.
using FieldTarget = std::variant<std::uint32_t SimParams::*, std::int32_t SimParams::*,
                                 double SimParams::*, std::uint32_t OfferTerms::*>;

struct FieldOption {
    const char* name;
    FieldTarget target;
    FieldKind kind;
    const char* help;
};

// The records a run is read into.
struct RunInputs {
    SimParams params = sim::kDialogDefaults;
    OfferTerms terms = sim::kNoTerms;
};

template <class Record, class Value>
Value& memberOf(RunInputs& inputs, Value Record::*member) {
    if constexpr (std::is_same_v<Record, OfferTerms>) {
        return inputs.terms.*member;
    } else {
        return inputs.params.*member;
    }
}

// In the order the calculator reads its fields: with several bad texts, the first is reported.
const FieldOption kFieldOptions[] = {
    {"--bet", &SimParams::bet, FieldKind::Unsigned, "flat bet of every round ($)"},
    {"--histogram-gap", &SimParams::histogramGap, FieldKind::Unsigned, "width of each histogram band ($)"},
    {"--new-bet", &SimParams::newBet, FieldKind::Signed, "bet to switch to ($); 0 or below: off"},
    {"--on-balance", &SimParams::newBetBalance, FieldKind::Signed, "balance that triggers the switch ($); 0 or below: off"},
    {"--house-edge", &SimParams::houseEdge, FieldKind::Number, "house edge of the even-money game (%)"},
    {"--bonus", &SimParams::bonus, FieldKind::Unsigned, "bonus ($)"},
    {"--deposit", &SimParams::deposit, FieldKind::Unsigned, "deposit ($)"},
    {"--wr", &SimParams::wagerMultiple, FieldKind::Unsigned, "wagering requirement, times D and/or B"},
    {"--range-start", &SimParams::rangeStart, FieldKind::Unsigned, "lowest final balance in range ($)"},
    {"--range-end", &SimParams::rangeEnd, FieldKind::Unsigned, "highest final balance in range ($)"},
    {"--simulations", &SimParams::simulationCount, FieldKind::Signed, "number of simulated players"},
    // Terms the calculator has no field for, read as its unsigned fields are.
    {"--contribution", &OfferTerms::contributionPercent, FieldKind::Unsigned,
     "share of each bet that counts toward the WR (%, 1 to 100)"},
    {"--max-cashout", &OfferTerms::maxCashout, FieldKind::Unsigned, "most cash a player may keep ($); 0: no cap"},
    {"--max-bet", &OfferTerms::maxBet, FieldKind::Unsigned, "largest bet the offer allows ($); 0: no limit"},
};

// The option each refusal of the terms names.
const char* termsOption(sim::TermsField field) {
    switch (field) {
    case sim::TermsField::kContribution: return "--contribution";
    case sim::TermsField::kBet: return "--bet";
    case sim::TermsField::kNewBet: return "--new-bet";
    }
    return "--contribution";
}

struct CheckOption {
    const char* on;
    const char* off;
    sim::CheckState SimParams::*target;
    const char* onHelp;
    const char* offHelp;
};

const CheckOption kCheckOptions[] = {
    {"--wr-deposit", "--no-wr-deposit", &SimParams::wagerOnDeposit,
     "the WR applies to the deposit (default)", "the WR does not apply to the deposit"},
    {"--wr-bonus", "--no-wr-bonus", &SimParams::wagerOnBonus,
     "the WR applies to the bonus (default)", "the WR does not apply to the bonus"},
    {"--sticky", "--no-sticky", &SimParams::stickyBonus,
     "the bonus is sticky: it cannot be cashed out", "the bonus is cashable (default)"},
};

// Options in the order the calculator shows its fields, for --help.
const char* const kScreenOrder[] = {
    "--deposit", "--bonus", "--sticky", "--house-edge", "--wr", "--wr-deposit", "--wr-bonus",
    "--bet", "--simulations", "--histogram-gap", "--range-start", "--range-end", "--new-bet",
    "--on-balance", "--contribution", "--max-cashout", "--max-bet",
};

const FieldOption* findField(std::string_view name) {
    for (const FieldOption& f : kFieldOptions) {
        if (name == f.name) return &f;
    }
    return nullptr;
}

// Field texts are taken as typed, even when they begin with "-" or are empty, which a
// general option parser would misread; so they are collected before it runs.
struct SplitArgs {
    std::map<const FieldOption*, std::string> fieldTexts;  // last occurrence wins
    std::vector<std::string> rest;
};

SplitArgs splitFieldOptions(const std::vector<std::string>& args) {
    SplitArgs split;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--") {
            split.rest.insert(split.rest.end(), args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
            break;
        }
        const std::size_t eq = arg.find('=');
        const std::string_view name = std::string_view(arg).substr(0, eq);
        const FieldOption* field = findField(name);
        if (field != nullptr && eq != std::string::npos) {
            split.fieldTexts[field] = arg.substr(eq + 1);
        } else if (field != nullptr && i + 1 < args.size()) {
            split.fieldTexts[field] = args[++i];
        } else {
            split.rest.push_back(arg);  // a field option without a value is the parser's to report
        }
    }
    return split;
}

std::optional<std::uint32_t> parseSeed(const std::string& text) {
    std::uint32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, 10);
    if (text.empty() || text.front() < '0' || text.front() > '9' || ec != std::errc{} || ptr != end) {
        return std::nullopt;
    }
    return value;
}

// The field's text in a fresh calculator.
std::string defaultText(const FieldOption& field) {
    return std::visit(
        [](auto member) {
            RunInputs defaults;
            const auto value = memberOf(defaults, member);
            using Value = std::remove_const_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, double>) {
                return field_text::WriteNumber(value);
            } else if constexpr (std::is_same_v<Value, std::int32_t>) {
                return field_text::WriteSigned(value);
            } else {
                return field_text::WriteUnsigned(value);
            }
        },
        field.target);
}

// Reads a field text into `inputs`; false when the text does not read as the field's kind.
bool readField(const FieldOption& field, std::string_view text, RunInputs& inputs) {
    return std::visit(
        [&](auto member) {
            using Value = std::remove_reference_t<decltype(memberOf(inputs, member))>;
            std::optional<Value> value;
            if constexpr (std::is_same_v<Value, double>) {
                value = field_text::ReadNumber(text);
            } else if constexpr (std::is_same_v<Value, std::int32_t>) {
                value = field_text::ReadSigned(text);
            } else {
                value = field_text::ReadUnsigned(text);
            }
            if (value) memberOf(inputs, member) = *value;
            return value.has_value();
        },
        field.target);
}

// Everything a run has to show: its inputs, results and what was gathered beside them.
struct RunOutput {
    std::uint32_t seed = 0;
    RunInputs inputs;
    SimResults results;
    sim::FigureErrors errors;
    bool errorsValid = true;
    sim::OfferFigures figures;
    sim::OfferFigureErrors figureErrors;
    std::optional<sim::ExactResults> exact;
};

// What the text form shows beyond the calculator's figures.
struct TextOptions {
    bool errors = false;   // " ± e" after each figure that has a standard error
    bool figures = false;  // the offer's figures
};

// " ± 0.81": two significant digits.
std::string plusMinus(double error) { return " \u00B1 " + decimal::FormatGeneralHalfUp(error, 2); }

std::string withError(const sim::FigureErrors* errors, double sim::FigureErrors::*figure) {
    return errors != nullptr ? plusMinus(errors->*figure) : "";
}

// The figure lines of the calculator, in its order.
void printFigures(std::ostream& out, double winProbability, std::int32_t rounds, double averageWin,
                  double lostPercent, double inRangePercent, double newBetPercent,
                  const sim::FigureErrors* errors) {
    using field_text::WriteNumber;
    using sim::FigureErrors;
    out << "P (Win): " << WriteNumber(winProbability) << '\n'
        << "Rounds: " << field_text::WriteSigned(rounds) << '\n'
        << "Average Wins ($): " << WriteNumber(averageWin) << withError(errors, &FigureErrors::averageWin)
        << '\n'
        << "Lost (%): " << WriteNumber(lostPercent) << withError(errors, &FigureErrors::lostPercent) << '\n'
        << "In Range (%): " << WriteNumber(inRangePercent)
        << withError(errors, &FigureErrors::inRangePercent) << '\n'
        << "New Bet Sets (%): " << WriteNumber(newBetPercent)
        << withError(errors, &FigureErrors::newBetPercent) << '\n';
}

void printOfferFigures(std::ostream& out, const sim::OfferFigures& figures,
                       const sim::OfferFigureErrors* errors) {
    using field_text::WriteNumber;
    out << "Profit (%): " << WriteNumber(figures.profitPercent)
        << (errors != nullptr ? plusMinus(errors->profitPercent) : "") << '\n'
        << "Capped (%): " << WriteNumber(figures.cappedPercent)
        << (errors != nullptr ? plusMinus(errors->cappedPercent) : "") << '\n'
        << "Wagered ($): " << WriteNumber(figures.averageWagered) << '\n';
}

void printText(std::ostream& out, const RunOutput& run, const TextOptions& options) {
    const SimResults& r = run.results;
    printFigures(out, r.winProbability, r.rounds, r.averageWin, r.lostPercent, r.inRangePercent,
                 r.newBetPercent, options.errors ? &run.errors : nullptr);
    if (options.figures) printOfferFigures(out, run.figures, options.errors ? &run.figureErrors : nullptr);
    out << '\n' << r.reportText;
    if (!run.exact) return;
    const sim::ExactResults& exact = *run.exact;
    out << "\nExact (independent rounds, p = " << exact.winThreshold << '/' << sim::kDrawCount << "):\n";
    printFigures(out, exact.winProbability, exact.rounds, exact.averageWin, exact.lostPercent,
                 exact.inRangePercent, exact.newBetPercent, options.errors ? &exact.standardErrors : nullptr);
    out << "SD of Net Win ($): " << field_text::WriteNumber(exact.netWinSD) << '\n';
    if (options.figures) {
        using field_text::WriteNumber;
        printOfferFigures(out, {exact.profitPercent, exact.cappedPercent, exact.averageWagered},
                          options.errors ? &exact.offerStandardErrors : nullptr);
        const sim::NetWinPercentiles& q = exact.netWinPercentiles;
        const std::pair<const char*, double> percentiles[] = {
            {"P10", q.p10}, {"P25", q.p25}, {"P50", q.p50}, {"P75", q.p75}, {"P90", q.p90}};
        for (const auto& [name, value] : percentiles) {
            out << "Net Win " << name << " ($): " << WriteNumber(value) << '\n';
        }
        out << "Wagering Cost ($): " << WriteNumber(exact.wageringCost) << '\n';
    }
    out << '\n' << sim::FormatHistogramReport(run.inputs.params.histogramGap, exact.histogramPercent);
}

// A double in the shortest text that reads back to it; "-0.0" keeps its sign, and a value
// without a fraction keeps ".0" so that it stays a floating-point number.
void writeDouble(std::ostream& out, double value) {
    out << (std::isfinite(value) ? shortestText(value) : "null");
}

// nlohmann's own dump does not always find the shortest digits of a double.
void writeJson(std::ostream& out, const nlohmann::ordered_json& value) {
    switch (value.type()) {
    case nlohmann::json::value_t::object: {
        out << '{';
        const char* separator = "";
        for (const auto& [key, member] : value.items()) {
            out << separator << nlohmann::json(key).dump() << ':';
            writeJson(out, member);
            separator = ",";
        }
        out << '}';
        break;
    }
    case nlohmann::json::value_t::array: {
        out << '[';
        const char* separator = "";
        for (const auto& element : value) {
            out << separator;
            writeJson(out, element);
            separator = ",";
        }
        out << ']';
        break;
    }
    case nlohmann::json::value_t::number_float: writeDouble(out, value.get<double>()); break;
    default: out << value.dump(); break;
    }
}

nlohmann::ordered_json errorsJson(const sim::FigureErrors& e) {
    return {{"averageWin", e.averageWin},
            {"lostPercent", e.lostPercent},
            {"inRangePercent", e.inRangePercent},
            {"newBetPercent", e.newBetPercent}};
}

nlohmann::ordered_json percentilesJson(const sim::NetWinPercentiles& q) {
    return {{"p10", q.p10}, {"p25", q.p25}, {"p50", q.p50}, {"p75", q.p75}, {"p90", q.p90}};
}

void printJson(std::ostream& out, const RunOutput& run) {
    const SimParams& p = run.inputs.params;
    const SimResults& r = run.results;
    const sim::ExactResults* exact = run.exact ? &*run.exact : nullptr;
    const nlohmann::ordered_json params = {
        {"bet", p.bet},
        {"histogramGap", p.histogramGap},
        {"newBet", p.newBet},
        {"newBetBalance", p.newBetBalance},
        {"houseEdge", p.houseEdge},
        {"bonus", p.bonus},
        {"deposit", p.deposit},
        {"wagerMultiple", p.wagerMultiple},
        {"rangeStart", p.rangeStart},
        {"rangeEnd", p.rangeEnd},
        {"wagerOnDeposit", p.wagerOnDeposit},
        {"wagerOnBonus", p.wagerOnBonus},
        {"stickyBonus", p.stickyBonus},
        {"simulationCount", p.simulationCount},
    };
    const nlohmann::ordered_json results = {
        {"averageWin", r.averageWin},
        {"winProbability", r.winProbability},
        {"inRangePercent", r.inRangePercent},
        {"newBetPercent", r.newBetPercent},
        {"rounds", r.rounds},
        {"lostPercent", r.lostPercent},
        {"histogram", r.histogram},
    };
    const OfferTerms& t = run.inputs.terms;
    const nlohmann::ordered_json terms = {
        {"contributionPercent", t.contributionPercent},
        {"maxCashout", t.maxCashout},
        {"maxBet", t.maxBet},
    };
    const nlohmann::ordered_json figures = {
        {"profitPercent", run.figures.profitPercent},
        {"cappedPercent", run.figures.cappedPercent},
        {"averageWagered", run.figures.averageWagered},
    };
    nlohmann::ordered_json doc = {{"seed", run.seed},
                                   {"params", params},
                                   {"terms", terms},
                                   {"results", results},
                                   {"figures", figures},
                                   {"standardErrors", errorsJson(run.errors)},
                                   {"standardErrorsValid", run.errorsValid}};
    if (exact != nullptr) {
        doc["exact"] = {
            {"averageWin", exact->averageWin},
            {"lostPercent", exact->lostPercent},
            {"inRangePercent", exact->inRangePercent},
            {"newBetPercent", exact->newBetPercent},
            {"netWinSD", exact->netWinSD},
            {"histogramPercent", exact->histogramPercent},
            {"droppedMass", exact->droppedMass},
            {"winProbability", exact->winProbability},
            {"standardErrors", errorsJson(exact->standardErrors)},
            {"profitPercent", exact->profitPercent},
            {"cappedPercent", exact->cappedPercent},
            {"averageWagered", exact->averageWagered},
            {"netWinPercentiles", percentilesJson(exact->netWinPercentiles)},
            {"wageringCost", exact->wageringCost},
        };
    }
    doc["report"] = r.reportText;
    writeJson(out, doc);
    out << '\n';
}

// An export option and where its text goes: a file, or standard output for "-".
struct ExportTarget {
    const char* option;
    std::string path;
    OutputFile file;
    std::string content;
};

// The progress line on a terminal, rewritten in place at most every 50 ms.
class TerminalProgress {
public:
    explicit TerminalProgress(std::ostream& err) : m_err(err) {}

    void show(std::int32_t index, std::int32_t count) {
        const auto now = std::chrono::steady_clock::now();
        if (m_shown && now - m_last < std::chrono::milliseconds(50)) return;
        m_last = now;
        m_shown = true;
        m_err << '\r' << sim::FormatProgressLine(index, count) << "\x1b[K" << std::flush;
    }

    void clear() {
        if (m_shown) m_err << "\r\x1b[K" << std::flush;
    }

private:
    std::ostream& m_err;
    std::chrono::steady_clock::time_point m_last{};
    bool m_shown = false;
};

}  // namespace

int run(std::vector<std::string> args, std::ostream& out, std::ostream& err) {
    SplitArgs split = splitFieldOptions(args);

    CLI::App app{"Plays simulated players through a casino bonus's wagering requirement and "
                 "prints the calculator's results.\nField options take their text exactly as "
                 "typed into the calculator's field.",
                 kProgramName};
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.set_version_flag("--version", std::string(kProgramName) + " " + DRAVOLIN_VERSION);
    app.get_formatter()->column_width(34);

    RunOutput run;
    SimParams& params = run.inputs.params;
    std::map<const CLI::Option*, std::pair<sim::CheckState SimParams::*, sim::CheckState>> checkFlags;
    for (std::string_view name : kScreenOrder) {
        if (const FieldOption* f = findField(name)) {
            CLI::Option* option = app.add_option(f->name)
                ->description(std::string(f->help) + " [" + defaultText(*f) + "]")
                ->type_name("TEXT");
            if (std::holds_alternative<std::uint32_t OfferTerms::*>(f->target)) option->group(kTermsGroup);
        }
        for (const CheckOption& c : kCheckOptions) {
            if (name != c.on) continue;
            checkFlags[app.add_flag(c.on, c.onHelp)] = {c.target, 1};
            checkFlags[app.add_flag(c.off, c.offHelp)] = {c.target, 0};
        }
    }
    std::string seedText;
    app.add_option("--seed", seedText, "seed of the generator (unsigned 32-bit); default: the clock")
        ->type_name("N");
    bool json = false;
    app.add_flag("--json", json, "print one JSON object");
    bool exact = false;
    app.add_flag("--exact", exact,
                 "also compute the figures exactly, for independent rounds");
    TextOptions textOptions;
    app.add_flag("--errors", textOptions.errors, "show the standard error after each figure of the text");
    app.add_flag("--figures", textOptions.figures,
                 "also show the chance to profit, the share capped and the dollars wagered");
    ExportTarget exports[] = {{"--csv", {}, {}, {}}, {"--svg", {}, {}, {}}};
    app.add_option("--csv", exports[0].path, "write the histogram as CSV to FILE ('-': standard output)")
        ->type_name("FILE");
    app.add_option("--svg", exports[1].path,
                   "write the histogram as an SVG bar chart to FILE ('-': standard output)")
        ->type_name("FILE");

    try {
        std::reverse(split.rest.begin(), split.rest.end());
        app.parse(split.rest);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e, out, err);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e, out, err);
    } catch (const CLI::ParseError& e) {
        err << kProgramName << ": " << e.what() << '\n'
            << "Run with --help for more information.\n";
        return kExitUsage;
    }

    std::uint32_t seed = 0;
    if (!seedText.empty() || app.count("--seed") > 0) {
        const std::optional<std::uint32_t> parsed = parseSeed(seedText);
        if (!parsed) {
            err << kProgramName << ": --seed: expected an unsigned 32-bit decimal number, got '"
                << seedText << "'\n";
            return kExitUsage;
        }
        seed = *parsed;
    } else {
        seed = sim::ClockSeed();
    }

    // Of --sticky and --no-sticky, the later one wins.
    for (const CLI::Option* option : app.parse_order()) {
        if (const auto flag = checkFlags.find(option); flag != checkFlags.end()) {
            params.*flag->second.first = flag->second.second;
        }
    }
    for (const FieldOption& f : kFieldOptions) {
        const auto text = split.fieldTexts.find(&f);
        if (text == split.fieldTexts.end()) continue;
        if (!readField(f, text->second, run.inputs)) {
            err << kProgramName << ": " << f.name << ": " << field_text::FailureMessage(f.kind) << '\n';
            return kExitUsage;
        }
    }
    const OfferTerms& terms = run.inputs.terms;
    if (const std::optional<sim::TermsRefusal> refusal = sim::CheckTerms(params, terms)) {
        err << kProgramName << ": " << termsOption(refusal->field) << ": " << refusal->reason << '\n';
        return kExitUsage;
    }

    // Standard output carries one thing: the results, or an export written to "-".
    const ExportTarget* onStdout = nullptr;
    for (ExportTarget& target : exports) {
        if (target.path.empty() && app.count(target.option) > 0) {
            err << kProgramName << ": " << target.option << ": the file name is empty\n";
            return kExitUsage;
        }
        if (target.path != "-") continue;
        if (onStdout != nullptr || json) {
            err << kProgramName << ": " << target.option << " -: standard output already carries "
                << (json ? "the JSON results" : std::string(onStdout->option) + " -") << '\n';
            return kExitUsage;
        }
        onStdout = &target;
    }
    const auto isFile = [](const ExportTarget& target) { return !target.path.empty() && target.path != "-"; };
    if (isFile(exports[0]) && isFile(exports[1]) && NameSameFile(exports[0].path, exports[1].path)) {
        err << kProgramName << ": --csv and --svg name the same file\n";
        return kExitUsage;
    }
    if (exact) {
        if (const std::optional<std::string> refusal = sim::ExactRefusal(params, terms)) {
            err << kProgramName << ": --exact: " << *refusal << '\n';
            return kExitUsage;
        }
    }
    const auto failed = [&](const ExportTarget& target, const std::string& reason) {
        err << kProgramName << ": " << target.option << ": cannot write '" << target.path << "': "
            << reason << '\n';
        return kExitFailure;
    };
    // Find an unwritable file before the run, not after it.
    for (ExportTarget& target : exports) {
        if (target.path.empty() || target.path == "-") continue;
        if (std::string reason; !target.file.open(target.path, reason)) return failed(target, reason);
    }

    run.seed = seed;
    SimResults& results = run.results;
    sim::PrepareRun(params, terms, results);
    const bool showProgress = &err == &std::cerr && isatty(STDERR_FILENO) == 1;
    TerminalProgress progress(err);
    sim::ProgressHook hook;
    if (showProgress) {
        hook = [&](std::int32_t i) { progress.show(i, params.simulationCount); };
    }
    const sim::RunStats stats = sim::RunSimulations(params, terms, results, hook, seed);
    progress.clear();
    sim::BuildHistogramReport(params, results);

    run.errors = sim::RunStandardErrors(params, results, stats);
    run.errorsValid = !sim::ExceedsGeneratorPeriod(params, results, stats);
    run.figures = sim::RunOfferFigures(params, stats);
    run.figureErrors = sim::RunOfferFigureErrors(params, run.figures);
    if (!run.errorsValid) {
        // The plan, simulations x rounds, or else the draws a bet switch added to it.
        const std::int64_t planned = std::int64_t{params.simulationCount} * results.rounds;
        const std::string extent =
            planned > static_cast<std::int64_t>(sim::kGeneratorPeriod)
                ? std::to_string(params.simulationCount) + " simulations x " + std::to_string(results.rounds) +
                      " rounds"
                : std::to_string(stats.roundsPlayed) + " draws made";
        err << kProgramName << ": warning: the run can take more draws than the generator's period "
            << "of 2^31 (" << extent << "); later players replay earlier draws, and the standard "
            << "errors are understated\n";
    }
    if (exact) run.exact = sim::ComputeExact(params, terms);
    const sim::ExactResults* exactShown = run.exact ? &*run.exact : nullptr;

    if (!exports[0].path.empty()) exports[0].content = histogramCsv(params, results, exactShown);
    if (!exports[1].path.empty()) exports[1].content = histogramSvg(params, results, exactShown);
    // Every temporary file first, then the targets written in place, and only then are the
    // temporaries renamed: a failure leaves the regular files as they were.
    for (const bool inPlace : {false, true}) {
        for (ExportTarget& target : exports) {
            if (target.path.empty() || target.path == "-" || target.file.inPlace() != inPlace) continue;
            if (std::string reason; !target.file.write(target.content, reason)) return failed(target, reason);
        }
    }
    for (ExportTarget& target : exports) {
        if (target.path.empty() || target.path == "-") continue;
        if (std::string reason; !target.file.publish(reason)) return failed(target, reason);
    }

    if (onStdout != nullptr) {
        out << onStdout->content;
    } else if (json) {
        printJson(out, run);
    } else {
        printText(out, run, textOptions);
    }
    out.flush();
    return out ? kExitOk : kExitFailure;
}

}  // namespace dravolin::cli
