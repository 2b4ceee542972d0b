#pragma once

// What both commands of dravolin-cli are made of: how they report errors, read flags, write
// JSON and files, show progress and stop on a signal.

#include "cli/OutputFile.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dravolin::cli {

inline constexpr const char* kProgramName = "dravolin-cli";

// How run() meets the world beyond its two streams.
struct Environment {
    // Show progress on the error stream, rewritten in place: it is a terminal.
    bool terminal = false;
    // Stop cleanly on SIGINT and SIGTERM, leaving no file half-written.
    bool catchSignals = false;
    // Why the output stream failed, in the system's words; empty when unknown.
    std::function<std::string()> outputError;
};

// `text` with control characters and bytes that are not UTF-8 shown as escapes (\n, \x1b),
// so that a message stays one line and cannot steer the terminal.
std::string Escaped(std::string_view text);

// "dravolin-cli: <message>" on one line.
void PrintError(std::ostream& err, std::string_view message);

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

// Arguments left over after parsing, as the usage error lists them, in the order given.
std::optional<std::string> UnexpectedArguments(const CLI::App& app);

// Parses `rest`, the arguments the parser is to read of the command's `args`, into `app`, and
// applies `flags`. The exit status to stop with, once help or the version has been shown or a
// usage error printed, or nullopt to go on. `command` names a subcommand in its messages
// ("plan"), or is empty.
std::optional<int> ParseCommandLine(CLI::App& app, std::vector<std::string> rest, const std::vector<std::string>& args,
                                    const Flags& flags, const std::string& command, std::ostream& out,
                                    std::ostream& err, const Environment& environment);

// Writes JSON with every double in its shortest text that reads back to it; not-finite
// doubles as null.
void WriteJson(std::ostream& out, const nlohmann::ordered_json& value);

// An export option and where its text goes: a file, or standard output for "-".
struct ExportTarget {
    const char* option;
    std::string path;
    OutputFile file;
    std::string content;

    bool ToFile() const { return !path.empty() && path != "-"; }
};

// Checks the export targets before any work: names given, at most one on standard output
// (and none when `stdoutTaken` names what already is), no two naming one file. Returns the exit
// status to stop with, after printing why, or nullopt.
std::optional<int> CheckExports(const std::vector<ExportTarget*>& targets, const CLI::App& app,
                                const char* stdoutTaken, std::ostream& err);

// Makes sure, creating nothing, that each export file can be written; as above.
std::optional<int> OpenExports(const std::vector<ExportTarget*>& targets, std::ostream& err);

// Writes every export to its file, all or none as far as the system allows; the exit status
// to stop with, after printing why, or nullopt.
std::optional<int> WriteExports(const std::vector<ExportTarget*>& targets, std::ostream& err);

// Flushes `out`; exit status 1 with the system's reason when standard output failed.
int FinishOutput(std::ostream& out, std::ostream& err, const Environment& environment);

// Set by SIGINT or SIGTERM while a SignalCatcher lives: the signal's number.
extern std::atomic<int> g_stopSignal;

// Catches SIGINT and SIGTERM for its lifetime, so long work can stop where it is safe to;
// the handlers before it come back when it ends.
class SignalCatcher {
public:
    explicit SignalCatcher(bool active);
    ~SignalCatcher();
    SignalCatcher(const SignalCatcher&) = delete;
    SignalCatcher& operator=(const SignalCatcher&) = delete;

private:
    bool m_active;
};

// Thrown from a progress callback when a signal asks the work to stop.
struct Stopped {
    int signal;
};

// The status of a process a signal stopped: 128 + its number.
int StoppedStatus(int signal);

// One line of progress on a terminal, rewritten in place at most every 50 ms, and only after
// the work has run for `after`.
class TerminalProgress {
public:
    TerminalProgress(std::ostream& err, bool shown, std::chrono::milliseconds after = {});
    ~TerminalProgress();

    void Show(const std::function<std::string()>& line);
    void Clear();
    std::chrono::steady_clock::duration Elapsed() const;

private:
    std::ostream& m_err;
    bool m_enabled;
    std::chrono::milliseconds m_after;
    std::chrono::steady_clock::time_point m_start;
    std::chrono::steady_clock::time_point m_last{};
    bool m_shown = false;
};

// "2.3 s" or "4 min 05 s".
std::string Duration(std::chrono::steady_clock::duration d);

}  // namespace dravolin::cli
