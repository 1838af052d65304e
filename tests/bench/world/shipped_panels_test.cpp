// Panels as aircraft ship them (the files under tests/panels): read with
// their quirks, warned once per quirk with file, line and value, drawn with
// placeholders for the gauges of modules that are not there, edited and
// saved with every untouched line as it was.
#include "bench/draw/panel_picture.h"
#include "bench/world/panel_edit.h"
#include "tests/fixtures/probe_log.h"
#include "tests/support/test_support.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using gaugebench::Bench;
using gaugebench::GaugeRef;
using gaugebench::Panel;
using gaugebench::PanelWindow;

std::string read(const fs::path& path)
{
    // Binary, because the tests compare bytes: text mode on Windows would turn CRLF into LF and
    // hide the line endings. A file that cannot be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Cuts the text at each ending and drops the ending itself. The ending must not be empty: find
// would then stop at the same place each time and the loop would not end.
std::vector<std::string> lines_of(const std::string& text, const std::string& ending)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t at; (at = text.find(ending, start)) != std::string::npos; start = at + ending.size())
        lines.push_back(text.substr(start, at - start));
    // A last line without an ending still counts, while an ending at the very end of the text adds
    // no empty line.
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

std::string modules_folder() { return fs::path(gaugetest::module_path("panel_gauges")).parent_path().string(); }

// A copy of one folder of tests/panels, loaded as `run` loads it.
struct ShippedPanel {
    explicit ShippedPanel(const std::string& name) : scratch("shipped_" + name)
    {
        // Recursive, since a panel's bitmaps may lie in subfolders, as Art/main.bmp of the notepad
        // panel does.
        fs::copy(fs::path(GAUGES_TEST_PANELS_DIR) / name, scratch.path(), fs::copy_options::recursive);
        path = (scratch.path() / "panel.cfg").string();
        config = gaugebench::read_panel_config(path);
        panel = std::make_unique<Panel>(bench, config, modules_folder());
    }
    // The first window with this title wins. A missing title throws and so ends the test, which
    // spares the callers a null check.
    const PanelWindow& window(const std::string& title) const
    {
        for (const PanelWindow& w : panel->windows())
            if (w.config.title == title)
                return w;
        throw gaugebench::BenchError("no window " + title);
    }
    // The distance from the first window. This works only because window() returns a reference
    // into the panel's own list; a copy would have an unrelated address.
    size_t index_of(const std::string& title) const { return static_cast<size_t>(&window(title) - &panel->windows()[0]); }

    // The order of the members matters: they are destroyed from the last to the first, so the
    // panel goes before the bench it was built on, and the scratch folder goes last.
    gaugetest::ScratchFolder scratch;
    std::string path;
    Bench bench;
    gaugebench::PanelConfig config;
    std::unique_ptr<Panel> panel;
};

TEST(ShippedPanels, EachQuirkIsWarnedOnceWithItsLineAndValueAsWritten)
{
    const struct {
        const char* panel;
        std::vector<std::string> warnings;  // after "PATH:", in order
    } cases[] = {
        {"classic",
         {"19: note: background_color=0,0,0 ignored", "20: note: nomenu=1 ignored",
          "25: warning: module 'Cessna_Classic' not found in", "28: warning: module 'SimIcons_Old' not found in",
          "38: warning: module 'KingAir_Radios' not found in",
          "43: warning: position= given again in [Window02]: this line is ignored (the first counts)",
          "45: warning: ident=RADIO_STACK_PANEL is also window 01's (line 32): a toggle of RADIO_STACK_PANEL "
          "reaches window 01; window 02 keeps to its visible=",
          "55: note: [Default View] ignored", "61: note: [Color] ignored"}},
        {"modern",
         {"13: note: file=panel_640.bmp ignored (file_1024= is shown, as at a 1024-wide screen)",
          "21: warning: panel_gauges!GIK_2K2 opens and closes window 62 with a click in the middle of its dial, and "
          "no window has ident=62: its clicks open nothing; give the ADF control panel's window ident=62 (docs/simulator.md, "
          "\"Using the gauges in the simulator\")",
          "22: warning: module 'Learjet_Gauges' not found in", "38: warning: module 'Learjet_Radios' not found in",
          "47: warning: module 'gps_unit' not found in", "50: note: background_color=0,0,0 ignored",
          "51: note: size_mm=512,512 ignored", "52: note: visible=0 ignored", "64: note: [Default View] ignored",
          "70: note: [Color] ignored"}},
        {"notepad", {"17: warning: unknown key 'guage01' in [Window00] (did you mean 'gauge01'?)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.panel);
        ShippedPanel p(c.panel);
        const std::vector<std::string>& got = p.panel->warnings();
        // An assertion, since the loop indexes both lists by one counter. It also makes a warning
        // given twice fail the test.
        ASSERT_EQ(got.size(), c.warnings.size()) << testing::PrintToString(got);
        // rfind from position 0 can match only at the start, so each entry is a prefix. That lets
        // an entry end before parts that vary, such as the folder after "not found in".
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(got[i].rfind(p.path + ":" + c.warnings[i], 0), 0u) << got[i];
    }
}

TEST(ShippedPanels, ClassicReadsAsTheSimulatorReadsIt)
{
    ShippedPanel p("classic");
    const PanelWindow& main = p.window("Main Panel");
    ASSERT_TRUE(main.background.has_value()) << "file=main panel.bmp (trailing blanks) is Main Panel.BMP";
    // The bitmap keeps its own width, while the window's design width comes from size_mm=: 1280 /
    // 160 = 8, so the art is shown eight times enlarged.
    EXPECT_EQ(main.background->width, 160);
    EXPECT_EQ(main.design_width, 1280);
    EXPECT_EQ(main.design_height, 800) << "size_mm=1280: the height at the bitmap's aspect";

    const struct {
        const char* name;
        bool placeholder;
        // A height of 0 in the table means it is not checked.
        int width, height;
    } gauges[] = {
        {"AirSpeed_US450", false, 160, 160}, {"Altimeter", false, 160, 0},    {"GIK_2K2", false, 180, 0},
        {"Attitude", true, 160, 160},        {"Turn Coordinator", true, 100, 100}, {"Clock", false, 130, 0},
        {"Kneeboard Icon", true, 24, 24},    {"AZS_GIK", false, 24, 0},       {"AZS_ARK", false, 24, 0},
    };
    ASSERT_EQ(main.gauges.size(), std::size(gauges));
    for (size_t i = 0; i < main.gauges.size(); ++i) {
        const auto& g = main.gauges[i];
        SCOPED_TRACE(gauges[i].name);
        EXPECT_EQ(g.name, gauges[i].name);
        EXPECT_EQ(g.placeholder(), gauges[i].placeholder);
        EXPECT_EQ(g.width, gauges[i].width);
        if (gauges[i].height != 0) {
            EXPECT_EQ(g.height, gauges[i].height);
        }
    }

    // Two windows with one ident: a toggle reaches the first only.
    const PanelWindow& stack = p.window("Radio Stack");
    const PanelWindow& copy = p.window("Radio Stack (copy)");
    EXPECT_EQ(copy.config.position, 8) << "position= given twice: the first counts";
    // Asked for in lower case and given back in upper case below: the lookup of an ident's name
    // ignores case.
    ASSERT_EQ(p.panel->ident_id("radio_stack_panel"), stack.config.ident);
    EXPECT_EQ(p.panel->ident_text(stack.config.ident), "RADIO_STACK_PANEL");
    p.bench.inject(gaugebench::ToggleWindow{stack.config.ident});
    EXPECT_TRUE(p.bench.window_shown(stack.config.ident));
    // This and the line above can hold together only if the two idents differ as numbers, although
    // both windows' lines say RADIO_STACK_PANEL. The second window has been given an ident of its
    // own.
    EXPECT_FALSE(p.bench.window_shown(copy.config.ident));
}

// ASCII text as little-endian UTF-16 code units, as Notepad's "Unicode" writes it.
std::string utf16le(const std::string& ascii)
{
    std::string bytes;
    // The braces make a string of two characters, the letter and a zero byte: 'g' becomes 67 00.
    // This is right only for codes up to 127.
    for (char c : ascii)
        bytes += std::string{c, '\0'};
    return bytes;
}

TEST(ShippedPanels, NotepadsUnicodeIsReadAndSavedAsItWasWritten)
{
    ShippedPanel p("notepad");
    const PanelWindow& main = p.window("Main Panel");
    ASSERT_TRUE(main.background.has_value()) << "file=ART\\MAIN.BMP is Art/main.bmp";
    EXPECT_EQ(main.background->width, 80);
    ASSERT_EQ(main.gauges.size(), 2u) << "the misspelt guage01 places nothing, as in the simulator";
    EXPECT_EQ(main.gauges[1].name, "Clock");
    const PanelWindow& popup = p.window("Funkger\xC3\xA4t");  // UTF-16's a-umlaut, as UTF-8
    ASSERT_TRUE(popup.background.has_value()) << "file=POPUP_BG.BMP is popup_bg.bmp";
    EXPECT_EQ(popup.width_px, 128);

    const std::string before = read(p.path);
    gaugebench::PanelEditor editor = gaugebench::PanelEditor::for_file(*p.panel, p.path);
    // Index 1 is the gauge of the line gauge02: the misspelt guage01 line placed none, so list
    // positions and the numbers in the file part here.
    editor.move({p.index_of("Main Panel"), 1}, 560, 50);
    editor.save();
    EXPECT_EQ(read(p.path + ".bak"), before);
    // The expected file is the old bytes with one line exchanged, so the byte order mark, the line
    // endings and all other lines must be unchanged for the comparison to hold.
    std::string expected = before;
    const std::string old_line = utf16le("gauge02=timepiece_gauges!Clock, 540, 40, 150\r\n");
    // Without this a missing line would make replace throw at npos instead of failing with a clear
    // message.
    ASSERT_NE(expected.find(old_line), std::string::npos);
    expected.replace(expected.find(old_line), old_line.size(), utf16le("gauge02=timepiece_gauges!Clock, 560, 50, 150\r\n"));
    EXPECT_EQ(read(p.path), expected) << "UTF-16 with its mark still, only the moved gauge's line changed";

    // A second bench, so that the reloaded panel depends on the file alone and not on the edited
    // panel still in memory.
    Bench again;
    Panel reloaded(again, gaugebench::read_panel_config(p.path), modules_folder());
    EXPECT_EQ(reloaded.windows()[0].gauges[1].x, 560);
}

TEST(ShippedPanels, ModernPlacesPopupsByFractionsAndStacksThemByZorder)
{
    ShippedPanel p("modern");
    std::vector<std::string> order;
    for (const PanelWindow& w : p.panel->windows())
        order.push_back(w.config.title);
    EXPECT_EQ(order, (std::vector<std::string>{"Main Panel", "GPS", "Radio Stack"}))
        << "zorder=2 draws over zorder=1, whatever the file's order";

    const PanelWindow& main = p.window("Main Panel");
    ASSERT_TRUE(main.background.has_value());
    EXPECT_EQ(main.background->width, 160) << "file_1024= chosen over file=";
    const gaugebench::PanelSize screen = p.panel->screen_size();
    EXPECT_EQ(screen.width, 1024);
    EXPECT_EQ(screen.height, 768);
    const PanelWindow& stack = p.window("Radio Stack");
    // Fractions of the screen, rounded: 1024 * 0.3 = 307.2 gives 307, and 768 * 0.3 = 230.4 gives
    // 230.
    EXPECT_EQ(stack.width_px, 307);  // window_size=0.3,0.3
    EXPECT_EQ(stack.height_px, 230);
    const gaugebench::PanelBox at = Panel::place(stack, screen);
    // 1024 * 0.65 = 665.6 gives 666, so the place is rounded to the nearest pixel and not cut; 768
    // * 0.05 = 38.4 gives 38.
    EXPECT_EQ(at.x, 666);  // window_pos=0.65,0.05
    EXPECT_EQ(at.y, 38);

    // The sixth field is the gauge's parameter string, commas and all.
    ASSERT_GE(main.gauges.size(), 5u);
    // The next line reads the parameters through the gauge itself, so it has to be there.
    ASSERT_NE(main.gauges[1].gauge, nullptr);
    EXPECT_EQ(main.gauges[1].gauge->parameters(), "pointer=ADF1");
    EXPECT_EQ(main.gauges[1].height, main.gauges[1].width) << "an empty height field: the gauge's aspect";
    // This one is a placeholder, so the string is read from the panel's entry. It holds a comma,
    // which must not split it into further fields.
    EXPECT_EQ(main.gauges[2].parameters, "mode=3, source=nav1");
    EXPECT_TRUE(main.gauges[4].placeholder());
    EXPECT_EQ(main.gauges[4].parameters, "bright");
    // Both size fields are empty and there is no art to take a size from, so the default is used.
    EXPECT_EQ(main.gauges[4].width, gaugebench::kPlaceholderSize);
}

TEST(ShippedPanels, VirtualCockpitGaugesRunOnlyWhenPictured)
{
    ShippedPanel p("modern");
    // Virtual cockpits have a list of their own, apart from windows(), and are switched on by
    // their index in it.
    const auto& vcs = p.panel->vcockpits();
    ASSERT_EQ(vcs.size(), 2u);
    const PanelWindow& vc = vcs[0];
    EXPECT_EQ(vc.config.texture, "$VC01");
    EXPECT_EQ(vc.design_width, 512);
    EXPECT_EQ(vc.design_height, 512);
    ASSERT_EQ(vc.gauges.size(), 3u);
    EXPECT_TRUE(vc.gauges[2].placeholder());
    const gaugebench::Gauge& altimeter = *vc.gauges[0].gauge;
    p.bench.run_frames(2);
    // The frames above ran the bench, but this gauge got none of them. That makes the same check
    // after set_vcockpit_running meaningful.
    EXPECT_FALSE(altimeter.element(1).has_value) << "the 2D panel's view runs no virtual-cockpit gauge";
    p.panel->set_vcockpit_running(0, true);
    p.bench.run_frame();
    EXPECT_TRUE(altimeter.element(1).has_value);
    // The picture comes out at the design size of 512 x 512, with the third gauge a placeholder.
    const gaugebench::Image image = gaugebench::render_window(vc, {});
    EXPECT_EQ(image.width, 512);
    EXPECT_EQ(image.height, 512);
}

// A pixel of an Image as 0xRRGGBB.
uint32_t rgb_at(const gaugebench::Image& image, int x, int y)
{
    // Four bytes to a pixel, row after row. For (730, 20) in a picture 1280 wide: (20 * 1280 +
    // 730) * 4 = 105320. The cast comes first so that the product is worked out in size_t. Nothing
    // checks the bounds, so x and y must lie inside the picture.
    const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
    // The fourth byte, alpha, is left out, so the top byte of the result is zero.
    return (static_cast<uint32_t>(p[0]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[2];
}

TEST(ShippedPanels, PlaceholdersAreDrawnAsLabelledBoxesAmongOurGauges)
{
    ShippedPanel p("classic");
    // The gauges get one frame before they are pictured.
    p.bench.run_frame();
    const gaugebench::Image image = gaugebench::render_panel(*p.panel, p.bench, {});
    // At this width a design unit is one pixel, so the places from panel.cfg can be used below as
    // pixel coordinates.
    ASSERT_EQ(image.width, 1280);
    // Attitude: a placeholder at (730, 20), 160 x 160; the window shows at its size.
    EXPECT_EQ(rgb_at(image, 730, 20), 0xE8A33Au) << "its frame";
    // The last pixel of the frame: 730 + 160 - 1 = 889 and 20 + 160 - 1 = 179.
    EXPECT_EQ(rgb_at(image, 889, 179), 0xE8A33Au);
    EXPECT_NE(rgb_at(image, 890, 180), 0xE8A33Au) << "nothing past it";
    int lettering = 0;  // the label, light on the slate box, in its top rows
    // Counts pixels whose blue byte is above 0xC0, each comparison adding 0 or 1. The columns stay
    // three pixels inside the box at either side, and the frame colour's blue is only 0x3A, so the
    // frame cannot add to the count.
    for (int y = 22; y < 60; ++y)
        for (int x = 733; x < 887; ++x)
            lettering += (rgb_at(image, x, y) & 0xFF) > 0xC0;
    EXPECT_GT(lettering, 60);
    // GIK_2K2, ours, at (530, 20) draws its dial, not a box.
    EXPECT_NE(rgb_at(image, 530, 20), 0xE8A33Au);

    // At night the box darkens with the panel.
    const gaugebench::Image night = gaugebench::render_panel(*p.panel, p.bench, {.night = true});
    // The shift leaves the red byte alone: by day it is 0xE8 = 232, so at night it must be below
    // 116.
    EXPECT_LT(rgb_at(night, 730, 20) >> 16, 0xE8u / 2);
}

// Edits of both files, saved: the edited lines as expected, every other
// line byte for byte (CRLF lines stay CRLF).
TEST(ShippedPanels, EditsSaveOnlyTheEditedLines)
{
    const struct {
        const char* panel;
        const char* ending;
        // Gets the panel as well as the editor, because window indices are looked up by title and
        // some edits are checked on the panel right away.
        std::function<void(gaugebench::PanelEditor&, ShippedPanel&)> edit;
        std::map<int, std::string> changed;  // line number as read -> new text ("" : removed)
        std::vector<std::string> added;      // new lines, in order
    } cases[] = {
        {"classic", "\r\n",
         [](gaugebench::PanelEditor& e, ShippedPanel& p) {
             const size_t main = p.index_of("Main Panel");
             e.move({main, 3}, 700, 30);      // the Attitude placeholder
             e.resize({main, 3}, 150, 150);
             // With true as the last argument the saved line has the width 200 and no height
             // field, and the tab at its end stays.
             e.resize({main, 2}, 200, 200, true);  // GIK_2K2, its line ending in a tab
             e.remove({main, 6});             // the Kneeboard Icon placeholder ...
             ASSERT_TRUE(e.undo());           // ... back as it was
             ASSERT_TRUE(p.panel->windows()[main].gauges[6].placeholder());
             // The last of the edits by index in this window, so the numbers used above still
             // count the gauges as they were read.
             e.remove({main, 4});             // Turn Coordinator, for good
             e.add(p.index_of("Radio Stack"), "panel_gauges", "AZS_ARK", 300, 150);
         },
         {{24, "gauge02=panel_gauges!GIK_2K2,            530,  20, 200\t"},
          {25, "gauge03=Cessna_Classic!Attitude,         700,  30, 150, 150"},
          {26, ""}},
         {"gauge02=panel_gauges!AZS_ARK, 300, 150, 16"}},
        {"modern", "\n",
         [](gaugebench::PanelEditor& e, ShippedPanel& p) {
             const size_t main = p.index_of("Main Panel");
             e.resize({main, 1}, 200, 150);   // GIK_2K2 with an empty height field and parameters
             e.move({main, 2}, 500, 40);      // the EADI placeholder with parameters
             // The empty size fields are filled in when the line is saved, with 100 and 100, while
             // its style without blanks after the commas stays.
             e.move({main, 4}, 50, 310);      // a placeholder with empty size fields
             e.nudge({p.index_of("GPS"), 0}, 5, 0);
             // A module that cannot be found is refused by default. The same call with true after
             // the position adds the gauge as a placeholder.
             EXPECT_THROW(e.add(main, "Learjet_Gauges", "EHSI", 600, 400), gaugebench::BenchError);
             const GaugeRef another = e.add(main, "Learjet_Gauges", "EHSI", 600, 400, true);
             EXPECT_TRUE(p.panel->windows()[main].gauges[another.index].placeholder());
         },
         {{21, "gauge01=panel_gauges!GIK_2K2, 280, 30, 200, 150, pointer=ADF1"},
          {22, "gauge02=Learjet_Gauges!EADI, 500, 40, 200, 200, mode=3, source=nav1"},
          {24, "gauge04=Learjet_Gauges!Annunciator,50,310,100,100,bright"},
          {47, "gauge00=gps_unit!GPS_500, 5, 0, 300, 200"}},
         {"gauge08=Learjet_Gauges!EHSI, 600, 400, 100"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.panel);
        ShippedPanel p(c.panel);
        // Read before the editor saves, since the file is overwritten then; the .bak check and the
        // expected lines both rest on it.
        const std::string before = read(p.path);
        gaugebench::PanelEditor editor = gaugebench::PanelEditor::for_file(*p.panel, p.path);
        c.edit(editor, p);
        editor.save();
        EXPECT_EQ(read(p.path + ".bak"), before);

        // The expected file: the lines as read, the edits applied, the new lines where they differ.
        std::vector<std::string> expected;
        const std::vector<std::string> old_lines = lines_of(before, c.ending);
        for (size_t i = 0; i < old_lines.size(); ++i) {
            // The table counts lines from 1 as the messages do, the vector from 0.
            const auto edit = c.changed.find(static_cast<int>(i) + 1);
            if (edit == c.changed.end())
                expected.push_back(old_lines[i]);
            else if (!edit->second.empty())
                expected.push_back(edit->second);
        }
        // The new lines are taken out of the saved file first. What remains must then equal the
        // old lines with the edits applied, in the same order.
        std::vector<std::string> saved = lines_of(read(p.path), c.ending);
        for (const std::string& added : c.added) {
            const auto at = std::find(saved.begin(), saved.end(), added);
            // An assertion, because erasing at end() is undefined.
            ASSERT_NE(at, saved.end()) << added;
            saved.erase(at);
        }
        EXPECT_EQ(saved, expected);
        if (std::string(c.ending) == "\r\n") {
            // A doubled carriage return would mean that a line which already had its CRLF was
            // given another one on saving.
            EXPECT_EQ(read(p.path).find("\r\r"), std::string::npos);
        }

        // The saved file loads again, with the edits.
        Bench again;
        Panel reloaded(again, gaugebench::read_panel_config(p.path), modules_folder());
        EXPECT_EQ(reloaded.windows().size(), p.panel->windows().size());
        // The counts are compared with the edited panel in memory, window by window, so an added
        // or removed gauge must have reached the file.
        for (size_t w = 0; w < reloaded.windows().size(); ++w)
            EXPECT_EQ(reloaded.windows()[w].gauges.size(), p.panel->windows()[w].gauges.size());
    }
}

TEST(ShippedPanels, EachGaugeFindsItsOwnParameterString)
{
    gaugetest::ScratchFolder folder("parameters");
    const std::string path = (folder / "panel.cfg").string();
    // The fixture by its file name (probe_module.so, or .dll on Windows, where a bare name means .gau).
    const std::string probe = fs::path(gaugetest::fixture_path("probe_module")).filename().string();
    std::ofstream(path) << "[Window00]\nsize_mm=100,100\n"
                           "gauge00=" + probe + "!Probe, 0, 0, 20, 20, first\n"
                           "gauge01=" + probe + "!Probe, 40, 0, 20, 20, second, with a comma\t\n"
                           "gauge02=" + probe + "!Probe, 80, 0\n";
    Bench bench;
    // Loaded ahead of the panel so that the log can be fetched and cleared before a gauge is
    // installed. The panel's lines then use this same module and write to this same log.
    gaugebench::Module& module =
        bench.load_module(gaugetest::fixture_path("probe_module"));  // loaded before the panel: the same module
    // The symbol comes without a type, so the cast has to match the function's real signature; the
    // compiler cannot check it.
    auto get = reinterpret_cast<ProbeLog* (*)()>(module.symbol("probe_log"));
    ASSERT_NE(get, nullptr);
    // The log belongs to the module. It is cleared before the panel is built, so the counts below
    // are those of the three lines alone.
    ProbeLog* log = get();
    *log = ProbeLog{};
    Panel panel(bench, gaugebench::read_panel_config(path), fs::path(gaugetest::fixture_path("probe_module")).parent_path().string());
    ASSERT_EQ(panel.windows()[0].gauges.size(), 3u);
    // Gathered only to be printed if the probe gauges turn out to be placeholders.
    std::string warned;
    for (const std::string& w : panel.warnings())
        warned += w + "\n";
    ASSERT_FALSE(panel.windows()[0].gauges[0].placeholder()) << warned;
    // Updating takes a frame; building the panel only installs the gauges.
    bench.run_frame();
    // Assertions, since the loop below reads three entries of each list.
    ASSERT_EQ(log->installed_count, 3);
    ASSERT_EQ(log->updated_count, 3);
    // The tab at the end of gauge01's line is not part of its string, but the comma inside it is.
    const char* expected[] = {"first", "second, with a comma", "(null)"};  // no sixth field: a null pointer
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(log->installed_parameters[i], expected[i]);
        // The three lines name the same gauge, so each must get its own string again at the update
        // and not the one installed last.
        EXPECT_STREQ(log->updated_parameters[i], expected[i]) << "gauges of one name share their header";
    }
}

#if !defined(_WIN32)
// Exit status and what gaugebench wrote (standard output, then standard error).
int gaugebench_run(const std::string& arguments, const fs::path& scratch, std::string& output)
{
    // The program stands in the same folder as the modules.
    const fs::path dist = fs::path(gaugetest::module_path("panel_gauges")).parent_path();
    const fs::path log = scratch / "output.txt";
    // The order of the redirections matters: 2>&1 has to follow the file, or standard error would
    // not go into it.
    const std::string command = (dist / "gaugebench").string() + " " + arguments + " > '" + log.string() + "' 2>&1";
    // system() returns a wait status, not the exit code. WEXITSTATUS is meaningful only after a
    // normal exit, so a run ended by a signal gives -1.
    const int status = std::system(command.c_str());
    output = read(log);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ShippedPanels, RunFliesThemAndRenderPicturesAVirtualCockpit)
{
    ShippedPanel classic("classic");
    const fs::path out = classic.scratch / "out";
    std::string output;
    ASSERT_EQ(gaugebench_run("run --panel '" + classic.path + "' --scenario '" + (classic.scratch / "flight.toml").string() +
                                 "' --fast --out '" + out.string() + "'",
                             classic.scratch.path(), output),
              0)
        << output;
    const std::string summary = read(out / "summary.txt");
    // Placeholders are counted apart from gauges. The main panel has nine entries, six real and
    // three placeholders, which leaves two of each for the other windows.
    EXPECT_NE(summary.find("(4 windows, 8 gauges, 5 placeholders)"), std::string::npos) << summary;
    EXPECT_NE(summary.find("window RADIO_STACK_PANEL shown at"), std::string::npos) << summary;
    EXPECT_NE(summary.find("panel.cfg:45: warning: ident=RADIO_STACK_PANEL is also window 01's"), std::string::npos);
    EXPECT_TRUE(fs::exists(out / "radio_stack.png"));

    // What the simulator ignores in silence is in the run's warnings and its summary's.
    ShippedPanel notepad("notepad");
    // Flown with the classic panel's scenario and cut to one second, since only the warnings
    // matter here.
    ASSERT_EQ(gaugebench_run("run --panel '" + notepad.path + "' --scenario '" + (classic.scratch / "flight.toml").string() +
                                 "' --seconds 1 --fast --out '" + (notepad.scratch / "out").string() + "'",
                             notepad.scratch.path(), output),
              0)
        << output;
    const std::string misspelt = notepad.path + ":17: warning: unknown key 'guage01' in [Window00] (did you mean 'gauge01'?)";
    EXPECT_NE(output.find(misspelt), std::string::npos) << output;
    const std::string notepad_summary = read(notepad.scratch / "out" / "summary.txt");
    // The misspelt key must come directly after the heading, as the first warning listed.
    EXPECT_NE(notepad_summary.find("warnings:\n  " + misspelt), std::string::npos) << notepad_summary;

    ShippedPanel modern("modern");
    const fs::path picture = modern.scratch / "vc.png";
    const std::string render = "render --panel '" + modern.path + "' --vcockpit ";
    ASSERT_EQ(gaugebench_run(render + "1 '" + picture.string() + "'", modern.scratch.path(), output), 0) << output;
    // The count of 3 includes the placeholder in this cockpit.
    EXPECT_NE(output.find("rendered Vcockpit1 (texture $VC01, 3 gauges)"), std::string::npos) << output;
    EXPECT_TRUE(fs::exists(picture));
    // A section that does not exist must end the program with status 1, and the message lists the
    // numbers that can be asked for.
    EXPECT_EQ(gaugebench_run(render + "7 '" + picture.string() + "'", modern.scratch.path(), output), 1);
    EXPECT_NE(output.find("no [Vcockpit07] section (it has: 1, 2)"), std::string::npos) << output;
}
#endif

}  // namespace
