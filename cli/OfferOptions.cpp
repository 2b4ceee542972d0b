#include "cli/OfferOptions.h"
#include "sim/TermsCheck.h"

#include "game/BuiltInGames.h"
#include "text/FieldText.h"

#include <CLI/CLI.hpp>

#include <type_traits>
#include <variant>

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
    bool planned;  // also an option of the planner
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

// In the order the calculator reads its fields: with several bad texts, the first is reported.
const FieldOption kFieldOptions[] = {
    {"--bet", &SimParams::bet, FieldKind::Unsigned, "flat bet of every round ($)", true},
    {"--histogram-gap", &SimParams::histogramGap, FieldKind::Unsigned, "width of each histogram band ($)", false},
    {"--new-bet", &SimParams::newBet, FieldKind::Signed, "bet to switch to ($); 0 or below: off", true},
    {"--on-balance", &SimParams::newBetBalance, FieldKind::Signed, "balance that triggers the switch ($); 0 or below: off", true},
    {"--house-edge", &SimParams::houseEdge, FieldKind::Number, "house edge of the even-money game (%)", true},
    {"--bonus", &SimParams::bonus, FieldKind::Unsigned, "bonus ($)", true},
    {"--deposit", &SimParams::deposit, FieldKind::Unsigned, "deposit ($)", true},
    {"--wr", &SimParams::wagerMultiple, FieldKind::Unsigned, "wagering requirement, times D and/or B", true},
    {"--range-start", &SimParams::rangeStart, FieldKind::Unsigned, "lowest final balance in range ($)", false},
    {"--range-end", &SimParams::rangeEnd, FieldKind::Unsigned, "highest final balance in range ($)", false},
    {"--simulations", &SimParams::simulationCount, FieldKind::Signed, "number of simulated players", true},
    // Terms the calculator has no field for, read as its unsigned fields are.
    {"--contribution", &OfferTerms::contributionPercent, FieldKind::Unsigned,
     "share of each bet that counts toward the WR (%, 1 to 100)", true},
    {"--max-cashout", &OfferTerms::maxCashout, FieldKind::Unsigned, "most cash a player may keep ($); 0: no cap", true},
    {"--max-bet", &OfferTerms::maxBet, FieldKind::Unsigned, "largest bet the offer allows ($); 0: no limit", true},
    {"--cash-bet", &OfferTerms::cashBet, FieldKind::Unsigned,
     "with --parachute: the bet while the player is on cash ($); 0: the bet", true},
    {"--cash-out-at", &OfferTerms::cashOutAt, FieldKind::Unsigned,
     "with --parachute: withdraw the cash once it reaches this ($); 0: never", true},
    {"--cashback", &OfferTerms::cashbackPercent, FieldKind::Unsigned,
     "pay back this whole percent of a player's net loss at the end; 0: none", true},
    {"--cashback-max", &OfferTerms::cashbackMax, FieldKind::Unsigned, "the most cashback a player gets ($); 0: no limit",
     true},
};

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

// Options in the order the calculator shows its fields, for --help.
const char* const kScreenOrder[] = {
    "--deposit", "--bonus", "--sticky", "--house-edge", "--wr", "--wr-deposit", "--wr-bonus",
    "--bet", "--simulations", "--histogram-gap", "--range-start", "--range-end", "--new-bet",
    "--on-balance", "--game", "--contribution", "--max-cashout", "--max-bet", "--parachute", "--cash-bet",
    "--cash-out-at", "--cashback", "--cashback-max",
};

constexpr const char* kParachuteOption = "--parachute";

constexpr const char* kGameOption = "--game";

// The games command takes the house edge alone, for the even game's figures.
bool Takes(Command command, const FieldOption& f) {
    switch (command) {
    case Command::kRun: return true;
    case Command::kPlan: return f.planned;
    case Command::kGames: return std::string_view(f.name) == "--house-edge";
    }
    return false;
}

const FieldOption* FindField(std::string_view name, Command command) {
    for (const FieldOption& f : kFieldOptions) {
        if (name == f.name && Takes(command, f)) return &f;
    }
    return nullptr;
}

// The option a refusal names.
const std::pair<sim::Input, const char*> kRefusedOptions[] = {
    {sim::Input::kBet, "--bet"},
    {sim::Input::kNewBet, "--new-bet"},
    {sim::Input::kContribution, "--contribution"},
    {sim::Input::kGame, "--game"},
    {sim::Input::kParachute, "--parachute"},
    {sim::Input::kCashBet, "--cash-bet"},
    {sim::Input::kCashOutAt, "--cash-out-at"},
    {sim::Input::kCashback, "--cashback"},
};

// The option a refusal names; null for one of the run as a whole.
const char* RefusedOption(sim::Input input) {
    for (const auto& [refused, option] : kRefusedOptions) {
        if (refused == input) return option;
    }
    return nullptr;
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
    return std::visit([&](auto member) { return TextOf(MemberOf(inputs, member)); }, field.target);
}

// Reads a field text into `inputs`; false when the text does not read as the field's kind.
bool ReadField(const FieldOption& field, std::string_view text, RunInputs& inputs) {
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

OfferOptions::OfferOptions(Command command) : m_command(command) {}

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
    for (std::string_view name : kScreenOrder) {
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
        if (name == kGameOption) {
            app.add_option(kGameOption, m_game,
                           "the game the rounds are played on: a built-in game's name (dravolin-cli games lists "
                           "them) or a paytable file, JSON or CSV [even]")
                ->type_name("NAME|FILE");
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
    for (const FieldOption& f : kFieldOptions) {
        const auto text = m_texts.find(&f);
        if (text == m_texts.end()) continue;
        if (!ReadField(f, text->second, inputs)) {
            return std::string(f.name) + ": " + std::string(field_text::FailureMessage(f.kind));
        }
    }
    if (!m_game.empty()) {
        const sim::Checked<sim::Game> game = game::FindGame(m_game);
        if (const auto* refusal = std::get_if<sim::Refusal>(&game)) return std::string(kGameOption) + ": " + refusal->reason;
        inputs.game = std::get<sim::Game>(game);
        if (!sim::IsEven(inputs.game) && Given("--house-edge")) {
            return "--house-edge: the paytable of " + inputs.game.name + " sets the game's return; leave it out";
        }
    }
    // The planner judges the terms on each plan's bets: here only what holds for every bet.
    sim::RunInputs judged = inputs;
    if (m_command == Command::kPlan) {
        judged.params.bet = 0;
        judged.params.newBet = judged.params.newBetBalance = sim::kBetSwitchOff;
    }
    if (const std::optional<sim::Refusal> refusal = sim::CheckTerms(judged)) {
        const char* option = RefusedOption(refusal->input);
        return (option != nullptr ? std::string(option) + ": " : std::string()) + refusal->reason;
    }
    return std::nullopt;
}

bool OfferOptions::Given(const std::string& name) const {
    const FieldOption* field = FindField(name, m_command);
    return field != nullptr && m_texts.contains(field);
}

std::string OptionsFor(const sim::SimParams& params, const sim::OfferTerms& terms, Command command,
                       const std::string& game) {
    const RunInputs defaults;
    const RunInputs given{params, terms};
    std::string options;
    const auto add = [&](const std::string& option) { options += (options.empty() ? "" : " ") + option; };
    for (std::string_view name : kScreenOrder) {
        if (const FieldOption* f = FindField(name, command)) {
            const std::string text = FieldText(*f, given);
            if (text != FieldText(*f, defaults)) add(std::string(f->name) + " " + text);
        }
        for (const CheckOption& c : kCheckOptions) {
            if (name != c.on) continue;
            const bool on = params.*c.target != 0;
            if (on != (defaults.params.*c.target != 0)) add(on ? c.on : c.off);
        }
        if (name == kGameOption && !game.empty()) add(std::string(kGameOption) + " " + game);
        if (name == kParachuteOption && sim::HasCashPhase(terms)) add(kParachuteOption);
    }
    return options;
}

}  // namespace dravolin::cli
