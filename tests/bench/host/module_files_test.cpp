// Finding a module as panel builders name it: by name in the modules folder
// (any case, with or without an extension), or by path; and `gaugebench list`.
#include "bench/host/module_files.h"
#include "tests/support/test_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#if !defined(_WIN32)
#include <sys/wait.h>
#endif

namespace {

namespace fs = std::filesystem;
using gaugebench::BenchError;
using gaugebench::find_module_file;

// Checks how a module name or path becomes a file, what the error says when nothing matches, and
// that the list command follows the same rules. The folder of the built panel_gauges module serves
// both as the modules folder and as the place where the gaugebench program is found. Outside
// Windows, run_list starts that program and hands back its exit code and printed text for the last
// test to compare.
std::string dist_folder() { return fs::path(gaugetest::module_path("panel_gauges")).parent_path().string(); }

TEST(ModuleFiles, NamesAreFoundInTheModulesFolderInAnyCaseAndWithAnyExtension)
{
    const std::string dist = dist_folder();
    const std::string expected = gaugetest::module_path("panel_gauges");
    for (const char* name : {"panel_gauges", "panel_gauges.so", "panel_gauges.gau", "Panel_Gauges", "PANEL_GAUGES.GAU"})
        EXPECT_EQ(fs::path(find_module_file(name, dist)), fs::path(expected)) << name;
    // A path is taken as given, relative to the folder it is read from.
    EXPECT_EQ(fs::path(find_module_file("sub/x.so", dist, "/panels")), fs::path("/panels") / "sub/x.so");
    // An absolute path ignores the base folder. Both results are compared as paths, not strings,
    // so a difference in separators does not matter.
    EXPECT_EQ(fs::path(find_module_file("/abs/x.so", dist, "/panels")), fs::path("/abs/x.so"));
}

TEST(ModuleFiles, AMissingModuleNamesTheFolderWhatItHoldsAndTheNearestName)
{
    try {
        find_module_file("landing_gauge", dist_folder());
        FAIL() << "a missing module was found";
    } catch (const BenchError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("module 'landing_gauge' not found in " + dist_folder()), std::string::npos) << what;
        EXPECT_NE(what.find("did you mean 'landing_gauges'?"), std::string::npos) << what;
        // The list is sorted and complete, so adding a module to the folder means extending this
        // text.
        EXPECT_NE(what.find("the folder holds: landing_gauges, panel_gauges, panel_link, pressure_gauges, timepiece_gauges"),
                  std::string::npos)
            << what;
    }
}

TEST(ModuleFiles, TheClosestNameIsAFewLettersOffAtMost)
{
    const std::vector<std::string> names = {"GIK_2K2", "GIK_Ext", "Altimeter", "PSP-48", "PSP48_Pult"};
    const struct {
        const char* wanted;
        const char* closest;  // "" for none
    } cases[] = {
        {"Altimetr", "Altimeter"}, {"altimeter", "Altimeter"}, {"GIK_2k2", "GIK_2K2"},
        {"PSP48", "PSP-48"},       {"Clock", ""},              {"AirSpeed_US450", ""},
    };
    // An absent suggestion is turned into an empty string to fit the table. 'Altimetr' is one
    // letter short and 'PSP48' lacks only the hyphen, while 'Clock' is too far from every name.
    for (const auto& c : cases)
        EXPECT_EQ(gaugebench::closest_name(c.wanted, names).value_or(""), c.closest) << c.wanted;
}

#if !defined(_WIN32)

// gaugebench list as a child process: its output and exit code.
int run_list(const std::string& arguments, std::string& output)
{
    gaugetest::ScratchFolder scratch("list_command");
    const std::string out = (scratch / "out.txt").string();
    // The error stream is redirected after the output stream, so both end in the same file; the
    // other way round, errors would miss it. The arguments go in as one string and may hold
    // several words.
    const int status = std::system(
        ((fs::path(dist_folder()) / "gaugebench").string() + " list " + arguments + " > " + out + " 2>&1").c_str());
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    output = text.str();
    // The value from system is a wait status, not the exit code itself. A program ended by a
    // signal has no exit code and gives -1, which no expected result equals.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ListCommand, FindsModulesAsRunDoesAndListsTheWholeFolderWithoutNames)
{
    std::string output;
    EXPECT_EQ(run_list("", output), 0) << output;
    // The spaces around each name make it match a whole entry in the listing, not a part of a
    // longer name.
    for (const char* gauge : {"  GIK_2K2 ", "  PSP-48 ", "  Altimeter ", "  Clock_M_1 "})
        EXPECT_NE(output.find(gauge), std::string::npos) << gauge << " in:\n" << output;
    for (const char* name : {"panel_gauges", "panel_gauges.so", "Panel_Gauges.gau"}) {
        EXPECT_EQ(run_list(name, output), 0) << name << ": " << output;
        // Searching backwards from position 0 can only match at the start, so the output must open
        // with the module's plain name however it was asked for.
        EXPECT_EQ(output.rfind("panel_gauges (", 0), 0u) << name << ": " << output;
    }
    EXPECT_EQ(run_list("--modules " + dist_folder() + " landing_gauges", output), 0) << output;
    EXPECT_NE(output.find("PSP48_Pult"), std::string::npos) << output;
    EXPECT_EQ(run_list("no_such_module", output), 1);
    EXPECT_NE(output.find("module 'no_such_module' not found"), std::string::npos) << output;
    EXPECT_EQ(run_list("--help", output), 0);
}

#endif

}  // namespace
