// Ctrl-C (SIGINT) and SIGTERM during a run. While a StopSignals lives, the
// two signals only note that they came (a handler may do little else
// safely); the run loop asks received() between frames and ends cleanly:
// the trace so far kept whole, no temporary file left behind.
#pragma once

namespace gaugebench {

class StopSignals {
public:
    StopSignals();   // installs the handlers, forgets signals received before
    ~StopSignals();  // puts back the handlers there were
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The signal number received (SIGINT or SIGTERM), 0 while none came.
    int received() const;
    // The shell's exit code for a run a signal ended: 128 + the signal's number.
    static int exit_code(int signal) { return 128 + signal; }
    // "SIGINT", "SIGTERM".
    static const char* name(int signal);

private:
    using Handler = void (*)(int);
    Handler previous_interrupt_;
    Handler previous_terminate_;
};

}  // namespace gaugebench
