// fgfs started and stopped by the bench (POSIX, native build only). fgfs
// runs in a session of its own under a small keeper process that stops
// the whole session, fgfs, its X server and its message bus, when the bench
// asks, when fgfs ends, or when the bench itself dies (Ctrl-C included).
// Its output goes to a log file, whose last lines explain a failed start.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace gaugebench {

struct FgfsLaunch {
    std::string fgfs;                // the program; empty: found on PATH or in /usr/games
    std::vector<std::string> args;   // fgfs's own arguments
    bool virtual_display = true;     // under xvfb-run (fgfs draws nothing the bench needs)
    std::string log_path;            // where its output goes
};

// fgfs on PATH or in Debian's games folder; throws BenchError naming where it looked.
std::string find_fgfs();

// "was killed by signal 9 (SIGKILL: Killed)".
std::string killed_by_signal_text(int signal);

class FgfsProcess {
public:
    // Starts fgfs; throws BenchError when it cannot.
    explicit FgfsProcess(const FgfsLaunch& launch);
    ~FgfsProcess();  // stop()
    FgfsProcess(const FgfsProcess&) = delete;
    FgfsProcess& operator=(const FgfsProcess&) = delete;

    bool running();
    // "exited with status 1", "was killed by signal 9 (SIGKILL: Killed)"; empty while it runs.
    std::string how_it_ended();
    // The last `count` lines of its output.
    std::vector<std::string> last_lines(size_t count) const;
    const std::string& log_path() const { return log_path_; }
    // Stops fgfs and everything it started; waits for them.
    void stop();

private:
    pid_t keeper_ = -1;
    bool reaped_ = false;
    int status_ = 0;
    std::string log_path_;
};

}  // namespace gaugebench
