#pragma once

#include <atomic>

namespace dravolin::cli {

// Set by SIGINT or SIGTERM while a SignalCatcher lives: the signal's number.
extern std::atomic<int> g_stopSignal;

// Catches SIGINT and SIGTERM for its lifetime, so long work can stop where it is safe to;
// the handlers before it come back when it ends. One made while another lives leaves the
// signals, and a signal already caught, to the other.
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

// Throws Stopped when a signal asked the work to end.
void CheckStop();

// The status of a process a signal stopped: 128 + its number.
int StoppedStatus(int signal);

}  // namespace dravolin::cli
