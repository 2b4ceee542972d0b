#pragma once

#include "cli/Environment.h"
#include "cli/OutputFile.h"

#include <deque>
#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace dravolin::cli {

// An export option and where its text goes: a file, or standard output for "-".
struct ExportTarget {
    explicit ExportTarget(const char* name) : option(name) {}

    const char* option;
    std::string path;
    bool given = false;       // the option was given, even with an empty name
    std::string shown = "-";  // how the option named standard output: "-", or "/dev/stdout"
    OutputFile file;
    std::string content;

    bool Wanted() const { return !path.empty(); }
    bool ToStdout() const { return path == "-"; }
    bool ToFile() const { return Wanted() && !ToStdout(); }
};

// What a command writes: its exports and its standard output. Checked before the work, the
// files written all or none after it, then standard output carries the one export on "-", or
// else the command's own results.
class Exports {
public:
    Exports(std::initializer_list<const char*> options);

    ExportTarget& operator[](const char* option);
    std::deque<ExportTarget>& Targets() { return m_targets; }

    // A file the command reads, named by `option`: no export may write over it, but `writer`
    // when given.
    void Protect(const char* option, const std::string& path, const char* writer = nullptr) {
        m_inputs.push_back({option, path, writer});
    }

    // Names given, at most one on standard output (none when `stdoutTaken` names what already
    // has it), no two naming one file, none naming a file the command reads. The exit status to
    // stop with, after saying why.
    std::optional<int> Check(const char* stdoutTaken, std::ostream& err);

    // Makes sure, creating nothing, that each file can be written; as above.
    std::optional<int> Open(std::ostream& err);

    // Writes the files (unless `filesToo` is false: the work was stopped), then standard output:
    // the export on "-" when the files were written, or else `results`. The exit status.
    int Deliver(std::ostream& out, std::ostream& err, const Environment& environment,
                const std::function<void(std::ostream&)>& results, bool filesToo = true);

private:
    std::deque<ExportTarget> m_targets;  // a deque: targets hold files, which do not move
    struct Input {
        const char* option;
        std::string path;
        const char* writer;
    };
    std::vector<Input> m_inputs;
};

}  // namespace dravolin::cli
