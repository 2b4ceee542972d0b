#include "cli/Signals.h"

#include <signal.h>

namespace dravolin::cli {
namespace {

void RecordStop(int signal) { g_stopSignal.store(signal); }

// The handlers a SignalCatcher replaced; one lives at a time.
struct sigaction g_previous[2];
constexpr int kCaught[2] = {SIGINT, SIGTERM};

}  // namespace

std::atomic<int> g_stopSignal{0};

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

void CheckStop() {
    if (const int signal = g_stopSignal.load(); signal != 0) throw Stopped{signal};
}

int StoppedStatus(int signal) { return 128 + signal; }

}  // namespace dravolin::cli
