#include "bench/run/stop_signals.h"

#include <csignal>

namespace gaugebench {
namespace {

// A signal reaches the process, not an object: the one thing a handler may
// write is a volatile sig_atomic_t of static storage.
volatile std::sig_atomic_t received_signal = 0;

extern "C" void note_signal(int signal) { received_signal = signal; }

}  // namespace

StopSignals::StopSignals()
{
    received_signal = 0;
    previous_interrupt_ = std::signal(SIGINT, note_signal);
    previous_terminate_ = std::signal(SIGTERM, note_signal);
}

StopSignals::~StopSignals()
{
    std::signal(SIGINT, previous_interrupt_ == SIG_ERR ? SIG_DFL : previous_interrupt_);
    std::signal(SIGTERM, previous_terminate_ == SIG_ERR ? SIG_DFL : previous_terminate_);
}

int StopSignals::received() const { return static_cast<int>(received_signal); }

const char* StopSignals::name(int signal) { return signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "a signal"; }

}  // namespace gaugebench
