#include "cli/OfferOptions.h"

#include "cli/GameLoading.h"
#include "cli/Signals.h"
#include "game/BuiltInGames.h"
#include "plan/BetPlanner.h"
#include "sim/TermsCheck.h"
#include "sim/TermsTable.h"
#include "slot/SlotText.h"
#include "text/FieldText.h"
#include "text/MoneyText.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace dravolin::cli {

using field_text::FieldKind;
using sim::OfferTerms;
using sim::SimParams;

// A field option stores into one member of SimParams, or of the offer's terms.
using FieldTarget = std::variant<std::uint32_t SimParams::*, std::int32_t SimParams::*, double SimParams::*,
                                 std::uint32_t OfferTerms::*>;

struct FieldOption {
    const char* name;
    FieldTarget target;
    FieldKind kind;
    const char* help;
    bool planned;        // also an option of the planner
    bool cents = false;  // dollars to two decimals, kept in cents
};

namespace {

constexpr const char* kTermsGroup = "Offer terms";

template <class Record, class Value>
Value& MemberOf(RunInputs& inputs, Value Record::*member) {
    if constexpr (std::is_same_v<Record, OfferTerms>) {
        return inputs.terms.*member;
    } else {
        return inputs.params.*member;
    }
}

// The calculator's fields, in the order it reads them: with several bad texts, the first is
// reported; the terms after them, read as its unsigned fields are.
const std::vector<FieldOption>& FieldOptions() {
    static const std::vector<FieldOption> options = [] {
        std::vector<FieldOption> all = {
            {"--bet", &SimParams::bet, FieldKind::Unsigned, "flat bet of every round ($)", true},
            {"--histogram-gap", &SimParams::histogramGap, FieldKind::Unsigned, "width of each histogram band ($)",
             false},
            {"--new-bet", &SimParams::newBet, FieldKind::Signed, "bet to switch to ($); 0 or below: off", true},
            {"--on-balance", &SimParams::newBetBalance, FieldKind::Signed,
             "balance that triggers the switch ($); 0 or below: off", true},
            {"--house-edge", &SimParams::houseEdge, FieldKind::Number, "house edge of the even-money game (%)", true},
            {"--bonus", &SimParams::bonus, FieldKind::Unsigned, "bonus ($)", true},
            {"--deposit", &SimParams::deposit, FieldKind::Unsigned, "deposit ($)", true},
            {"--wr", &SimParams::wagerMultiple, FieldKind::Unsigned, "wagering requirement, times D and/or B", true},
            {"--range-start", &SimParams::rangeStart, FieldKind::Unsigned, "lowest final balance in range ($)", false},
            {"--range-end", &SimParams::rangeEnd, FieldKind::Unsigned, "highest final balance in range ($)", false},
            {"--simulations", &SimParams::simulationCount, FieldKind::Signed, "number of simulated players", true},
        };
        // The planner's plans take no free spins: their winnings' wagering is not planned.
        for (const sim::Term& term : sim::kTerms) {
            const bool spins = term.member == &OfferTerms::freeSpins || term.member == &OfferTerms::spinStakeCents;
            all.push_back({term.option, term.member, FieldKind::Unsigned, term.help, !spins, term.cents});
        }
        return all;
    }();
    return options;
}

struct CheckOption {
    const char* on;
    const char* off;
    sim::CheckState SimParams::*target;
    const char* onHelp;
    const char* offHelp;
};

const CheckOption kCheckOptions[] = {
    {"--wr-deposit", "--no-wr-deposit", &SimParams::wagerOnDeposit, "the WR applies to the deposit (default)",
     "the WR does not apply to the deposit"},
    {"--wr-bonus", "--no-wr-bonus", &SimParams::wagerOnBonus, "the WR applies to the bonus (default)",
     "the WR does not apply to the bonus"},
    {"--sticky", "--no-sticky", &SimParams::stickyBonus, "the bonus is sticky: it cannot be cashed out",
     "the bonus is cashable (default)"},
};

constexpr const char* kParachuteOption = "--parachute";

constexpr const char* kGameOption = "--game";

// The free spins' game follows their stake.
constexpr const char* kSpinGameOption = "--spin-game";
constexpr const char* kSpinStakeOption = "--spin-stake";
constexpr const char* kFreeSpinsOption = "--free-spins";

// Options in the order the calculator shows its fields, for --help: the game, then the terms, the
// bonus mode before those of its cash phase.
const std::vector<std::string_view>& ScreenOrder() {
    static const std::vector<std::string_view> order = [] {
        std::vector<std::string_view> all = {
            "--deposit",     "--bonus",     "--sticky",  "--house-edge",  "--wr",
            "--wr-deposit",  "--wr-bonus",  "--bet",     "--simulations", "--histogram-gap",
            "--range-start", "--range-end", "--new-bet", "--on-balance",  kGameOption,
        };
        bool mode = false;
        for (const sim::Term& term : sim::kTerms) {
            if (term.cashPhase && !mode) {
                all.push_back(kParachuteOption);
                mode = true;
            }
            all.push_back(term.option);
            if (std::string_view(term.option) == kSpinStakeOption) all.push_back(kSpinGameOption);
        }
        return all;
    }();
    return order;
}

// The games command takes the house edge alone, for the even game's figures.
bool Takes(Command command, const FieldOption& f) {
    switch (command) {
    case Command::kRun:
    case Command::kCompare: return true;
    case Command::kPlan: return f.planned;
    case Command::kGames: return std::string_view(f.name) == "--house-edge";
    }
    return false;
}

const FieldOption* FindField(std::string_view name, Command command) {
    for (const FieldOption& f : FieldOptions()) {
        if (name == f.name && Takes(command, f)) return &f;
    }
    return nullptr;
}

// The option a refusal names; null for one of the run as a whole.
const char* RefusedOption(sim::Input input) {
    if (const sim::Term* term = sim::TermRefusedAs(input)) return term->option;
    switch (input) {
    case sim::Input::kBet: return "--bet";
    case sim::Input::kNewBet: return "--new-bet";
    case sim::Input::kGame: return kGameOption;
    case sim::Input::kParachute: return kParachuteOption;
    case sim::Input::kBonus: return "--bonus";
    case sim::Input::kSpinGame: return kSpinGameOption;
    default: return nullptr;
    }
}

template <class Value>
std::string TextOf(Value value) {
    if constexpr (std::is_same_v<Value, double>) {
        return field_text::WriteNumber(value);
    } else if constexpr (std::is_same_v<Value, std::int32_t>) {
        return field_text::WriteSigned(value);
    } else {
        return field_text::WriteUnsigned(value);
    }
}

// The field's text for `inputs`.
std::string FieldText(const FieldOption& field, RunInputs inputs) {
    if (field.cents) return field_text::WriteCents(inputs.terms.*std::get<std::uint32_t OfferTerms::*>(field.target));
    return std::visit([&](auto member) { return TextOf(MemberOf(inputs, member)); }, field.target);
}

std::string FailureOf(const FieldOption& field) {
    return std::string(field.cents ? field_text::kCentsFailureMessage : field_text::FailureMessage(field.kind));
}

// Reads a field text into `inputs`; false when the text does not read as the field's kind.
bool ReadField(const FieldOption& field, std::string_view text, RunInputs& inputs) {
    if (field.cents) {
        const std::optional<std::uint32_t> cents = field_text::ReadCents(text);
        if (cents) inputs.terms.*std::get<std::uint32_t OfferTerms::*>(field.target) = *cents;
        return cents.has_value();
    }
    return std::visit(
        [&](auto member) {
            using Value = std::remove_reference_t<decltype(MemberOf(inputs, member))>;
            std::optional<Value> value;
            if constexpr (std::is_same_v<Value, double>) {
                value = field_text::ReadNumber(text);
            } else if constexpr (std::is_same_v<Value, std::int32_t>) {
                value = field_text::ReadSigned(text);
            } else {
                value = field_text::ReadUnsigned(text);
            }
            if (value) MemberOf(inputs, member) = *value;
            return value.has_value();
        },
        field.target);
}

}  // namespace

OfferOptions::OfferOptions(Command command, std::ostream& err, const Environment& environment)
    : m_command(command), m_err(err), m_environment(environment) {}

std::vector<std::string> OfferOptions::Split(const std::vector<std::string>& args) {
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--") {
            rest.insert(rest.end(), args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
            break;
        }
        const std::size_t eq = arg.find('=');
        const FieldOption* field = FindField(std::string_view(arg).substr(0, eq), m_command);
        if (field != nullptr && eq != std::string::npos) {
            m_texts[field] = arg.substr(eq + 1);
        } else if (field != nullptr && i + 1 < args.size()) {
            m_texts[field] = args[++i];
        } else {
            rest.push_back(arg);  // a field option without a value is the parser's to report
        }
    }
    return rest;
}

void OfferOptions::AddTo(CLI::App& app, Flags& flags, RunInputs& inputs) {
    const RunInputs defaults;
    for (std::string_view name : ScreenOrder()) {
        if (const FieldOption* f = FindField(name, m_command)) {
            CLI::Option* option = app.add_option(f->name)
                                      ->description(std::string(f->help) + " [" + FieldText(*f, defaults) + "]")
                                      ->type_name("TEXT");
            if (std::holds_alternative<std::uint32_t OfferTerms::*>(f->target)) option->group(kTermsGroup);
        }
        if (m_command == Command::kGames) continue;
        if (name == kParachuteOption) {
            sim::BonusMode& mode = inputs.terms.bonusMode;
            flags.Add(app, kParachuteOption,
                      "the bonus is non-sticky: the deposit is played first and may be withdrawn; the bonus comes "
                      "when the cash is gone",
                      [&mode](bool on) { mode = on ? sim::BonusMode::kParachute : sim::BonusMode::kCashable; });
        }
        if (name == kSpinGameOption && (m_command == Command::kRun || m_command == Command::kCompare)) {
            m_spinGameOption = app.add_option(kSpinGameOption, m_spinGame,
                                              "with --free-spins: the game the spins are played on, as --game "
                                              "takes it [the --game]")
                                   ->type_name("NAME|FILE")
                                   ->group(kTermsGroup);
        }
        if (name == kGameOption) {
            m_gameOption =
                app.add_option(kGameOption, m_game,
                               "the game the rounds are played on: a built-in game's name (dravolin-cli games lists "
                               "them), a slot such as slot:return=96.5,sd=8,hit=25,max=5000, or a game file, JSON or "
                               "CSV [even]")
                    ->type_name("NAME|SLOT|FILE");
        }
        for (const CheckOption& c : kCheckOptions) {
            if (name != c.on) continue;
            sim::CheckState& state = inputs.params.*c.target;
            flags.Add(app, c.on, c.onHelp, [&state](bool on) { state = on ? 1 : 0; });
            flags.Add(app, c.off, c.offHelp, [&state](bool off) { state = off ? 0 : 1; });
        }
    }
}

std::optional<std::string> OfferOptions::Read(RunInputs& inputs) const {
    for (const FieldOption& f : FieldOptions()) {
        const auto text = m_texts.find(&f);
        if (text == m_texts.end()) continue;
        if (!ReadField(f, text->second, inputs)) {
            return std::string(f.name) + ": " + FailureOf(f);
        }
    }
    if (m_game.empty() && m_gameOption != nullptr && m_gameOption->count() > 0) {
        return std::string(kGameOption) + ": give a built-in game's name, a slot or a game file";
    }
    if (m_game.empty() && m_fileGame) {
        inputs.game = *m_fileGame;
        if (!sim::IsEven(inputs.game) && Given("--house-edge")) {
            return "--house-edge: the paytable of " + inputs.game.name + " sets the game's return; leave it out";
        }
    }
    if (!m_game.empty()) {
        const sim::Checked<sim::Game> game = LoadGame(m_game);
        if (const auto* refusal = std::get_if<sim::Refusal>(&game))
            return std::string(kGameOption) + ": " + refusal->reason;
        inputs.game = std::get<sim::Game>(game);
        if (!sim::IsEven(inputs.game) && Given("--house-edge")) {
            return "--house-edge: the paytable of " + inputs.game.name + " sets the game's return; leave it out";
        }
    }
    if (const std::optional<std::string> error = ReadSpins(inputs)) return error;
    // A cash phase's terms say nothing of a bonus without one.
    for (const sim::Term& term : sim::kTerms) {
        if (term.cashPhase && !sim::HasCashPhase(inputs.terms) && Given(term.option)) {
            return std::string(term.option) + ": give " + kParachuteOption +
                   " too: cash bets and lines are a parachute bonus's";
        }
    }
    // The planner judges the terms on each plan's bets: here only what holds for every bet.
    const std::optional<sim::Refusal> refusal =
        m_command == Command::kPlan || m_planned ? plan::CheckPlannedOffer(inputs) : sim::CheckTerms(inputs);
    if (refusal) {
        const char* option = RefusedOption(refusal->input);
        return (option != nullptr ? std::string(option) + ": " : std::string()) + refusal->reason;
    }
    return std::nullopt;
}

std::optional<std::string> OfferOptions::ReadSpins(RunInputs& inputs) const {
    const bool spinGameGiven = m_spinGameOption != nullptr && m_spinGameOption->count() > 0;
    if (!sim::HasFreeSpins(inputs.terms)) {
        if (Given(kSpinStakeOption)) return std::string(kSpinStakeOption) + ": give " + kFreeSpinsOption + " too";
        if (spinGameGiven) return std::string(kSpinGameOption) + ": give " + kFreeSpinsOption + " too";
        return std::nullopt;
    }
    if (Given("--bonus")) return std::string("--bonus: ") + sim::kFreeSpinsBonusReason;
    // The winnings are the bonus: the calculator's own is not given.
    inputs.params.bonus = 0;
    if (spinGameGiven && m_spinGame.empty()) {
        return std::string(kSpinGameOption) + ": give a built-in game's name or a paytable file";
    }
    if (!m_spinGame.empty()) {
        const sim::Checked<sim::Game> game = game::FindGame(m_spinGame);
        if (const auto* refusal = std::get_if<sim::Refusal>(&game)) {
            return std::string(kSpinGameOption) + ": " + refusal->reason;
        }
        inputs.spinGame = std::get<sim::Game>(game);
    }
    return std::nullopt;
}

bool OfferOptions::NamesGameFile(const std::string& text) {
    if (text.empty() || slot::IsSlotText(text)) return false;
    const std::vector<sim::Game>& games = game::BuiltInGames();
    return std::none_of(games.begin(), games.end(), [&](const sim::Game& g) { return g.name == text; });
}

sim::Checked<sim::Game> OfferOptions::LoadGame(const std::string& nameOrPath) const {
    return cli::LoadGame(nameOrPath, m_err, m_environment);
}

sim::Checked<std::vector<sim::Game>> OfferOptions::LoadGames(const std::vector<std::string>& names) const {
    // One catcher over every game, the solves' own inside it.
    const SignalCatcher catcher(m_environment.catchSignals);
    std::vector<sim::Game> games;
    for (const std::string& name : names) {
        sim::Checked<sim::Game> game = LoadGame(name);
        if (auto* refusal = std::get_if<sim::Refusal>(&game)) return std::move(*refusal);
        games.push_back(std::move(std::get<sim::Game>(game)));
    }
    return games;
}

const std::vector<OfferOptions::KeyedOption>& OfferOptions::OfferKeys() {
    static const std::vector<KeyedOption> keys = [] {
        std::vector<KeyedOption> all;
        const auto add = [&](const std::string& option, game::OfferValueKind kind) {
            all.push_back({option, {game::OfferKeyOf(option), kind}});
        };
        for (std::string_view name : ScreenOrder()) {
            if (FindField(name, Command::kRun) != nullptr) add(std::string(name), game::OfferValueKind::kText);
            if (name == kParachuteOption) add(kParachuteOption, game::OfferValueKind::kFlag);
            if (name == kGameOption) add(kGameOption, game::OfferValueKind::kGame);
            if (name == kSpinGameOption) add(kSpinGameOption, game::OfferValueKind::kText);
            for (const CheckOption& c : kCheckOptions) {
                if (name == c.on) add(c.on, game::OfferValueKind::kFlag);
            }
        }
        return all;
    }();
    return keys;
}

bool OfferOptions::IsDefaultText(const std::string& option, const std::string& text) {
    const FieldOption* field = FindField(option, Command::kRun);
    RunInputs read;
    return field != nullptr && ReadField(*field, text, read) &&
           FieldText(*field, read) == FieldText(*field, RunInputs{});
}

bool OfferOptions::Takes(const std::string& option) const {
    if (FindField(option, Command::kRun) != nullptr) return FindField(option, m_command) != nullptr;
    if (option == kSpinGameOption) return m_command == Command::kRun || m_command == Command::kCompare;
    return m_command != Command::kGames;
}

std::vector<game::OfferValue> OfferOptions::Values(const RunInputs& inputs,
                                                   std::variant<std::string, sim::Game> game) const {
    std::vector<game::OfferValue> values;
    for (const KeyedOption& keyed : OfferKeys()) {
        const std::string& name = keyed.option;
        if (name == kGameOption) {
            values.push_back({keyed.key.key, std::move(game)});
        } else if (name == kParachuteOption) {
            values.push_back({keyed.key.key, std::string(sim::HasCashPhase(inputs.terms) ? "true" : "false")});
        } else if (name == kSpinGameOption) {
            // Left out, the spins are played on the game.
            if (!m_spinGame.empty()) values.push_back({keyed.key.key, m_spinGame});
        } else if (const FieldOption* f = FindField(name, Command::kRun)) {
            if (name == "--house-edge" && !sim::IsEven(inputs.game)) continue;
            // The spins' winnings are the bonus: one given beside them is refused.
            if (name == "--bonus" && sim::HasFreeSpins(inputs.terms)) continue;
            const auto text = m_texts.find(f);
            values.push_back({keyed.key.key, text != m_texts.end() ? text->second : FieldText(*f, inputs)});
        } else {
            for (const CheckOption& c : kCheckOptions) {
                if (name == c.on)
                    values.push_back({keyed.key.key, std::string(inputs.params.*c.target != 0 ? "true" : "false")});
            }
        }
    }
    return values;
}

bool OfferOptions::Given(const std::string& name) const {
    const FieldOption* field = FindField(name, m_command);
    return field != nullptr && m_texts.contains(field);
}

std::string ShellWord(const std::string& text) {
    const bool plain = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               std::string_view("_./:=,+%@-").find(c) != std::string_view::npos;
    });
    if (plain) return text;
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string OptionsFor(const sim::SimParams& params, const sim::OfferTerms& terms, Command command,
                       const std::string& game, bool gameIsEven) {
    const RunInputs defaults;
    const RunInputs given{params, terms};
    std::string options;
    const auto add = [&](const std::string& option) { options += (options.empty() ? "" : " ") + option; };
    for (std::string_view name : ScreenOrder()) {
        // Free spins' winnings are the bonus, which is then never given.
        if (name == "--bonus" && sim::HasFreeSpins(terms)) continue;
        if (const FieldOption* f = FindField(name, command); f != nullptr && (gameIsEven || name != "--house-edge")) {
            const std::string text = FieldText(*f, given);
            if (text != FieldText(*f, defaults)) add(std::string(f->name) + " " + ShellWord(text));
        }
        for (const CheckOption& c : kCheckOptions) {
            if (name != c.on) continue;
            const bool on = params.*c.target != 0;
            if (on != (defaults.params.*c.target != 0)) add(on ? c.on : c.off);
        }
        if (name == kGameOption && !game.empty()) add(std::string(kGameOption) + " " + ShellWord(game));
        if (name == kParachuteOption && sim::HasCashPhase(terms)) add(kParachuteOption);
    }
    return options;
}

}  // namespace dravolin::cli
