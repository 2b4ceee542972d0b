#pragma once

#include <chrono>
#include <functional>
#include <iosfwd>
#include <string>

namespace dravolin::cli {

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

}  // namespace dravolin::cli
