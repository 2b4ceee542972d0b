/*
 * Reads a command's arguments through the option parser and checks what the parser lets through.
 * ParseCommandLine runs the parse, shows help or the version, and then makes three checks in
 * order: leftover arguments, flags given an empty value, and flag values that are no truth value.
 * Flags keeps one setter for each option the parser returns. Apply calls those setters in the
 * order the flags were given. The --exact-memory helpers keep the option as text and turn it into
 * bytes later, so a bad value can get its own message.
 */
#include "cli/CommandLine.h"

#include "cli/Errors.h"
#include "cli/ExitStatus.h"
#include "exact/ExactModel.h"
#include "exact/ExactProgress.h"
#include "text/FieldText.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <ostream>

namespace dravolin::cli {

std::optional<bool> TruthValue(std::string text) {
    // Each byte goes through unsigned char before tolower, and only ASCII letters change: "YES"
    // becomes "yes" and gives true, while "2" matches neither list and gives nullopt.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* yes : {"true", "1", "yes", "on"}) {
        if (text == yes) return true;
    }
    for (const char* no : {"false", "0", "no", "off"}) {
        if (text == no) return false;
    }
    return std::nullopt;
}

void AddExactMemoryOption(CLI::App& app, std::string& text) {
    // The option's text starts as the default, so leaving the option out reads as the default. The
    // shift shows the default in whole MiB.
    text = std::to_string(exact::kDefaultExactMemory >> 20);
    app.add_option("--exact-memory", text, "the most memory an exact answer may hold, in MiB [" + text + "]")
        ->type_name("MIB");
}

std::optional<std::string> ReadExactMemory(const std::string& text, std::uint64_t& bytes) {
    const std::optional<std::uint32_t> mib = field_text::ReadUnsigned(text);
    // Zero is refused here, as is any text that ReadUnsigned does not accept.
    if (!mib || *mib < 1) return "--exact-memory: Please enter a positive number of MiB.";
    // The value is widened to 64 bits before the shift, so 4096 MiB gives 4294967296 bytes and
    // does not wrap around.
    bytes = std::uint64_t{*mib} << 20;
    return std::nullopt;
}

std::optional<std::string> ExactRefusalText(const sim::RunInputs& inputs, std::uint64_t memory) {
    // The rounds check runs first, so its reason wins. Only a memory refusal points the user at
    // --exact-memory.
    if (const std::optional<sim::Refusal> refusal = exact::CheckExactRounds(inputs)) return refusal->reason;
    if (const std::optional<sim::Refusal> refusal = exact::CheckExactMemory(inputs, memory)) {
        return refusal->reason + ", or raise --exact-memory";
    }
    return std::nullopt;
}

void Flags::Add(CLI::App& app, const std::string& name, const std::string& help, std::function<void(bool)> set) {
    // The map is keyed by the Option pointer the parser returns, which is the same pointer Apply
    // later finds in parse_order.
    m_flags[app.add_flag(name, help)] = std::move(set);
}

std::optional<std::string> Flags::Apply(const CLI::App& app) const {
    std::map<const CLI::Option*, std::size_t> seen;
    // parse_order lists an option once for each time it was given. `seen` counts those times so
    // that the nth time is paired with the nth result. A time with no result of its own reads as
    // "true".
    for (const CLI::Option* option : app.parse_order()) {
        const auto flag = m_flags.find(option);
        if (flag == m_flags.end()) continue;
        const std::vector<std::string>& values = option->results();
        const std::size_t occurrence = seen[option]++;
        const std::string value = occurrence < values.size() ? values[occurrence] : "true";
        const std::optional<bool> truth = TruthValue(value);
        if (!truth) {
            // Apply stops at the first bad value, and setters for flags that came before it have
            // already run.
            return option->get_name() + ": expected true, false, 1, 0, yes, no, on or off, got '" + value + "'";
        }
        // Setters run in the order the flags were given, so the last one given for a setting wins.
        flag->second(*truth);
    }
    return std::nullopt;
}

std::optional<std::string> Flags::EmptyValue(const std::vector<std::string>& args) const {
    for (const std::string& arg : args) {
        // Arguments after "--" are never options, so "--sticky=" there is left alone.
        if (arg == "--") break;
        if (arg.size() < 2 || arg.back() != '=') continue;
        for (const auto& [option, set] : m_flags) {
            // A match needs the option's name followed by "=" exactly. Any longer value has
            // already been parsed and was checked by Apply.
            if (arg == option->get_name() + "=") {
                return option->get_name() + ": expected true, false, 1, 0, yes, no, on or off, got ''";
            }
        }
    }
    return std::nullopt;
}

std::optional<std::string> UnexpectedArguments(const CLI::App& app) {
    const std::vector<std::string> extras = app.remaining();
    if (extras.empty()) return std::nullopt;
    std::string list;
    for (const std::string& extra : extras) list += (list.empty() ? "" : " ") + extra;
    // One extra argument gives "was" and two or more give "were"; the extras are joined by single
    // spaces.
    return "The following argument" + std::string(extras.size() == 1 ? " was" : "s were") + " not expected: " + list;
}

std::optional<int> ParseCommandLine(CLI::App& app, std::vector<std::string> rest, const std::vector<std::string>& args,
                                    const Flags& flags, const std::string& command, std::ostream& out,
                                    std::ostream& err, const Environment& environment) {
    const std::string prefix = command.empty() ? "" : command + ": ";
    const auto usage = [&](const std::string& message) {
        PrintError(err, prefix + message);
        err << "Run with " << (command.empty() ? "" : command + " ") << "--help for more information.\n";
        return kExitUsage;
    };
    try {
        // The parser takes the arguments last first.
        std::reverse(rest.begin(), rest.end());
        // Any parse error that is neither a help nor a version request becomes a usage error
        // carrying the parser's own message.
        app.parse(rest);
    } catch (const CLI::CallForHelp& e) {
        app.exit(e, out, err);
        // Help and the version are written to `out`, and the status comes from FinishOutput, so a
        // failed standard output still shows up in the status.
        return FinishOutput(out, err, environment);
    } catch (const CLI::CallForVersion& e) {
        app.exit(e, out, err);
        return FinishOutput(out, err, environment);
    } catch (const CLI::ParseError& e) {
        return usage(e.what());
    }
    std::optional<std::string> problem = UnexpectedArguments(app);
    // EmptyValue reads the raw `args`, because the parser takes "--sticky=" as a bare flag and
    // would set it to true. The flags are applied only if both earlier checks pass.
    if (!problem) problem = flags.EmptyValue(args);
    if (!problem) problem = flags.Apply(app);
    if (problem) return usage(*problem);
    return std::nullopt;
}

}  // namespace dravolin::cli
