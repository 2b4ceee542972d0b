#include "cli/CliSupport.h"

#include "output/Csv.h"

#include <signal.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <ostream>

namespace dravolin::cli {
namespace {

// The length of the UTF-8 sequence that starts `text`, or 0 when it is not one; C1 controls,
// which a terminal obeys, count as not one.
std::size_t Utf8Length(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    std::uint32_t point = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        point = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        point = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        point = lead & 0x07u;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0u) != 0x80u) return 0;
        point = point << 6 | (byte(i) & 0x3Fu);
    }
    const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < least[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return 0;
    if (point >= 0x80 && point <= 0x9F) return 0;
    return length;
}

std::string Hex(unsigned char c) {
    const char* digits = "0123456789abcdef";
    return std::string("\\x") + digits[c >> 4] + digits[c & 0xF];
}

std::optional<bool> TruthValue(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* yes : {"true", "1", "yes", "on"}) {
        if (text == yes) return true;
    }
    for (const char* no : {"false", "0", "no", "off"}) {
        if (text == no) return false;
    }
    return std::nullopt;
}

void WriteDouble(std::ostream& out, double value) { out << (std::isfinite(value) ? output::ShortestText(value) : "null"); }

void RecordStop(int signal) { g_stopSignal.store(signal); }

// The handlers a SignalCatcher replaced; one lives at a time.
struct sigaction g_previous[2];
constexpr int kCaught[2] = {SIGINT, SIGTERM};

}  // namespace

std::atomic<int> g_stopSignal{0};

std::string Escaped(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
            ++i;
        } else if (c == '\n') {
            out += "\\n";
            ++i;
        } else if (c == '\r') {
            out += "\\r";
            ++i;
        } else if (c == '\t') {
            out += "\\t";
            ++i;
        } else if (const std::size_t length = c >= 0x80 ? Utf8Length(text.substr(i)) : 0; length > 0) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            out += Hex(c);
            ++i;
        }
    }
    return out;
}

void PrintError(std::ostream& err, std::string_view message) {
    err << kProgramName << ": " << Escaped(message) << '\n';
}

void Flags::Add(CLI::App& app, const std::string& name, const std::string& help, std::function<void(bool)> set) {
    m_flags[app.add_flag(name, help)] = std::move(set);
}

std::optional<std::string> Flags::Apply(const CLI::App& app) const {
    std::map<const CLI::Option*, std::size_t> seen;
    for (const CLI::Option* option : app.parse_order()) {
        const auto flag = m_flags.find(option);
        if (flag == m_flags.end()) continue;
        const std::vector<std::string>& values = option->results();
        const std::size_t occurrence = seen[option]++;
        const std::string value = occurrence < values.size() ? values[occurrence] : "true";
        const std::optional<bool> truth = TruthValue(value);
        if (!truth) {
            return option->get_name() + ": expected true, false, 1, 0, yes, no, on or off, got '" + value + "'";
        }
        flag->second(*truth);
    }
    return std::nullopt;
}

std::optional<std::string> Flags::EmptyValue(const std::vector<std::string>& args) const {
    for (const std::string& arg : args) {
        if (arg == "--") break;
        if (arg.size() < 2 || arg.back() != '=') continue;
        for (const auto& [option, set] : m_flags) {
            if (arg == option->get_name() + "=") {
                return option->get_name() + ": expected true, false, 1, 0, yes, no, on or off, got ''";
            }
        }
    }
    return std::nullopt;
}

std::optional<int> ParseCommandLine(CLI::App& app, std::vector<std::string> rest, const std::vector<std::string>& args,
                                    const Flags& flags, const std::string& command, std::ostream& out,
                                    std::ostream& err, const Environment& environment) {
    const std::string prefix = command.empty() ? "" : command + ": ";
    const auto usage = [&](const std::string& message) {
        PrintError(err, prefix + message);
        err << "Run with " << (command.empty() ? "" : command + " ") << "--help for more information.\n";
        return 2;
    };
    try {
        // The parser takes the arguments last first.
        std::reverse(rest.begin(), rest.end());
        app.parse(rest);
    } catch (const CLI::CallForHelp& e) {
        app.exit(e, out, err);
        return FinishOutput(out, err, environment);
    } catch (const CLI::CallForVersion& e) {
        app.exit(e, out, err);
        return FinishOutput(out, err, environment);
    } catch (const CLI::ParseError& e) {
        return usage(e.what());
    }
    std::optional<std::string> problem = UnexpectedArguments(app);
    if (!problem) problem = flags.EmptyValue(args);
    if (!problem) problem = flags.Apply(app);
    if (problem) return usage(*problem);
    return std::nullopt;
}

std::optional<std::string> UnexpectedArguments(const CLI::App& app) {
    const std::vector<std::string> extras = app.remaining();
    if (extras.empty()) return std::nullopt;
    std::string list;
    for (const std::string& extra : extras) list += (list.empty() ? "" : " ") + extra;
    return "The following argument" + std::string(extras.size() == 1 ? " was" : "s were") + " not expected: " + list;
}

// nlohmann's own dump does not always find the shortest digits of a double.
void WriteJson(std::ostream& out, const nlohmann::ordered_json& value) {
    switch (value.type()) {
    case nlohmann::json::value_t::object: {
        out << '{';
        const char* separator = "";
        for (const auto& [key, member] : value.items()) {
            out << separator << nlohmann::json(key).dump() << ':';
            WriteJson(out, member);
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
            WriteJson(out, element);
            separator = ",";
        }
        out << ']';
        break;
    }
    case nlohmann::json::value_t::number_float: WriteDouble(out, value.get<double>()); break;
    default: out << value.dump(); break;
    }
}

std::optional<int> CheckExports(const std::vector<ExportTarget*>& targets, const CLI::App& app, const char* stdoutTaken,
                                std::ostream& err) {
    const ExportTarget* onStdout = nullptr;
    for (ExportTarget* target : targets) {
        if (target->path.empty() && app.count(target->option) > 0) {
            PrintError(err, std::string(target->option) + ": the file name is empty");
            return 2;
        }
        if (target->path != "-") continue;
        if (onStdout != nullptr || stdoutTaken != nullptr) {
            PrintError(err, std::string(target->option) + " -: standard output already carries " +
                                (stdoutTaken != nullptr ? std::string(stdoutTaken) : std::string(onStdout->option) + " -"));
            return 2;
        }
        onStdout = target;
    }
    for (std::size_t i = 0; i < targets.size(); ++i) {
        for (std::size_t j = i + 1; j < targets.size(); ++j) {
            if (targets[i]->ToFile() && targets[j]->ToFile() && NameSameFile(targets[i]->path, targets[j]->path)) {
                PrintError(err, std::string(targets[i]->option) + " and " + targets[j]->option + " name the same file");
                return 2;
            }
        }
    }
    return std::nullopt;
}

std::optional<int> OpenExports(const std::vector<ExportTarget*>& targets, std::ostream& err) {
    // Find an unwritable file before the work, not after it.
    for (ExportTarget* target : targets) {
        if (!target->ToFile()) continue;
        if (std::string reason; !target->file.open(target->path, reason)) {
            PrintError(err, std::string(target->option) + ": cannot write '" + target->path + "': " + reason);
            return 1;
        }
    }
    return std::nullopt;
}

std::optional<int> WriteExports(const std::vector<ExportTarget*>& targets, std::ostream& err) {
    const auto failed = [&](const ExportTarget& target, const std::string& reason) {
        PrintError(err, std::string(target.option) + ": cannot write '" + target.path + "': " + reason);
        return 1;
    };
    // Every temporary file first, then the targets written in place, and only then are the
    // temporaries renamed: a failure leaves the regular files as they were.
    for (const bool inPlace : {false, true}) {
        for (ExportTarget* target : targets) {
            if (!target->ToFile() || target->file.inPlace() != inPlace) continue;
            if (std::string reason; !target->file.write(target->content, reason)) return failed(*target, reason);
        }
    }
    for (ExportTarget* target : targets) {
        if (!target->ToFile()) continue;
        if (std::string reason; !target->file.publish(reason)) return failed(*target, reason);
    }
    return std::nullopt;
}

int FinishOutput(std::ostream& out, std::ostream& err, const Environment& environment) {
    out.flush();
    if (out) return 0;
    const std::string reason = environment.outputError ? environment.outputError() : "";
    PrintError(err, "standard output: " + (reason.empty() ? std::string("write error") : reason));
    return 1;
}

SignalCatcher::SignalCatcher(bool active) : m_active(active) {
    if (!m_active) return;
    g_stopSignal = 0;
    struct sigaction action {};
    action.sa_handler = &RecordStop;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < 2; ++i) sigaction(kCaught[i], &action, &g_previous[i]);
}

SignalCatcher::~SignalCatcher() {
    if (!m_active) return;
    for (int i = 0; i < 2; ++i) sigaction(kCaught[i], &g_previous[i], nullptr);
}

int StoppedStatus(int signal) { return 128 + signal; }

TerminalProgress::TerminalProgress(std::ostream& err, bool shown, std::chrono::milliseconds after)
    : m_err(err), m_enabled(shown), m_after(after), m_start(std::chrono::steady_clock::now()) {}

TerminalProgress::~TerminalProgress() { Clear(); }

void TerminalProgress::Show(const std::function<std::string()>& line) {
    if (!m_enabled) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - m_start < m_after) return;
    if (m_shown && now - m_last < std::chrono::milliseconds(50)) return;
    m_last = now;
    m_shown = true;
    m_err << '\r' << line() << "\x1b[K" << std::flush;
}

void TerminalProgress::Clear() {
    if (m_shown) m_err << "\r\x1b[K" << std::flush;
    m_shown = false;
}

std::chrono::steady_clock::duration TerminalProgress::Elapsed() const {
    return std::chrono::steady_clock::now() - m_start;
}

std::string Duration(std::chrono::steady_clock::duration d) {
    const double seconds = std::chrono::duration<double>(d).count();
    if (seconds < 60) {
        const auto tenths = static_cast<long long>(seconds * 10 + 0.5);
        return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " s";
    }
    const auto whole = static_cast<long long>(seconds + 0.5);
    const std::string s = std::to_string(whole % 60);
    return std::to_string(whole / 60) + " min " + (s.size() < 2 ? "0" : "") + s + " s";
}

}  // namespace dravolin::cli
