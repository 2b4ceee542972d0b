#pragma once

// Reading a command's arguments with the option parser: flags with optional truth values,
// and the usage errors it finds.

#include "cli/Environment.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace dravolin::sim {
struct RunInputs;
}  // namespace dravolin::sim

namespace dravolin::cli {

// Flags that take an optional value: --sticky, --sticky=false, --json=0, case-insensitive
// true/false, 1/0, yes/no, on/off. Of the same setting given twice, the later one wins.
class Flags {
public:
    // `set` receives the flag's value: true for the bare flag.
    void Add(CLI::App& app, const std::string& name, const std::string& help, std::function<void(bool)> set);
    // Applies every flag given, in the order given; the error for a value that is no truth value.
    std::optional<std::string> Apply(const CLI::App& app) const;
    // The error for a flag given an empty value, "--sticky=", which the parser takes as bare.
    std::optional<std::string> EmptyValue(const std::vector<std::string>& args) const;

private:
    std::map<const CLI::Option*, std::function<void(bool)>> m_flags;
};

// A flag's value as the flags take it: true, false, 1, 0, yes, no, on or off, in any case.
std::optional<bool> TruthValue(std::string text);

// --exact-memory MIB, the most an exact answer may hold: the option, with its text in `text`,
// and that text read into bytes. The error, or nullopt.
void AddExactMemoryOption(CLI::App& app, std::string& text);
std::optional<std::string> ReadExactMemory(const std::string& text, std::uint64_t& bytes);

// Why the exact answer of `inputs` is refused, as the command line says it: a walk past `memory`
// bytes names --exact-memory. Nullopt: it is not refused.
std::optional<std::string> ExactRefusalText(const sim::RunInputs& inputs, std::uint64_t memory);

// Arguments left over after parsing, as the usage error lists them, in the order given.
std::optional<std::string> UnexpectedArguments(const CLI::App& app);

// Parses `rest`, the arguments the parser is to read of the command's `args`, into `app`, and
// applies `flags`. The exit status to stop with, once help or the version has been shown or a
// usage error printed, or nullopt to go on. `command` names a subcommand in its messages
// ("plan"), or is empty.
std::optional<int> ParseCommandLine(CLI::App& app, std::vector<std::string> rest, const std::vector<std::string>& args,
                                    const Flags& flags, const std::string& command, std::ostream& out,
                                    std::ostream& err, const Environment& environment);

}  // namespace dravolin::cli
