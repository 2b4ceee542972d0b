#include "cli/Signals.h"

#include <signal.h>

namespace dravolin::cli {
namespace {

void RecordStop(int signal) { g_stopSignal.store(signal); }

// The handlers the outermost SignalCatcher replaced, and the catchers alive: one inside another
// leaves the signals to it.
struct sigaction g_previous[2];
int g_catchers = 0;
constexpr int kCaught[2] = {SIGINT, SIGTERM};

}  // namespace

std::atomic<int> g_stopSignal{0};

SignalCatcher::SignalCatcher(bool active) : m_active(active) {
    if (!m_active || g_catchers++ > 0) return;
    g_stopSignal = 0;
    struct sigaction action {};
    action.sa_handler = &RecordStop;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < 2; ++i) sigaction(kCaught[i], &action, &g_previous[i]);
}

SignalCatcher::~SignalCatcher() {
    if (!m_active || --g_catchers > 0) return;
    for (int i = 0; i < 2; ++i) sigaction(kCaught[i], &g_previous[i], nullptr);
}

void CheckStop() {
    if (const int signal = g_stopSignal.load(); signal != 0) throw Stopped{signal};
}

int StoppedStatus(int signal) { return 128 + signal; }

}  // namespace dravolin::cli
