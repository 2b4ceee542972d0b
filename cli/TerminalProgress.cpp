#include "cli/TerminalProgress.h"

#include <ostream>

namespace dravolin::cli {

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

}  // namespace dravolin::cli
