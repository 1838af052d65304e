// `gaugebench script examples\*.bench` from Windows' command prompt, which
// hands the program its wildcards as typed: the bench expands them as a
// POSIX shell would, in name order, letters in any case as Windows matches.
#include "bench/app/arguments.h"
#include "tests/support/test_support.h"

#include <fstream>

namespace {

namespace fs = std::filesystem;
using gaugebench::cli::Args;
using gaugebench::cli::expand_wildcards;
using gaugebench::cli::wildcard_match;

TEST(Wildcards, MatchAsWindowsMatchesNames)
{
    const struct {
        const char* pattern;
        const char* name;
        bool matches;
    } cases[] = {
        {"*.bench", "stopwatch.bench", true},     {"*.bench", "STOPWATCH.BENCH", true},
        {"*.bench", "stopwatch.bench.bak", false}, {"*.bench", ".bench", true},
        {"s?op*.b*", "stopwatch.bench", true},    {"s?op*.b*", "sop.bench", false},
        {"*a*a*", "banana", true},                {"*a*a*a*a", "banana", false},
        {"*", "", true},                          {"?", "", false},
        {"clock.bench", "Clock.Bench", true},     {"clock.bench", "clocks.bench", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wildcard_match(c.pattern, c.name), c.matches) << c.pattern << " against '" << c.name << "'";
}

TEST(Wildcards, ExpandToTheMatchingFilesOfTheFolderInNameOrder)
{
    gaugetest::ScratchFolder scratch("wildcards");
    for (const char* name : {"Stopwatch.bench", "compass_adf.bench", "ils.bench", "notes.txt"})
        std::ofstream(scratch / name) << "# a script\n";
    fs::create_directory(scratch / "folder.bench");  // a folder is no script
    const std::string folder = scratch.path().string();
    const auto in_folder = [&](const char* name) { return (scratch.path() / name).string(); };

    EXPECT_EQ(expand_wildcards({(scratch / "*.bench").string(), "--modules", "x"}),
              (Args{in_folder("compass_adf.bench"), in_folder("ils.bench"), in_folder("Stopwatch.bench"), "--modules", "x"}));
    EXPECT_EQ(expand_wildcards({(scratch / "?LS.*").string()}), (Args{in_folder("ils.bench")}));
    // Nothing matches, no wildcard, a wildcard in a folder's name: the word
    // as typed, which the command then names as a file it cannot open.
    const Args as_typed{(scratch / "*.toml").string(), in_folder("notes.txt"), folder + "/*/stopwatch.bench"};
    EXPECT_EQ(expand_wildcards(as_typed), as_typed);
}

}  // namespace
