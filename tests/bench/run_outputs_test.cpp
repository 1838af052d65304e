// What `gaugebench run` leaves behind and says: a run stopped by Ctrl-C or
// SIGTERM keeps its trace whole and no temporary file; the start picture
// shows the gauges' first frame; stderr carries no sound-library noise.
#include "tests/support/test_support.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#if !defined(_WIN32)
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Returns the whole file unchanged, PNG bytes included. A file that cannot be opened gives an
// empty string, not an error.
std::string read_text(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The program is looked for in the folder that holds the panel_gauges module.
fs::path gaugebench_program() { return fs::path(gaugetest::module_path("panel_gauges")).parent_path() / "gaugebench"; }

// Starts gaugebench with the arguments, stdout and stderr into files; returns its process id.
pid_t start_gaugebench(const std::vector<std::string>& arguments, const fs::path& out, const fs::path& err)
{
    // Both processes go on from here: the child sees 0 and turns into gaugebench, the parent gets
    // the child's id and returns it at once. Each caller must then wait for that id through
    // wait_exit_code.
    const pid_t pid = fork();
    if (pid == 0) {
        const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Descriptors 1 and 2 stay open across execv, so everything the program prints lands in
        // the two files.
        dup2(o, 1);
        dup2(e, 2);
        std::string program = gaugebench_program().string();
        // execv wants pointers to writable characters, so the arguments are copied. The copies
        // must not change once argv points into them.
        std::vector<std::string> copies(arguments);
        std::vector<char*> argv{program.data()};
        for (std::string& a : copies)
            argv.push_back(a.data());
        // execv finds the end of the list by this null pointer.
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only if execv fails. _exit ends the child without running the exit handlers or
        // flushing the output buffers it inherited from the test process.
        _exit(127);
    }
    return pid;
}

// Blocks until the process ends. A process killed by a signal gives 1000 plus the signal number,
// so one killed by SIGINT (2) gives 1002 and cannot be mistaken for one that caught it and exited
// with 130.
int wait_exit_code(pid_t pid)
{
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

// The start picture is drawn after the first frame: from then on the run
// takes the signals.
void wait_for_first_frame(const fs::path& out)
{
    // Waits at most 1200 * 50 ms = 60 s and then returns without an error, so a run that never
    // draws its picture shows up in the callers' own checks.
    for (int i = 0; i < 1200 && !fs::exists(out / "panel_start.png"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

TEST(RunOutputs, ASignalEndsTheRunKeepingTheTraceWholeAndNoTemporaryFile)
{
    // The exit codes follow the shell's convention of 128 plus the signal number: 128 + 2 = 130
    // and 128 + 15 = 143.
    const struct {
        int signal;
        int exit_code;
        const char* name;
    } cases[] = {{SIGINT, 130, "SIGINT"}, {SIGTERM, 143, "SIGTERM"}};
    for (const auto& c : cases) {
        gaugetest::ScratchFolder scratch("run_signal");
        // The redirected stdout and stderr go beside this folder, not into it, so that the listing
        // below holds only what the run itself left.
        const fs::path out = scratch / "out";
        // The demo in real time: it runs for minutes unless stopped.
        const pid_t pid = start_gaugebench({"run", "--quiet", "--out", out.string()}, scratch / "stdout.txt",
                                           scratch / "stderr.txt");
        wait_for_first_frame(out);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        kill(pid, c.signal);
        // The wait must come before the folder is read, as the program may still be finishing its
        // files until it exits.
        EXPECT_EQ(wait_exit_code(pid), c.exit_code) << c.name;
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(out))
            left.push_back(entry.path().filename().string());
        // A directory is listed in no fixed order. Sorted, the names can be compared as a whole
        // list, and one extra file makes the test fail.
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<std::string>{"panel_start.png", "summary.txt", "trace.csv"})) << c.name;
        const std::string trace = read_text(out / "trace.csv");
        // Stops here on an empty trace, since back() needs at least one character.
        ASSERT_FALSE(trace.empty());
        EXPECT_EQ(trace.back(), '\n') << "the last row is whole";
        const std::string summary = read_text(out / "summary.txt");
        EXPECT_NE(summary.find(std::string("flight:    interrupted by ") + c.name), std::string::npos) << summary;
        const std::string errors = read_text(scratch / "stderr.txt");
        EXPECT_NE(errors.find(std::string(c.name) + ": stopped after"), std::string::npos) << errors;
        EXPECT_NE(errors.find("kept " + out.string() + "/trace.csv"), std::string::npos) << errors;
    }
}

TEST(RunOutputs, TheStartPictureShowsTheFirstFrameAndStderrHasNoSoundLibraryNoise)
{
    gaugetest::ScratchFolder scratch("run_start_picture");
    // A picture time of 0.05 s lies just before the end of the first frame at 1/18 = 0.056 s,
    // which the file name shows as 0.1. The run of 0.2 s covers 3.6 frames.
    const fs::path out = scratch / "out";
    // One frame is 1/18 s: the picture at that time is the first frame's.
    const pid_t pid = start_gaugebench(
        {"run", "--fast", "--quiet", "--seconds", "0.2", "--pictures", "0.05", "--out", out.string()},
        scratch / "stdout.txt", scratch / "stderr.txt");
    ASSERT_EQ(wait_exit_code(pid), 0) << read_text(scratch / "stderr.txt");
    // The files are compared byte for byte, not pixel by pixel.
    EXPECT_EQ(read_text(out / "panel_start.png"), read_text(out / "panel_00000.1s.png"));
    const std::string errors = read_text(scratch / "stderr.txt");
    EXPECT_EQ(errors.find("ALSA lib"), std::string::npos) << errors;
    // The message is optional, as a machine with a sound device need not print it. Where it
    // appears, the second search starts one character further on and must find no repeat.
    const size_t said = errors.find("no sound device: the warning sound stays off");
    if (said != std::string::npos) {
        EXPECT_EQ(errors.find("no sound device", said + 1), std::string::npos) << "said once:\n" << errors;
    }
}

TEST(RunOutputs, ARunWhoseTraceWouldPassAFewGigabytesIsWarnedOfFirst)
{
    // 9000000 seconds at 18 frames each make 162 million frames. The value is still under the
    // limit of 10000000 that the help text states at the end of this test.
    gaugetest::ScratchFolder scratch("run_large_trace");
    // The warning comes before the first frame; the run is then stopped.
    const pid_t pid = start_gaugebench({"run", "--fast", "--quiet", "--seconds", "9000000", "--out",
                                        (scratch / "out").string()},
                                       scratch / "stdout.txt", scratch / "stderr.txt");
    wait_for_first_frame(scratch / "out");
    kill(pid, SIGINT);
    // The exit code is not checked here. The wait makes sure that stderr is complete before it is
    // read.
    wait_exit_code(pid);
    const std::string errors = read_text(scratch / "stderr.txt");
    EXPECT_NE(errors.find("warning: the trace of 9000000 simulated seconds would be about"), std::string::npos)
        << errors;
    // Needs no signal, as the help run ends by itself with code 0.
    const pid_t help = start_gaugebench({"run", "--help"}, scratch / "help.txt", scratch / "help_err.txt");
    ASSERT_EQ(wait_exit_code(help), 0);
    EXPECT_NE(read_text(scratch / "help.txt").find("--seconds T         simulated seconds to run, at most 10000000"),
              std::string::npos);
}

}  // namespace

#endif
