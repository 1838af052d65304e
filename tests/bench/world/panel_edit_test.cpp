// Editing a running panel: what each edit writes into panel.cfg (and only
// there), the live panel it changes, undo, and saving in place.
#include "bench/world/panel_edit.h"
#include "tests/support/test_support.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using gaugebench::BenchError;
using gaugebench::GaugeRef;
using gaugebench::PanelEditor;

// Window 0 holds three gauges, though only two run: gauge03 names a gauge its module lacks, so it
// loads as a placeholder. With ADF in window 1 the bench therefore runs 3 gauges. Number 02 is
// left free for the add cases, and Window00 has no visible= line, so hiding it has to add one.
const std::string kPanel =
    "// a comment\n"
    "[Window Titles]\n"
    "Window00=Main\n"
    "\n"
    "[Window00]\n"
    "size_mm=400,300\n"
    "gauge00=panel_gauges!AZS_GIK,   10,  20, 24   // breaker\n"
    "gauge01=panel_gauges!GIK_2K2, 100, 20, 150\n"
    "gauge03=panel_gauges!NoSuchGauge, 0, 0\n"
    "\n"
    "[Window01]\n"
    "size_mm=200,100\n"
    "visible=0 ; a popup\n"
    "ident=62\n"
    "gauge00=panel_gauges!ADF, 10, 10, 100\n";

// Swaps the first occurrence only, so `from` must be long enough to hit the intended line. When it
// is absent the test fails but goes on with the text unchanged; an ASSERT can't be used in a
// function that returns a value.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

std::string read(const fs::path& path)
{
    // Binary, so that CRLF and UTF-16 bytes reach the comparison untranslated. A file that can't
    // be opened reads as an empty string, not as an error.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A panel built from text, with its editor.
struct EditedPanel {
    // The config and the editor must come from the same text, since the editor rewrites lines of
    // the text it is given. Nothing is written to disk here: the path is only passed on.
    explicit EditedPanel(const std::string& text, const std::string& path = "panel.cfg")
        : config(gaugebench::parse_panel_config(text, path)),
          panel(bench, config, fs::path(gaugetest::module_path("panel_gauges")).parent_path().string()),
          editor(panel, text, path)
    {
    }
    // Looks the gauge up anew on each call, so it shows the panel after the latest edit. The index
    // is the position in the window, not the number in the file: gauge03 of kPanel is index 2.
    const gaugebench::PlacedGauge& gauge(size_t window, size_t index) const
    {
        return panel.windows()[window].gauges[index];
    }
    // The order of these members matters: they are constructed as declared, the panel from the
    // bench and config, the editor from the panel, and destroyed in reverse, so nothing outlives
    // what it was built on.
    gaugebench::Bench bench;
    gaugebench::PanelConfig config;
    gaugebench::Panel panel;
    PanelEditor editor;
};

// A panel.cfg of these bytes in a scratch folder, read from there, with the
// editor that saves it there.
struct PanelFromFile {
    PanelFromFile(const std::string& scratch_prefix, const std::string& bytes, unsigned code_page = 0)
        : scratch(scratch_prefix),
          file(written(scratch / "panel.cfg", bytes)),
          config(gaugebench::read_panel_config(file.string(), code_page)),
          panel(bench, config, fs::path(gaugetest::module_path("panel_gauges")).parent_path().string()),
          editor(PanelEditor::for_file(panel, file.string(), code_page))
    {
    }
    // Returns the path so that the write can run inside the initializer list, before the config is
    // read from the same file.
    static fs::path written(const fs::path& path, const std::string& bytes)
    {
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before anyone reads it.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Declared first: the folder must exist before `file` is written into it, and it is destroyed
    // after the editor and panel that use the file.
    const gaugetest::ScratchFolder scratch;
    const fs::path file;
    gaugebench::Bench bench;
    gaugebench::PanelConfig config;
    gaugebench::Panel panel;
    PanelEditor editor;
};

TEST(PanelEdit, EachEditChangesOnlyItsLine)
{
    // Ends in its newline, so the delete cases expect the whole line gone and not an empty one
    // left behind.
    const std::string gik_line = "gauge01=panel_gauges!GIK_2K2, 100, 20, 150\n";
    // `from` and `to` describe the one stretch of kPanel that may differ after the edit; the whole
    // text is compared, so a stray change anywhere else fails the case.
    struct Case {
        const char* what;
        std::function<void(PanelEditor&)> edit;
        std::string from, to;
    };
    // Widths are counted in characters: "   10" and " 1000" both take five, so the columns after
    // them stay put. The aspect-keeping resize passes a height of 1, which must not reach the
    // file. An add without a size writes the width 16 alone, while 20 by 90 writes both numbers.
    // Deleting lines leaves gauge03 its number: nothing is renumbered.
    const Case cases[] = {
        {"move keeps padding and comment", [](PanelEditor& e) { e.move({0, 0}, 15, 25); },
         "   10,  20, 24   // breaker", "   15,  25, 24   // breaker"},
        {"wider numbers take the padding", [](PanelEditor& e) { e.move({0, 0}, 1000, -5); },
         "   10,  20, 24", " 1000,  -5, 24"},
        {"nudge by one unit", [](PanelEditor& e) { e.nudge({0, 1}, 0, -1); }, "100, 20, 150", "100, 19, 150"},
        {"resize at the background's aspect writes only the width",
         [](PanelEditor& e) { e.resize({0, 1}, 300, 1, true); }, "100, 20, 150", "100, 20, 300"},
        {"resize to another aspect adds the height", [](PanelEditor& e) { e.resize({0, 0}, 200, 50); },
         "   10,  20, 24   // breaker", "   10,  20, 200, 50   // breaker"},
        {"added gauge takes the lowest free number, after the one below it",
         [](PanelEditor& e) { e.add(0, "panel_gauges", "AZS_ARK", 50, 60); }, gik_line,
         gik_line + "gauge02=panel_gauges!AZS_ARK, 50, 60, 16\n"},
        {"added gauge in another window", [](PanelEditor& e) { e.add(1, "panel_gauges", "AZS_ARK", 1, 2); },
         "ADF, 10, 10, 100\n", "ADF, 10, 10, 100\ngauge01=panel_gauges!AZS_ARK, 1, 2, 16\n"},
        {"added gauge at a size off its aspect gains a height",
         [](PanelEditor& e) { e.add(0, "panel_gauges", "AZS_ARK", 50, 60, false, std::pair{20, 90}); }, gik_line,
         gik_line + "gauge02=panel_gauges!AZS_ARK, 50, 60, 20, 90\n"},
        {"delete", [](PanelEditor& e) { e.remove({0, 1}); }, gik_line, ""},
        {"gauges moved together", [](PanelEditor& e) { e.move_all({{{0, 0}, 11, 21}, {{0, 1}, 101, 21}}); },
         "   10,  20, 24   // breaker\ngauge01=panel_gauges!GIK_2K2, 100, 20, 150",
         "   11,  21, 24   // breaker\ngauge01=panel_gauges!GIK_2K2, 101, 21, 150"},
        {"gauges deleted together", [](PanelEditor& e) { e.remove_all({{0, 0}, {0, 1}}); },
         "gauge00=panel_gauges!AZS_GIK,   10,  20, 24   // breaker\n" + gik_line, ""},
        {"show a window: its visible= line", [](PanelEditor& e) { e.set_window_visible(1, true); },
         "visible=0 ; a popup", "visible=1 ; a popup"},
        {"hide a window without visible=: one added under its header",
         [](PanelEditor& e) { e.set_window_visible(0, false); }, "[Window00]\n", "[Window00]\nvisible=0\n"},
    };
    for (const Case& c : cases) {
        // A fresh panel for each case, so every expected text can be stated against kPanel itself.
        EditedPanel p(kPanel);
        c.edit(p.editor);
        EXPECT_EQ(p.editor.text(), replaced(kPanel, c.from, c.to)) << c.what;
        EXPECT_TRUE(p.editor.changed()) << c.what;
        // The edited text must still be a panel.cfg the parser accepts, not just the expected
        // string.
        EXPECT_NO_THROW(gaugebench::parse_panel_config(p.editor.text(), "edited.cfg")) << c.what;
    }
}

TEST(PanelEdit, TheLivePanelFollowsAndGaugesKeepRunning)
{
    EditedPanel p(kPanel);
    // Kept to compare identity later: a gauge reloaded by an edit would have the same name and
    // place but most likely another address.
    gaugebench::Gauge* gik = p.gauge(0, 1).gauge;
    p.bench.run_frames(3);
    p.editor.move({0, 1}, 120, 40);
    p.editor.resize({0, 1}, 75, 75);
    EXPECT_EQ(p.gauge(0, 1).gauge, gik) << "a moved gauge is the same running gauge";
    EXPECT_EQ(p.gauge(0, 1).x, 120);
    EXPECT_EQ(p.gauge(0, 1).y, 40);
    EXPECT_EQ(p.gauge(0, 1).width, 75);
    EXPECT_EQ(p.gauge(0, 1).height, 75);

    const size_t gauges = p.bench.gauges().size();
    // The returned reference is the way to find the new gauge; its index is used below instead of
    // assuming where it landed.
    const GaugeRef popup_breaker = p.editor.add(1, "panel_gauges", "AZS_ARK", 5, 5);
    EXPECT_EQ(p.bench.gauges().size(), gauges + 1);
    EXPECT_EQ(p.gauge(1, popup_breaker.index).gauge->name(), "AZS_ARK");

    // References are positions, so removing index 0 moves the GIK_2K2 down from index 1 to 0. One
    // gauge added and one removed brings the bench back to its earlier count.
    p.editor.remove({0, 0});
    EXPECT_EQ(p.bench.gauges().size(), gauges);
    EXPECT_EQ(p.gauge(0, 0).gauge, gik);
    p.bench.run_frames(2);  // nothing left of the removed gauge is called

    p.editor.set_window_visible(1, true);
    // 62 is the ident= of Window01; the bench knows the window by that number, while the editor
    // takes its index, 1.
    EXPECT_TRUE(p.bench.window_shown(62));
}

TEST(PanelEdit, UndoTakesBackEveryEditInTurn)
{
    EditedPanel p(kPanel);
    // Starts the undo step that the ten moves below join through their last argument. With the
    // add, delete, show and resize that makes five steps: four undos leave x at 40, the fifth goes
    // straight to 10, and a sixth finds nothing.
    p.editor.move({0, 0}, 30, 30);
    for (int x = 31; x <= 40; ++x)
        p.editor.move({0, 0}, x, 30, true);  // one drag: one step
    p.editor.add(0, "panel_gauges", "AZS_ARK", 50, 60);
    p.editor.remove({0, 1});
    p.editor.set_window_visible(1, true);
    p.editor.resize({0, 0}, 48, 68);

    for (int step = 0; step < 4; ++step)
        EXPECT_TRUE(p.editor.undo());
    EXPECT_EQ(p.gauge(0, 0).x, 40);
    EXPECT_TRUE(p.editor.undo());
    EXPECT_EQ(p.gauge(0, 0).x, 10) << "the drag's steps go back together";
    EXPECT_FALSE(p.editor.undo());
    EXPECT_FALSE(p.editor.changed());
    EXPECT_EQ(p.editor.text(), kPanel);
    // ASSERT, because the lines below index into this list. The three include the placeholder; the
    // bench's three further down count ADF instead.
    ASSERT_EQ(p.panel.windows()[0].gauges.size(), 3u);
    EXPECT_EQ(p.gauge(0, 0).x, 10);
    EXPECT_EQ(p.gauge(0, 1).gauge->name(), "GIK_2K2");
    EXPECT_EQ(p.gauge(0, 1).width, 150);
    EXPECT_FALSE(p.bench.window_shown(62));
    EXPECT_EQ(p.bench.gauges().size(), 3u);

    // After an undone delete the gauge's line is edited again, not a new one.
    p.editor.remove({0, 1});
    p.editor.undo();
    p.editor.nudge({0, 1}, 1, 0);
    EXPECT_EQ(p.editor.text(), replaced(kPanel, "100, 20, 150", "101, 20, 150"));
}

TEST(PanelEdit, GroupMovesAndDeletesAreOneUndoStepEach)
{
    EditedPanel p(kPanel);
    p.editor.move({0, 0}, 12, 20);  // a move of one of them before: a step of its own
    // The first call passes false and so opens a new step; the other four continue it. Without
    // that, the drag would have no boundary against the single move before it. It ends with the
    // gauges at x 17 and 105.
    for (int dx = 1; dx <= 5; ++dx)  // one drag of both
        p.editor.move_all({{{0, 0}, 12 + dx, 20}, {{0, 1}, 100 + dx, 20}}, dx > 1);
    // Continuing needs the same set of gauges as well as the flag. Were this merged into the drag,
    // the first undo would go back to x 12 and 100 and skip 17 and 105.
    p.editor.move_all({{{0, 1}, 0, 0}}, true);  // other gauges: a new step, though it "continues"
    EXPECT_EQ(p.gauge(0, 1).x, 0);
    EXPECT_TRUE(p.editor.undo());
    EXPECT_EQ(p.gauge(0, 0).x, 17);
    EXPECT_EQ(p.gauge(0, 1).x, 105);
    EXPECT_TRUE(p.editor.undo());
    EXPECT_EQ(p.gauge(0, 0).x, 12) << "the group's drag goes back in one step";
    EXPECT_EQ(p.gauge(0, 1).x, 100);

    const size_t gauges = p.bench.gauges().size();
    // Removal by position is order-sensitive: once index 0 is gone, index 1 names another gauge.
    // The placeholder surviving, with exactly two gauges fewer on the bench, shows the references
    // were all taken as they stood before the call.
    p.editor.remove_all({{0, 1}, {0, 0}, {0, 1}});  // any order, a gauge named twice counts once
    ASSERT_EQ(p.panel.windows()[0].gauges.size(), 1u);
    EXPECT_TRUE(p.gauge(0, 0).placeholder()) << "the misspelt gauge's placeholder stays";
    EXPECT_EQ(p.bench.gauges().size(), gauges - 2);
    EXPECT_TRUE(p.editor.undo());
    ASSERT_EQ(p.panel.windows()[0].gauges.size(), 3u);
    EXPECT_EQ(p.bench.gauges().size(), gauges) << "both run again";
    EXPECT_EQ(p.gauge(0, 0).gauge->name(), "AZS_GIK");
    EXPECT_EQ(p.gauge(0, 0).x, 12);
    EXPECT_EQ(p.gauge(0, 1).gauge->name(), "GIK_2K2");
    // The single move to x 12 was never undone, so the restored text carries it and is not plain
    // kPanel.
    EXPECT_EQ(p.editor.text(), replaced(kPanel, "   10,  20, 24", "   12,  20, 24"));
    p.editor.nudge({0, 1}, 1, 0);  // the lines brought back are the gauges' own again
    EXPECT_EQ(p.editor.text(),
              replaced(replaced(kPanel, "   10,  20, 24", "   12,  20, 24"), "100, 20, 150", "101, 20, 150"));
}

TEST(PanelEdit, MistakesChangeNothing)
{
    EditedPanel p(kPanel);
    // The first gauge is valid and the second is not: all references have to be checked before any
    // gauge moves, or the x of 10 checked below would already be 1.
    EXPECT_THROW(p.editor.move_all({{{0, 0}, 1, 1}, {{0, 9}, 1, 1}}), BenchError);
    EXPECT_THROW(p.editor.remove_all({{0, 0}, {3, 0}}), BenchError);
    EXPECT_EQ(p.gauge(0, 0).x, 10);
    EXPECT_THROW(p.editor.move({0, 7}, 1, 1), BenchError);
    EXPECT_THROW(p.editor.remove({5, 0}), BenchError);
    EXPECT_THROW(p.editor.set_window_visible(2, true), BenchError);
    // Stricter than loading: the same misspelt name in a panel.cfg becomes a placeholder, but
    // adding it is refused.
    EXPECT_THROW(p.editor.add(0, "panel_gauges", "NoSuchGauge", 1, 1), BenchError);
    EXPECT_THROW(p.editor.add(0, "no_such_module", "X", 1, 1), BenchError);
    // A failed edit must not leave an undo step either, or the next undo would appear to do
    // nothing.
    EXPECT_FALSE(p.editor.can_undo());
    EXPECT_EQ(p.editor.text(), kPanel);
    EXPECT_EQ(p.bench.gauges().size(), 3u);
}

TEST(PanelEdit, LineEndingsOfTheFileAreKept)
{
    struct Case {
        const char* what;
        std::string text;
    };
    std::string crlf;
    for (char c : kPanel)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const std::string without_last_ending = kPanel.substr(0, kPanel.size() - 1);
    const Case cases[] = {{"CRLF", crlf}, {"no ending on the last line", without_last_ending}};
    for (const Case& c : cases) {
        EditedPanel p(c.text);
        // Checked before any edit, so a mismatch here is the reading's doing and not the edit's.
        EXPECT_EQ(p.editor.text(), c.text) << c.what;
        p.editor.move({1, 0}, 11, 12);
        p.editor.add(1, "panel_gauges", "AZS_ARK", 1, 2);
        // `eol` separates the old last line from the added one, `end` closes the file. Without a
        // last ending the add must supply a newline after the ADF line yet leave the new line
        // unended, so the file still stops without one.
        const std::string eol = c.text == crlf ? "\r\n" : "\n";
        const std::string end = c.text == crlf ? "\r\n" : "";
        EXPECT_EQ(p.editor.text(), replaced(c.text, "ADF, 10, 10, 100" + end,
                                            "ADF, 11, 12, 100" + eol + "gauge01=panel_gauges!AZS_ARK, 1, 2, 16" + end))
            << c.what;
    }
}

TEST(PanelEdit, TheDemoPanelComesBackByteForByte)
{
    const fs::path demo = fs::path(gaugetest::module_path("panel_gauges")).parent_path() / "demo" / "panel.cfg";
    const std::string text = read(demo);
    // A missing demo file reads as empty, and every comparison below would then be about nothing.
    ASSERT_FALSE(text.empty()) << demo;
    EditedPanel p(text, demo.string());
    EXPECT_EQ(p.editor.text(), text);
    // The demo pads its numbers into columns; 540 and 25 are as wide as 530 and 20, so the padding
    // before them must not change.
    p.editor.move({0, 3}, 540, 25);
    EXPECT_EQ(p.editor.text(), replaced(text, "GIK_2K2,            530,  20, 180", "GIK_2K2,            540,  25, 180"));
    p.editor.undo();
    EXPECT_EQ(p.editor.text(), text);
}

TEST(PanelEdit, CountsTheEditsBetweenThePanelAndTheFileSaved)
{
    // What the window names when it closes on unsaved edits: those made
    // since the save, and the saved ones undone, a drag counted once.
    PanelFromFile from_file("panel_edit_unsaved", kPanel);
    PanelEditor& editor = from_file.editor;
    EXPECT_EQ(editor.unsaved_edits(), 0u);

    editor.move({0, 1}, 101, 20);
    for (int x = 102; x <= 110; ++x)
        editor.move({0, 1}, x, 20, true);
    // The drag counts as one edit and this nudge as the second. The save then fixes gauge01 at
    // 110, 20 and gauge00 at y 21 as the state later counts are measured from.
    editor.nudge({0, 0}, 0, 1);
    EXPECT_EQ(editor.unsaved_edits(), 2u);
    editor.save();
    EXPECT_EQ(editor.unsaved_edits(), 0u);

    editor.nudge({0, 0}, 1, 0);
    EXPECT_EQ(editor.unsaved_edits(), 1u);
    editor.undo();
    EXPECT_EQ(editor.unsaved_edits(), 0u) << "back at the file saved";
    editor.undo();
    EXPECT_EQ(editor.unsaved_edits(), 1u) << "a saved edit undone differs from the file";
    // The count is a distance from the saved state: one saved edit undone plus one new edit makes
    // 2. Undoing the resize and then the drag also gives 2, both of them saved edits taken back.
    editor.resize({0, 1}, 120, 120);
    EXPECT_EQ(editor.unsaved_edits(), 2u);
    editor.undo();
    editor.undo();
    EXPECT_EQ(editor.unsaved_edits(), 2u) << "both saved edits undone";

    // The undo history now differs from the one saved, but the text is the same again. Equal text
    // has to win over counting steps, or closing would warn about edits that aren't there.
    editor.move({0, 1}, 110, 20);
    editor.nudge({0, 0}, 0, 1);  // by new edits, both where the saved file has them
    EXPECT_FALSE(editor.changed());
    EXPECT_EQ(editor.unsaved_edits(), 0u);
}

TEST(PanelEdit, SaveKeepsTheFileAsItWasInTheBak)
{
    PanelFromFile from_file("panel_edit", kPanel);
    const fs::path& file = from_file.file;
    PanelEditor& editor = from_file.editor;

    editor.move({0, 1}, 101, 20);
    const PanelEditor::Saved saved = editor.save();
    EXPECT_EQ(saved.backup, file.string() + ".bak");
    EXPECT_EQ(read(saved.backup), kPanel);
    const std::string once = replaced(kPanel, "100, 20, 150", "101, 20, 150");
    EXPECT_EQ(read(file), once);
    EXPECT_FALSE(editor.changed());

    // The file now holds x 101, so a .bak written again by this save would lose the text from
    // before the session.
    editor.move({0, 1}, 102, 20);
    editor.save();
    EXPECT_EQ(read(saved.backup), kPanel) << "later saves of the session keep the first .bak";
    EXPECT_EQ(read(file), replaced(kPanel, "100, 20, 150", "102, 20, 150"));

    // Replaces the file behind the editor's back; the editor still holds the text of its own last
    // save to compare with.
    std::ofstream(file, std::ios::binary) << "// changed by someone else\n" << kPanel;
    editor.move({0, 1}, 103, 20);
    // Caught by hand, since EXPECT_THROW would not let the message be checked.
    try {
        editor.save();
        ADD_FAILURE() << "saved over a file changed on disk";
    } catch (const BenchError& e) {
        EXPECT_NE(std::string(e.what()).find("changed on disk"), std::string::npos) << e.what();
    }
    EXPECT_EQ(read(file), "// changed by someone else\n" + kPanel);
    EXPECT_FALSE(fs::exists(file.string() + ".part"));
}

// An editor of another session on the file a PanelFromFile wrote.
struct NextSession {
    // Opens the file as it stands, without writing it, and with a bench of its own, so it shares
    // only the files on disk with the session before.
    explicit NextSession(const fs::path& file)
        : config(gaugebench::read_panel_config(file.string())),
          panel(bench, config, fs::path(gaugetest::module_path("panel_gauges")).parent_path().string()),
          editor(PanelEditor::for_file(panel, file.string()))
    {
    }
    gaugebench::Bench bench;
    gaugebench::PanelConfig config;
    gaugebench::Panel panel;
    PanelEditor editor;
};

TEST(PanelEdit, TheFileAsShippedOutlivesLaterSessionsInTheOriginal)
{
    PanelFromFile from_file("panel_edit_sessions", kPanel);
    const std::string file = from_file.file.string();
    from_file.editor.move({0, 1}, 101, 20);
    const PanelEditor::Saved first = from_file.editor.save();
    EXPECT_EQ(first.original, file + ".original");
    const std::string after_first = read(file);

    NextSession second(file);
    second.editor.move({0, 1}, 102, 20);
    second.editor.save();
    // Each session's first save writes the .bak anew, here with x 101, while the .original stays
    // at the x 100 of the first session.
    EXPECT_EQ(read(file + ".bak"), after_first) << "the .bak: before this session's edits";
    EXPECT_EQ(read(file + ".original"), kPanel) << "the .original: as shipped, not written again";

    // A .bak an earlier bench left without an .original is the older file: it becomes the original.
    fs::remove(file + ".original");
    NextSession third(file);
    third.editor.move({0, 1}, 103, 20);
    third.editor.save();
    EXPECT_EQ(read(file + ".original"), after_first);
}

TEST(PanelEdit, AReadOnlyFileIsNotSavedAndSaysSoWithNoBackupWritten)
{
    PanelFromFile from_file("panel_edit_read_only", kPanel);
    const fs::path& file = from_file.file;
    // All three write bits go, so that none left over keeps the file writable.
    fs::permissions(file, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    from_file.editor.move({0, 1}, 101, 20);
    try {
        from_file.editor.save();
        ADD_FAILURE() << "saved over a read-only file";
    } catch (const BenchError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("read-only"), std::string::npos) << what;
        EXPECT_NE(what.find("nothing was written"), std::string::npos) << what;
        EXPECT_NE(what.find("try again"), std::string::npos) << "what to do: " << what;
    }
    EXPECT_EQ(read(file), kPanel);
    // The refusal has to come before the first side file is made; a .bak or .original left by a
    // failed save could be taken for a real one later.
    for (const char* left_out : {".bak", ".original", ".part"})
        EXPECT_FALSE(fs::exists(file.string() + left_out)) << left_out;
    EXPECT_TRUE(from_file.editor.changed()) << "the edit is still there to save";

    // The same editor saves once the file is writable: the failed attempt must not have dropped
    // the edit or spoilt its idea of what is on disk.
    fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
    from_file.editor.save();
    EXPECT_EQ(read(file), replaced(kPanel, "100, 20, 150", "101, 20, 150"));
}

// ASCII text as UTF-16 code units of either order, the byte-order mark first.
std::string utf16(const std::string& ascii, bool big_endian)
{
    std::string bytes = big_endian ? "\xFE\xFF" : "\xFF\xFE";
    for (char c : ascii)
        bytes += big_endian ? std::string{'\0', c} : std::string{c, '\0'};
    return bytes;
}

TEST(PanelEdit, AUtf16FileIsSavedAsUtf16OfItsOwnOrder)
{
    for (const bool big_endian : {false, true}) {
        SCOPED_TRACE(big_endian ? "big endian" : "little endian");
        PanelFromFile from_file("panel_edit_utf16", utf16(kPanel, big_endian));
        const fs::path& file = from_file.file;
        PanelEditor& editor = from_file.editor;
        // Decoding to the text the editor works on must not count as an edit.
        EXPECT_FALSE(editor.changed());
        editor.move({0, 1}, 101, 20);
        editor.save();
        EXPECT_EQ(read(file), utf16(replaced(kPanel, "100, 20, 150", "101, 20, 150"), big_endian));
        // The .bak has the file's own bytes, mark included, not the decoded text.
        EXPECT_EQ(read(file.string() + ".bak"), utf16(kPanel, big_endian));
    }
}

// A panel.cfg of a Russian Windows: its edited line written in Windows-1251
// again, every other byte as it was (a byte 1251 lacks among them).
TEST(PanelEdit, AnAnsiFileIsSavedInItsOwnCodePage)
{
    // Puts non-ASCII bytes in three places: a title, the comment on the very line to be edited,
    // and a comment in the other window. Only the second is on a line that gets encoded again; the
    // others test that untouched lines pass through as bytes.
    const std::string cp1251 = replaced(replaced(replaced(kPanel, "Window00=Main", "Window00=\xCF\xF3\xEB\xFC\xF2 \xC0\xD0\xCA"),
                                                 "GIK_2K2, 100, 20, 150", "GIK_2K2, 100, 20, 150 // \xEA\xF3\xF0\xF1"),
                                        "; a popup", "; \x98");
    // The code page is given outright, so the result doesn't hang on the machine's own setting.
    PanelFromFile from_file("panel_edit_cp1251", cp1251, 1251);
    EXPECT_EQ(from_file.config.windows[0].title, "Пульт АРК");
    from_file.editor.move({0, 1}, 101, 20);
    from_file.editor.save();
    // The comment after the numbers has to come back as the same four bytes, though its line was
    // decoded and rewritten.
    EXPECT_EQ(read(from_file.file), replaced(cp1251, "100, 20, 150 //", "101, 20, 150 //"));
}

}  // namespace
