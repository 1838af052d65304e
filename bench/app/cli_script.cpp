// gaugebench script FILE... [--modules DIR]: runs bench scripts.
#include "bench/host/bench.h"
#include "bench/app/cli.h"
#include "bench/run/script.h"

#include <filesystem>
#include <iostream>

namespace gaugebench::cli {

// Runs each bench script named on the command line and turns the outcomes into an exit status. The
// whole command line is read before a script starts, so --modules holds for every file, even those
// named before it. The status is 0 when all scripts pass, 1 when at least one fails or throws, and
// 2 when no file is named.
int script_command(const Args& args)
{
    std::vector<std::string> files;
    std::string modules = executable_folder();
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--help" || args[i] == "-h") {
            std::cout << "usage: gaugebench script FILE... [--modules DIR]\n"
                         "Runs each bench script on a fresh bench and reports its expectations.\n"
                         "--modules DIR   where 'load NAME' finds modules (default: this program's folder)\n"
                         "Exits with 1 when an expectation failed or a script has an error.\n"
                         "The script language is described in\n  "
                      << (std::filesystem::path(executable_folder()) / "examples" / "README.md").make_preferred().string()
                      << "\n(example scripts beside it).\n";
            return 0;
        }
        if (args[i] == "--modules") {
            modules = modules_folder_value(args, i, " (a folder)");
        } else if (args[i].rfind("--", 0) == 0) {
            throw BenchError("unknown option '" + args[i] + "' (see gaugebench script --help)");
        } else {
            files.push_back(args[i]);
        }
    }
#ifdef _WIN32
    files = expand_wildcards(files);  // the command prompt leaves `examples\*.bench` to us
#endif
    if (files.empty()) {
        std::cerr << "usage: gaugebench script FILE... [--modules DIR]\n";
        return 2;
    }
    int failed = 0;
    for (const std::string& file : files) {
        // The try sits inside the loop, so a script that throws counts as failed and the next one
        // still runs.
        try {
            // Made anew for each file, so that one script's bench is not carried into the next.
            // The runner works on this bench and, declared after it, is destroyed first.
            Bench bench;
            ScriptRunner runner(bench, std::cout, modules);
            const ScriptResult result = runner.run_file(file);
            if (result.passed) {
                std::cout << file << ": passed (" << result.expects_passed << " expectations)\n";
            } else {
                // The reason goes to the error stream and the verdict to standard output.
                std::cerr << result.failure << "\n";
                std::cout << file << ": FAILED after " << result.expects_passed << " passed expectations\n";
                ++failed;
            }
        } catch (const std::exception& e) {
            std::cerr << e.what() << "\n";
            std::cout << file << ": ERROR\n";
            ++failed;
        }
    }
    // The count is folded to 0 or 1: three failed scripts still give 1, which keeps 2 for wrong
    // usage.
    return failed == 0 ? 0 : 1;
}

}  // namespace gaugebench::cli
