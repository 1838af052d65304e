// The command line as a new user meets it: --NAME=VALUE for every long
// option (what follows a bare "--" is another program's), values the bench
// refuses up front, demo's help as demo behaves, and commands that play no
// sound say nothing of a missing sound device.
#include "tests/support/test_support.h"

#if !defined(_WIN32)
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

namespace {

namespace fs = std::filesystem;

class CommandLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        dist = fs::path(gaugetest::module_path("panel_gauges")).parent_path();
        scratch = std::make_unique<gaugetest::ScratchFolder>("command_line");
    }
    // Exit status; standard output and standard error into out and err.
    int run(const std::string& arguments, const std::string& environment = "")
    {
        const gaugetest::CommandResult r = gaugetest::run_gaugebench(arguments, scratch->path(), environment);
        out = r.out;
        err = r.err;
        return r.exit_code;
    }
    std::string in_scratch(const std::string& name) const { return (scratch->path() / name).string(); }

    fs::path dist;
    std::unique_ptr<gaugetest::ScratchFolder> scratch;
    std::string out, err;
};

TEST_F(CommandLine, EveryLongOptionTakesItsValueAfterAnEqualsSign)
{
    const std::string folder = in_scratch("run");
    ASSERT_EQ(run("run --fast --quiet --seconds=0.2 --pictures=0.1 --out=" + folder), 0) << err;
    EXPECT_TRUE(fs::exists(folder + "/panel_00000.1s.png"));
    EXPECT_NE(out.find("simulated: 0.2 s (4 frames)"), std::string::npos) << out;

    ASSERT_EQ(run("rects panel_gauges GIK_2K2 --modules=" + dist.string()), 0) << err;
    EXPECT_NE(out.find("3 mouse rectangles"), std::string::npos) << out;
    // A value with '=' in it of its own stays whole.
    ASSERT_EQ(run("render --modules=" + dist.string() + " panel_gauges GIK_2K2 " + in_scratch("g.png") +
                  " --set=compass_heading=90"),
              0)
        << err;
}

TEST_F(CommandLine, ValuesThatCannotBeMeantAreRefusedBeforeAnythingRuns)
{
    const struct {
        std::string arguments;
        std::string message;
    } cases[] = {
        {"run --every 0", "--every wants seconds above 0 (a picture every S seconds), got '0'"},
        {"run --every=0", "--every wants seconds above 0"},
        {"render panel_gauges GIK_2K2 " + in_scratch("gik.jpg"),
         "OUT.png: '" + in_scratch("gik.jpg") + "' is not a .png name; the bench writes PNG pictures (name it " +
             in_scratch("gik.png") + ")"},
        {"render panel_gauges GIK_2K2 " + in_scratch("gik"), "is not a .png name"},
        {"sheet -o " + in_scratch("sheet.svg"), "-o: '" + in_scratch("sheet.svg") + "' is not a .png name"},
        {"plot trace.csv --columns tick -o " + in_scratch("plot.pdf"), "is not a .png name"},
        {"run --codepage 1251x", "--codepage wants a Windows code page number from 1 to 65535, got '1251x'"},
        {"render --panel p.cfg --vcockpit 1 " + in_scratch("vc.png") + " --codepage 4",
         "--codepage wants a code page this system converts (1250 to 1258, 874, 932, 936, 949, 950, ...), got '4'"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.arguments + " --modules " + dist.string()), 1) << c.arguments;
        EXPECT_NE(err.find(c.message), std::string::npos) << c.arguments << ": " << err;
        EXPECT_FALSE(fs::exists(in_scratch("gik.jpg"))) << c.arguments;
    }
    // Any case of .png, and a device rather than a file, are taken.
    EXPECT_EQ(run("render panel_gauges GIK_2K2 " + in_scratch("GIK.PNG") + " --modules " + dist.string()), 0) << err;
    EXPECT_EQ(run("render panel_gauges GIK_2K2 /dev/null --modules " + dist.string()), 0) << err;
}

// Paths a user gets slightly wrong: each says what is wrong with it, or is
// taken as meant (a folder holding a panel.cfg, its name in any case).
TEST_F(CommandLine, PathsThatMissTheirMarkSayWhatIsWrong)
{
    const std::string plane = in_scratch("My Plane"), panel_folder = plane + "/panel";
    fs::create_directories(panel_folder);
    fs::create_directories(in_scratch("empty"));
    std::ofstream(panel_folder + "/Panel.CFG") << "[Window00]\nsize_mm=100,100\ngauge00=timepiece_gauges!Clock, 0, 0, 100\n";
    const std::string modules = " --modules " + dist.string();
    const std::string fly = "run --fast --quiet --seconds 0.1 --out " + in_scratch("out") + " ";
    for (const std::string& folder : {panel_folder, plane}) {
        EXPECT_EQ(run(fly + "--panel '" + folder + "'" + modules), 0) << folder << ": " << err;
        EXPECT_NE(out.find("panel:     " + panel_folder + "/Panel.CFG (1 window, 1 gauge)"), std::string::npos) << out;
    }
    std::ofstream(in_scratch("clock.so")) << "not a folder";
    const struct {
        std::string arguments;
        std::string message;
        std::vector<std::string> commands;
    } cases[] = {
        {"--panel " + in_scratch("empty") + modules,
         in_scratch("empty") + " is a folder with no panel.cfg in it (nor in a panel folder inside it)", {"run"}},
        {"--modules " + in_scratch("nowhere"), "--modules '" + in_scratch("nowhere") + "': no such folder",
         {"run", "list", "render", "rects", "script", "sheet"}},
        {"--modules " + in_scratch("clock.so"), "is a file, not a folder", {"run", "list"}},
        {"--modules " + plane, "--modules '" + in_scratch("My") + "': no such folder; a path with spaces needs quotes: "
                               "--modules \"" + plane + "\"", {"list"}},
        // A stray word after a path, where the command takes no such word.
        {"--panel " + panel_folder + "/Panel.CFG" + modules,
         "'Plane/panel/Panel.CFG' follows --panel " + in_scratch("My") +
             ": a path with spaces needs quotes: --panel \"" + panel_folder + "/Panel.CFG\"",
         {"run", "window", "replay recorded.fgrec"}},
    };
    for (const auto& c : cases)
        for (const std::string& command : c.commands) {
            EXPECT_EQ(run(command + " " + c.arguments), 1) << command << " " << c.arguments;
            EXPECT_NE(err.find(c.message), std::string::npos) << command << " " << c.arguments << ": " << err;
        }
}

TEST_F(CommandLine, DemosHelpListsNoSpeedChoiceItDoesNotHave)
{
    ASSERT_EQ(run("demo --help"), 0);
    EXPECT_EQ(out.find("--fast"), std::string::npos) << out;
    EXPECT_NE(out.find("as fast as the machine allows"), std::string::npos) << out;
    EXPECT_NE(out.find("flies the demo again\nin real time"), std::string::npos) << out;
    ASSERT_EQ(run("run --help"), 0);
    EXPECT_NE(out.find("  --fast              as fast as the machine allows (default: real time)"), std::string::npos);
}

// script --help names the description of the script language beside the
// program, where the build puts it with the examples.
TEST_F(CommandLine, ScriptsHelpNamesAFileThatIsThere)
{
    ASSERT_EQ(run("script --help"), 0);
    const size_t at = out.find("\n  ");
    ASSERT_NE(at, std::string::npos) << out;
    const std::string readme = out.substr(at + 3, out.find('\n', at + 3) - at - 3);
    EXPECT_EQ(fs::path(readme), dist / "examples" / "README.md") << out;
    EXPECT_TRUE(fs::exists(readme)) << readme;
    EXPECT_TRUE(fs::exists(dist / "examples" / "stopwatch.bench"));
}

TEST_F(CommandLine, ACommandThatPlaysNoSoundSaysNothingOfAMissingSoundDevice)
{
    // The warning lamp sets up the warning sound as it is placed.
    ASSERT_EQ(run("render panel_gauges RV_WarnLamp " + in_scratch("lamp.png") + " --modules " + dist.string(),
                  "SDL_AUDIODRIVER=no_such_driver"),
              0)
        << err;
    EXPECT_EQ(err, "");
}

}  // namespace
#endif
