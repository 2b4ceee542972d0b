#include "cli/Exports.h"

#include "cli/Errors.h"
#include "cli/ExitStatus.h"

#include <ostream>

namespace dravolin::cli {
namespace {

int CannotWrite(std::ostream& err, const ExportTarget& target, const std::string& reason) {
    PrintError(err, std::string(target.option) + ": cannot write '" + target.path + "': " + reason);
    return kExitFailure;
}

}  // namespace

Exports::Exports(std::initializer_list<const char*> options) {
    for (const char* option : options) m_targets.emplace_back(option);
}

ExportTarget& Exports::operator[](const char* option) {
    for (ExportTarget& target : m_targets) {
        if (std::string_view(target.option) == option) return target;
    }
    return m_targets.front();
}

std::optional<int> Exports::Check(const char* stdoutTaken, std::ostream& err) {
    // A name for standard output is standard output: it takes the place of the results, as "-".
    for (ExportTarget& target : m_targets) {
        if (target.ToFile() && NamesStandardOutput(target.path)) {
            target.shown = target.path;
            target.path = "-";
        }
    }
    const ExportTarget* onStdout = nullptr;
    for (const ExportTarget& target : m_targets) {
        if (target.path.empty() && target.given) {
            PrintError(err, std::string(target.option) + ": the file name is empty");
            return kExitUsage;
        }
        if (!target.ToStdout()) continue;
        if (onStdout != nullptr || stdoutTaken != nullptr) {
            PrintError(err, std::string(target.option) + " " + target.shown + ": standard output already carries " +
                                (stdoutTaken != nullptr ? std::string(stdoutTaken)
                                                        : std::string(onStdout->option) + " " + onStdout->shown));
            return kExitUsage;
        }
        onStdout = &target;
    }
    for (std::size_t i = 0; i < m_targets.size(); ++i) {
        for (std::size_t j = i + 1; j < m_targets.size(); ++j) {
            const ExportTarget& a = m_targets[i];
            const ExportTarget& b = m_targets[j];
            if (a.ToFile() && b.ToFile() && NameSameFile(a.path, b.path)) {
                PrintError(err, std::string(a.option) + " and " + b.option + " name the same file");
                return kExitUsage;
            }
        }
        for (const auto& [option, path, writer] : m_inputs) {
            if (writer != nullptr && std::string_view(writer) == m_targets[i].option) continue;
            if (m_targets[i].ToFile() && NameSameFile(m_targets[i].path, path)) {
                PrintError(err, std::string(m_targets[i].option) + " and " + option + " name the same file");
                return kExitUsage;
            }
        }
    }
    return std::nullopt;
}

std::optional<int> Exports::Open(std::ostream& err) {
    // Find an unwritable file before the work, not after it.
    for (ExportTarget& target : m_targets) {
        if (!target.ToFile()) continue;
        if (std::string reason; !target.file.Open(target.path, reason)) return CannotWrite(err, target, reason);
    }
    return std::nullopt;
}

int Exports::Deliver(std::ostream& out, std::ostream& err, const Environment& environment,
                     const std::function<void(std::ostream&)>& results, bool filesToo) {
    if (filesToo) {
        // Every temporary file first, then the targets written in place, and only then are the
        // temporaries renamed: a failure leaves the regular files as they were.
        for (const bool inPlace : {false, true}) {
            for (ExportTarget& target : m_targets) {
                if (!target.ToFile() || target.file.InPlace() != inPlace) continue;
                if (std::string reason; !target.file.Write(target.content, reason)) {
                    return CannotWrite(err, target, reason);
                }
            }
        }
        for (ExportTarget& target : m_targets) {
            if (!target.ToFile()) continue;
            if (std::string reason; !target.file.Publish(reason)) return CannotWrite(err, target, reason);
        }
    }
    const ExportTarget* onStdout = nullptr;
    for (const ExportTarget& target : m_targets) {
        if (filesToo && target.ToStdout()) onStdout = &target;
    }
    if (onStdout != nullptr) {
        out << onStdout->content;
    } else {
        results(out);
    }
    return FinishOutput(out, err, environment);
}

}  // namespace dravolin::cli
