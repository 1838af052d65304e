#include "bench/world/flightgear_process.h"

#include "bench/host/bench.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace gaugebench {
namespace {

constexpr int kKeeperStopWaitS = 10;                   // fgfs's time to end before the keeper kills the session
// Longer than the keeper's 10 s, so that the keeper's own SIGKILL comes first.
constexpr auto kBenchStopWait = std::chrono::seconds(15);  // the keeper's, before the bench does

bool executable(const std::string& path)
{
    struct stat st {};
    // Folders usually pass the X_OK test too, so only regular files count.
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// `name` as execv wants it: a path as given, else the first match on PATH, then in `extra_folders`.
std::string find_program(const std::string& name, const std::vector<std::string>& extra_folders = {})
{
    if (name.find('/') != std::string::npos)
        return executable(name) ? name : std::string();
    std::vector<std::string> folders;
    std::stringstream path(std::getenv("PATH") != nullptr ? std::getenv("PATH") : "");
    // An empty entry in PATH stands for the current folder.
    for (std::string folder; std::getline(path, folder, ':');)
        folders.push_back(folder.empty() ? "." : folder);
    folders.insert(folders.end(), extra_folders.begin(), extra_folders.end());
    for (const std::string& folder : folders)
        if (executable(folder + "/" + name))
            return folder + "/" + name;
    return {};
}

// The keeper, in the forked child: a session of its own, fgfs under it, and
// the session stopped when fgfs ends or a stop is asked (SIGTERM, also sent
// by the kernel when the bench dies). Only async-signal-safe calls.
[[noreturn]] void keep(pid_t bench, char* const* argv, int log_fd)
{
    // Makes the keeper leader of a new process group whose id is its own pid; kill(0, ...) here
    // and kill(-keeper_, ...) in stop() rely on that.
    setsid();
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != bench)
        _exit(125);  // the bench died before the line above
    sigset_t stops;
    sigemptyset(&stops);
    for (int s : {SIGTERM, SIGINT, SIGHUP, SIGCHLD})
        sigaddset(&stops, s);
    // Blocked before the fork, so that the SIGCHLD of a child that ends at once stays pending for
    // sigtimedwait, and the keeper outlives the SIGTERM it sends to its own group.
    sigprocmask(SIG_BLOCK, &stops, nullptr);
    const pid_t child = fork();
    if (child == 0) {
        // A signal mask survives execve; left blocked, SIGTERM would not reach fgfs.
        sigprocmask(SIG_UNBLOCK, &stops, nullptr);
        const int null_fd = open("/dev/null", O_RDONLY);
        dup2(null_fd, 0);
        // The copies made by dup2 lack the close-on-exec flag that log_fd has, so they stay open
        // in fgfs.
        dup2(log_fd, 1);
        dup2(log_fd, 2);
        execve(argv[0], argv, environ);
        _exit(127);
    }
    int waited_s = -1;  // seconds since the stop began
    while (true) {
        siginfo_t info;
        const timespec second{1, 0};
        // Gives -1 when a second passes without a signal, which is what counts the time below.
        const int signal = sigtimedwait(&stops, &info, &second);
        int status = 0;
        if (child < 0 || waitpid(child, &status, WNOHANG) == child) {
            kill(0, SIGTERM);  // what fgfs left behind in the session (blocked here)
            // A child killed by signal 9 becomes exit status 137 (128 + 9), so how_it_ended()
            // reports a status, not a signal.
            _exit(child < 0 ? 126 : WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
        }
        // The keeper's own SIGTERM comes back to it as a pending signal; by then waited_s is 0 and
        // the signal number positive, so neither branch acts. Only rounds that time out add to
        // waited_s.
        if (waited_s < 0 && (signal == SIGTERM || signal == SIGINT || signal == SIGHUP)) {
            waited_s = 0;
            kill(0, SIGTERM);
        } else if (waited_s >= 0 && signal < 0 && ++waited_s >= kKeeperStopWaitS) {
            kill(0, SIGKILL);  // the keeper goes too
        }
    }
}

}  // namespace

std::string find_fgfs()
{
    const std::string found = find_program("fgfs", {"/usr/games"});
    if (found.empty())
        throw BenchError("fgfs not found on PATH or in /usr/games (Debian: apt-get install flightgear; or give --fgfs PATH)");
    return found;
}

FgfsProcess::FgfsProcess(const FgfsLaunch& launch) : log_path_(launch.log_path)
{
    const std::string fgfs = launch.fgfs.empty() ? find_fgfs() : find_program(launch.fgfs);
    if (fgfs.empty())
        throw BenchError("--fgfs " + launch.fgfs + ": not an executable program");
    // Each wrapper runs the words after it, so the outermost comes first: xvfb-run,
    // dbus-run-session, fgfs, its arguments.
    std::vector<std::string> words;
    if (launch.virtual_display) {
        const std::string xvfb_run = find_program("xvfb-run");
        if (xvfb_run.empty())
            throw BenchError("xvfb-run not found (Debian: apt-get install xvfb xauth), which fgfs needs to run without a display");
        words = {xvfb_run, "-a", "-s", "-screen 0 640x480x24"};
    }
    // Without a session bus fgfs stops on a D-Bus assertion.
    const std::string dbus = find_program("dbus-run-session");
    // Unlike xvfb-run, a missing dbus-run-session is no error: fgfs is then started without it.
    if (!dbus.empty())
        words.insert(words.end(), {dbus, "--"});
    words.push_back(fgfs);
    words.insert(words.end(), launch.args.begin(), launch.args.end());
    if (words[0].find('/') == std::string::npos)
        words[0] = find_program(words[0]);
    // These point into the strings of `words`, which must not change from here on. The list is
    // built before the fork because keep() may not allocate.
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);

    const int log_fd = open(log_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (log_fd < 0)
        throw BenchError(log_path_ + ": cannot write fgfs's log: " + std::strerror(errno));
    // Set in the bench's own environment, which the keeper inherits and hands to execve.
    setenv("DBUS_FATAL_WARNINGS", "0", 1);
    const pid_t bench = getpid();
    keeper_ = fork();
    if (keeper_ == 0)
        keep(bench, argv.data(), log_fd);
    close(log_fd);
    if (keeper_ < 0)
        throw BenchError(std::string("cannot start fgfs: ") + std::strerror(errno));
}

FgfsProcess::~FgfsProcess() { stop(); }

bool FgfsProcess::running()
{
    // Once reaped, the pid may belong to another process, so reaped_ stops any further waitpid on
    // it.
    if (!reaped_ && keeper_ > 0 && waitpid(keeper_, &status_, WNOHANG) == keeper_)
        reaped_ = true;
    return !reaped_;
}

std::string FgfsProcess::how_it_ended()
{
    if (running())
        return {};
    if (!WIFEXITED(status_))
        return killed_by_signal_text(WTERMSIG(status_));  // the keeper itself
    const int code = WEXITSTATUS(status_);
    if (code == 127)
        return "could not be started (exit status 127)";
    // The keeper passes fgfs's death by a signal on as 128 + the signal's number.
    if (code > 128 && code - 128 < NSIG)
        return killed_by_signal_text(code - 128);
    return "exited with status " + std::to_string(code);
}

std::string killed_by_signal_text(int signal)
{
    std::string text = "was killed by signal " + std::to_string(signal);
    if (const char* abbrev = sigabbrev_np(signal))
        text += std::string(" (SIG") + abbrev + ": " + strsignal(signal) + ")";
    return text;
}

std::vector<std::string> FgfsProcess::last_lines(size_t count) const
{
    // A log that cannot be opened gives no lines. The whole file is read, but at most count + 1
    // lines are held.
    std::ifstream log(log_path_);
    std::deque<std::string> lines;
    for (std::string line; std::getline(log, line);) {
        lines.push_back(line);
        if (lines.size() > count)
            lines.pop_front();
    }
    return {lines.begin(), lines.end()};
}

void FgfsProcess::stop()
{
    if (!running())
        return;
    kill(keeper_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + kBenchStopWait;
    while (running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (running()) {
        // The negative pid addresses the keeper's whole group, so fgfs does not outlive a stuck
        // keeper.
        kill(-keeper_, SIGKILL);
        waitpid(keeper_, &status_, 0);
        reaped_ = true;
    }
}

}  // namespace gaugebench
