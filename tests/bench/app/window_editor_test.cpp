// Edit mode's gestures without a window: presses, drags and Shift-clicks,
// the keys, the palette's drops and clicks, and numbers typed in the side
// panel's fields, each as the edits it makes and the selection it leaves;
// and opening edit mode, which loads the palette's modules.
#include "bench/app/window_editor.h"
#include "tests/support/test_support.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace gaugebench {
// A gauge as window/index in failure messages.
void PrintTo(const GaugeRef& g, std::ostream* out) { *out << g.window << "/" << g.index; }
}  // namespace gaugebench

namespace {

namespace fs = std::filesystem;
using gaugebench::GaugeRef;
using gaugebench::Key;
using gaugebench::Modifiers;
using gaugebench::WindowEditor;
using Field = WindowEditor::Field;

// The three flags are positional, Shift, Ctrl, then Alt, so a reordering of Modifiers would
// silently change what each gesture below holds down.
constexpr Modifiers kShift{true, false, false};
constexpr Modifiers kCtrl{false, true, false};
constexpr Modifiers kAlt{false, false, true};  // no snapping

// Window 0 is 400 x 300 units at the panel's top left, one unit a panel
// pixel: A (10, 20)-(50, 100), B (200, 20)-(240, 100), C (100, 150)-(200,
// 250), a placeholder lamp of a module that is not there; window 1 is a
// smaller one over its top right corner, with D.
const std::string kPanel =
    "[Window00]\n"
    "size_mm=400,300\n"
    "gauge00=panel_gauges!AZS_GIK, 10, 20, 40, 80\n"
    "gauge01=panel_gauges!AZS_ARK, 200, 20, 40, 80\n"
    "gauge02=panel_gauges!GIK_2K2, 100, 150, 100, 100\n"
    "gauge03=nomodule!Lamp, 10, 270, 20, 20\n"
    "\n"
    "[Window01]\n"
    "size_mm=100,100\n"
    "position=2\n"
    "gauge00=panel_gauges!AZS_GIK, 10, 10, 30, 30\n";

// A reference is window, then index, and the index counts the gaugeNN lines of kPanel from 0. The
// lamp is {0, 3}, so a gauge added to window 0 comes in as {0, 4}.
constexpr GaugeRef kA{0, 0}, kB{0, 1}, kC{0, 2}, kD{1, 0};

struct Point {
    double x = 0, y = 0;
};

// The panel above in a scratch folder, run as the window runs it, with edit
// mode open; and the gestures as the window hands them on.
class EditedPanel {
public:
    // Without open, edit mode stays closed, so a test can change the files on disk before the
    // editor reads the panel. keep_gauges stands for a window writing a trace, whose gauges may
    // move but not come or go.
    explicit EditedPanel(bool keep_gauges = false, bool open = true)
        : scratch_("window_editor"), setup_(options(scratch_)), editor(setup_, keep_gauges)
    {
        if (open)
            editor.set_active(true);
    }

    // No mouse_move comes between press and release, which is what sets a click apart from a drag.
    void click(Point at, Modifiers modifiers = {})
    {
        editor.mouse_down(at.x, at.y, modifiers);
        editor.mouse_up(at.x, at.y, modifiers);
    }
    // A drag in a few steps, as the pointer reports it.
    void drag(Point from, Point to, Modifiers modifiers = {})
    {
        editor.mouse_down(from.x, from.y, modifiers);
        // The steps run from a quarter of the way to the whole: from (30, 60) to (80, 65) the
        // pointer passes (42.5, 61.25) and ends exactly at (80, 65), where the release follows.
        // The four moves must still count as one edit.
        for (int step = 1; step <= 4; ++step)
            editor.mouse_move(from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4, modifiers);
        editor.mouse_up(to.x, to.y, modifiers);
    }
    // A gauge from the palette dragged out of the side panel and dropped at
    // `to` (the pointer over the side panel first: no panel window there).
    void drop(const WindowEditor::PaletteGauge& gauge, Point to, Modifiers modifiers = {})
    {
        editor.palette_press(gauge);
        // Window 0 is 400 units wide, so x = 1000 is off the panel and the gauge has to survive a
        // move over no window.
        editor.mouse_move(1000, 10, modifiers);
        editor.mouse_move(to.x, to.y, modifiers);
        editor.mouse_up(to.x, to.y, modifiers);
    }
    // A number typed in a field of the selection, the field then left.
    void type(Field field, int value)
    {
        // type_number is what a keystroke reports and take_number what leaving the field reports;
        // the edit is counted once for the pair.
        editor.type_number(field, value);
        editor.take_number(field, value);
    }
    // Drops the answer whether the editor took the key; a test that needs it calls editor.key
    // itself.
    void key(Key key, Modifiers modifiers = {}) { editor.key(key, modifiers); }

    Point middle(GaugeRef g) const
    {
        // The box is in panel pixels, as the mouse calls expect. For window 0 these equal its
        // units, but window 1 is placed elsewhere on the panel, so its gauges can't be clicked by
        // the numbers in kPanel.
        const gaugebench::PanelBox b = editor.panel().gauge_box(g.window, g.index);
        return {b.x + b.width / 2.0, b.y + b.height / 2.0};
    }
    // "10,20 40x80" for each gauge of the window, ";" between them.
    std::string boxes(size_t window = 0) const
    {
        // Gauges come in the order of the window's list, in window units, so a deleted gauge shows
        // as a missing entry and one restored at the wrong index as a changed order.
        std::string text;
        for (const gaugebench::PlacedGauge& g : editor.panel().windows()[window].gauges)
            text += (text.empty() ? "" : "; ") + std::to_string(g.x) + "," + std::to_string(g.y) + " " +
                    std::to_string(g.width) + "x" + std::to_string(g.height);
        return text;
    }
    // This refers into the editor's own panel and is no copy: fetch it again after an edit instead
    // of holding it across one.
    const gaugebench::PlacedGauge& gauge(GaugeRef g) const { return editor.panel().windows()[g.window].gauges[g.index]; }
    // unsaved() is empty when there is nothing to save, also after an undo of the only edit or
    // after a save, and that counts as 0.
    size_t edits() const { return editor.unsaved() ? editor.unsaved()->edits : 0; }
    const fs::path& folder() const { return scratch_.path(); }

private:
    static gaugebench::RunOptions options(const gaugetest::ScratchFolder& scratch)
    {
        // Binary mode keeps Windows from turning each \n into \r\n, so the file holds exactly
        // kPanel's bytes. The stream is a temporary, closed at the end of the statement, so the
        // file is complete before anything reads it.
        std::ofstream(scratch / "panel.cfg", std::ios::binary) << kPanel;
        std::ofstream(scratch / "flight.toml") << "[flight]\nsteps = [ { hold = 60 } ]\n";
        gaugebench::RunOptions o;
        o.panel_path = (scratch / "panel.cfg").string();
        o.scenario_path = (scratch / "flight.toml").string();
        o.modules_dir = fs::path(gaugetest::module_path("panel_gauges")).parent_path().string();
        o.progress = false;
        return o;
    }

    // The order of these members matters: the folder must exist before options() writes into it,
    // the setup needs those files, and the editor works on the setup. Destruction runs the other
    // way, so the folder goes last. That is why editor is declared down here although it is
    // public.
    gaugetest::ScratchFolder scratch_;
    gaugebench::RunSetup setup_;

public:
    WindowEditor editor;
};

// Window 0 as boxes() gives it before any edit, the expected text wherever a gesture must change
// nothing. D is not in it, being in window 1.
const std::string kAsRead = "10,20 40x80; 200,20 40x80; 100,150 100x100; 10,270 20x20";

// Gestures on a fresh panel, and the boxes of window 0's gauges, the
// selection, the edits not saved and whether edit mode is still open after them.
struct GestureCase {
    const char* what;
    std::function<void(EditedPanel&)> gestures;
    std::string boxes;
    std::vector<GaugeRef> selection;
    size_t edits;
    // Only a case that closes edit mode has to give this.
    bool active = true;
};

// Each case gets a panel of its own, so no selection, edit or undo step carries over from the case
// before.
void check(const GestureCase& c)
{
    SCOPED_TRACE(c.what);
    EditedPanel p;
    c.gestures(p);
    EXPECT_EQ(p.boxes(), c.boxes);
    EXPECT_EQ(p.editor.selection(), c.selection);
    EXPECT_EQ(p.edits(), c.edits);
    EXPECT_EQ(p.editor.active(), c.active);
}

TEST(WindowEditor, PressesAndDragsMoveResizeAndSelect)
{
    // In the two snapping rows the pointer goes down 47, which puts A's top at 67 and its bottom
    // at 147, 3 short of C's top at 150. Snapping closes the gap and gives 70; with Alt it stays
    // 67. Rows that test something else hold Alt to keep their numbers plain.
    const GestureCase cases[] = {
        {"a click selects the gauge under it and moves nothing", [](EditedPanel& p) { p.click({30, 60}); }, kAsRead,
         {kA}, 0},
        {"a click beside every gauge selects nothing",
         [](EditedPanel& p) {
             // A gauge is selected first, so that the second click has something to clear. (350,
             // 280) is inside window 0 but right of and below its gauges.
             p.click({30, 60});
             p.click({350, 280});
         },
         kAsRead, {}, 0},
        {"a drag moves the gauge by the pointer's way, as one edit",
         [](EditedPanel& p) { p.drag({30, 60}, {80, 65}, kAlt); },
         "60,25 40x80; 200,20 40x80; 100,150 100x100; 10,270 20x20", {kA}, 1},
        {"a drag snaps the gauge's bottom to the top of the one below",
         [](EditedPanel& p) { p.drag({30, 60}, {30, 107}); },
         "10,70 40x80; 200,20 40x80; 100,150 100x100; 10,270 20x20", {kA}, 1},
        {"Alt: no snapping", [](EditedPanel& p) { p.drag({30, 60}, {30, 107}, kAlt); },
         "10,67 40x80; 200,20 40x80; 100,150 100x100; 10,270 20x20", {kA}, 1},
        {"a drag of the selection's corner resizes it",
         [](EditedPanel& p) {
             // Only a selected gauge has a corner handle, hence the click. A's corner goes from
             // (50, 100) by (10, 30), making 40x80 into 50x110. The same press without the click
             // hits nothing, as a later row shows: a box does not include its far corner.
             p.click({30, 60});
             p.drag({50, 100}, {60, 130});
         },
         "10,20 50x110; 200,20 40x80; 100,150 100x100; 10,270 20x20", {kA}, 1},
        {"Shift on the corner keeps the aspect",
         [](EditedPanel& p) {
             // The pointer moves only sideways: the width grows from 40 to 60, and the height
             // follows at 80 * 60 / 40 = 120.
             p.click({30, 60});
             p.drag({50, 100}, {70, 100}, kShift);
         },
         "10,20 60x120; 200,20 40x80; 100,150 100x100; 10,270 20x20", {kA}, 1},
        {"the corner of a gauge not selected is no handle: the press selects what is under it",
         [](EditedPanel& p) { p.drag({50, 100}, {60, 130}); }, kAsRead, {}, 0},
        {"Shift-click adds a gauge, and a drag of either moves both as one edit",
         [](EditedPanel& p) {
             // The drag starts on B without Shift, yet A moves too: a plain press on a member of
             // the group must leave the group whole.
             p.click({30, 60});
             p.click({220, 60}, kShift);
             p.drag({220, 60}, {220, 70}, kAlt);
         },
         "10,30 40x80; 200,30 40x80; 100,150 100x100; 10,270 20x20", {kA, kB}, 1},
        {"Shift-click on a selected gauge takes it out",
         [](EditedPanel& p) {
             p.click({30, 60});
             p.click({220, 60}, kShift);
             p.click({30, 60}, kShift);
         },
         kAsRead, {kB}, 0},
        {"a click on one of the group, not dragged, selects it alone",
         [](EditedPanel& p) {
             // The counterpart of the group drag above: since the press can't yet tell a click
             // from a drag, the group shrinks to one gauge only when the button comes up without a
             // move.
             p.click({30, 60});
             p.click({220, 60}, kShift);
             p.click({30, 60});
         },
         kAsRead, {kA}, 0},
        {"Shift-click in another window starts over there",
         [](EditedPanel& p) {
             // A selection stays within one window, so Shift can't add D to A and the selection
             // becomes D alone.
             p.click({30, 60});
             p.click(p.middle(kD), kShift);
         },
         kAsRead, {kD}, 0},
        {"with a window picked, presses reach only its gauges",
         [](EditedPanel& p) {
             // (30, 60) lies on A, which is in window 0. With window 1 picked the press must
             // neither select A nor move it.
             p.editor.work_in(1);
             p.drag({30, 60}, {80, 65}, kAlt);
         },
         kAsRead, {}, 0},
    };
    for (const GestureCase& c : cases)
        check(c);
}

TEST(WindowEditor, KeysNudgeDeleteUndoAndLeave)
{
    const GestureCase cases[] = {
        {"the arrows nudge by a unit, Shift by ten",
         [](EditedPanel& p) {
             // Right adds 1 to x, giving 11, and Shift+Down adds 10 to y, giving 30. Each press is
             // an edit of its own, so two are counted.
             p.click({30, 60});
             p.key(Key::Right);
             p.key(Key::Down, kShift);
         },
         "11,30 40x80; 200,20 40x80; 100,150 100x100; 10,270 20x20", {kA}, 2},
        {"a nudge moves the whole group",
         [](EditedPanel& p) {
             p.click({30, 60});
             p.click({220, 60}, kShift);
             p.key(Key::Left);
         },
         "9,20 40x80; 199,20 40x80; 100,150 100x100; 10,270 20x20", {kA, kB}, 1},
        {"the arrows with nothing selected move nothing", [](EditedPanel& p) { p.key(Key::Up); }, kAsRead, {}, 0},
        {"Delete removes the group",
         [](EditedPanel& p) {
             // Both gauges go in one edit. C then moves up to index 0, so a selection kept by
             // index would point at the wrong gauges; it has to end up empty.
             p.click({30, 60});
             p.click({220, 60}, kShift);
             p.key(Key::Delete);
         },
         "100,150 100x100; 10,270 20x20", {}, 1},
        {"Ctrl+Z brings a deleted gauge back where it was",
         [](EditedPanel& p) {
             // C stands in the middle of the list, so the undo has to restore its index as well as
             // its box. Backspace deletes just as Delete does.
             p.click({120, 200});
             p.key(Key::Backspace);
             p.key(Key::Z, kCtrl);
         },
         kAsRead, {}, 0},
        {"Ctrl+Z takes back a whole drag, and keeps the selection",
         [](EditedPanel& p) {
             // One undo covers all four moves of the drag and brings the count of unsaved edits
             // back to 0.
             p.drag({30, 60}, {80, 65}, kAlt);
             p.key(Key::Z, kCtrl);
         },
         kAsRead, {kA}, 0},
        {"Esc drops the selection first",
         [](EditedPanel& p) {
             p.click({30, 60});
             p.key(Key::Escape);
         },
         kAsRead, {}, 0},
        {"then leaves edit mode",
         [](EditedPanel& p) {
             // Each Esc undoes one level: the first clears the selection, and the second, finding
             // none, closes edit mode.
             p.click({30, 60});
             p.key(Key::Escape);
             p.key(Key::Escape);
         },
         kAsRead, {}, 0, false},
    };
    for (const GestureCase& c : cases)
        check(c);
}

TEST(WindowEditor, CtrlSSavesTheEditsAndOnlyTheArrowsAndItsOwnKeysAreTaken)
{
    EditedPanel p;
    p.click({30, 60});
    p.key(Key::Right);
    // key() answers whether the editor took the key; false leaves it to the window.
    EXPECT_TRUE(p.editor.key(Key::S, kCtrl));
    EXPECT_FALSE(p.editor.unsaved()) << p.editor.status();
    EXPECT_NE(gaugetest::read_text_file(p.folder() / "panel.cfg").find("AZS_GIK, 11, 20, 40, 80"), std::string::npos);
    // The backup holds the file as it was before the save, byte for byte.
    EXPECT_EQ(gaugetest::read_text_file(p.folder() / "panel.cfg.bak"), kPanel);
    EXPECT_TRUE(p.editor.key(Key::Left, {}));  // nudged, not flown
    EXPECT_FALSE(p.editor.key(Key::P, {}));    // pause is the window's
    // S is taken only together with Ctrl.
    EXPECT_FALSE(p.editor.key(Key::S, {}));
}

TEST(WindowEditor, APaletteGaugeDroppedOrClickedLandsUnderThePointer)
{
    const WindowEditor::PaletteGauge lamp{"nomodule", "Lamp"};  // a placeholder: 100 x 100
    struct Case {
        const char* what;
        std::function<void(EditedPanel&)> gestures;
        std::string added;  // the box of the gauge added to window 0, "" for none
    };
    // A drop at (300, 200) puts the 100x100 box at 300 - 50, 200 - 50. At (380, 280) it would
    // start at (330, 230) and stick out of the 400x300 window, so it is held at (300, 200). At
    // (253, 200) its left edge falls on 203, and snapping pulls it to C's right edge at 200.
    const Case cases[] = {
        {"dropped: centred under the pointer", [&](EditedPanel& p) { p.drop(lamp, {300, 200}, kAlt); },
         "250,150 100x100"},
        {"dropped near the window's edge: kept inside it", [&](EditedPanel& p) { p.drop(lamp, {380, 280}, kAlt); },
         "300,200 100x100"},
        {"dropped beside a gauge: snapped to its edge", [&](EditedPanel& p) { p.drop(lamp, {253, 200}); },
         "200,150 100x100"},
        {"Alt: where dropped", [&](EditedPanel& p) { p.drop(lamp, {253, 200}, kAlt); }, "203,150 100x100"},
        {"clicked, then placed by a click on the panel",
         [&](EditedPanel& p) {
             // The press alone could still become a drag; the click that follows leaves the gauge
             // waiting for the next click on the panel.
             p.editor.palette_press(lamp);
             p.editor.palette_click(lamp);
             p.click({300, 200}, kAlt);
         },
         "250,150 100x100"},
        {"the release of a drop is no click: the next press on the panel adds nothing more",
         [&](EditedPanel& p) {
             p.drop(lamp, {300, 200}, kAlt);
             // The side panel may report a click when the button comes up after a drop. Were it
             // taken as a new pick, the click below would add a second lamp.
             p.editor.palette_click(lamp);
             p.click({300, 200});
         },
         "250,150 100x100"},
        {"dragged out of the palette and let go off the panel: nothing",
         [&](EditedPanel& p) {
             p.editor.palette_press(lamp);
             p.editor.palette_drag(lamp);
             // The release is over no window, so the gauge is given up and nothing stays pending.
             p.editor.mouse_up(1000, 10, {});
         },
         ""},
        {"clicked, then Esc: nothing",
         [&](EditedPanel& p) {
             p.editor.palette_click(lamp);
             // This Esc only gives up the waiting gauge. Edit mode stays open, as the loop below
             // checks, and the click after it places nothing.
             p.key(Key::Escape);
             p.click({300, 200});
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditedPanel p;
        c.gestures(p);
        EXPECT_FALSE(p.editor.adding());
        EXPECT_TRUE(p.editor.active());
        const std::string boxes = p.boxes();
        EXPECT_EQ(boxes, c.added.empty() ? kAsRead : kAsRead + "; " + c.added);
        if (!c.added.empty()) {
            // A new gauge goes to the end of window 0's four and becomes the whole selection.
            EXPECT_EQ(p.editor.selection(), (std::vector<GaugeRef>{GaugeRef{0, 4}}));
            EXPECT_TRUE(p.gauge({0, 4}).placeholder());
            EXPECT_EQ(p.edits(), 1u);
        }
    }
}

TEST(WindowEditor, AGaugeOfALoadedModuleComesInRunningAtItsOwnSize)
{
    EditedPanel p;
    p.drop({"panel_gauges", "AZS_ARK"}, {300, 200}, kAlt);
    const gaugebench::PlacedGauge& added = p.gauge({0, 4});
    EXPECT_FALSE(added.placeholder());
    EXPECT_EQ(added.name, "AZS_ARK");
    EXPECT_NE(added.width, 100);  // its header's size, not a placeholder's
    // Positions are whole units, so a gauge of odd size sits half a unit off the pointer; the
    // tolerance allows for that.
    EXPECT_NEAR(added.x + added.width / 2.0, 300, 1);
    EXPECT_NEAR(added.y + added.height / 2.0, 200, 1);
}

TEST(WindowEditor, AWindowWritingATraceKeepsItsGauges)
{
    EditedPanel p(true);
    p.drop({"nomodule", "Lamp"}, {300, 200}, kAlt);
    p.click({30, 60});
    p.key(Key::Delete);
    // Checked after both the drop and the Delete: neither may change the list of gauges.
    EXPECT_EQ(p.boxes(), kAsRead);
    EXPECT_NE(p.editor.status().find("not added or deleted"), std::string::npos) << p.editor.status();
    p.drag({30, 60}, {80, 65}, kAlt);  // moving still works
    EXPECT_EQ(p.gauge(kA).x, 60);
}

TEST(WindowEditor, ANumberTypedInAFieldIsOneEditWhenTheFieldIsLeft)
{
    struct Case {
        const char* what;
        std::function<void(EditedPanel&)> gestures;
        std::string boxes;
        size_t edits;
    };
    const Case cases[] = {
        {"x, keystroke by keystroke",
         [](EditedPanel& p) {
             // Typing 15 passes through 1 on the way, and that value must not be left behind as an
             // edit of its own.
             p.editor.type_number(Field::X, 1);
             p.editor.type_number(Field::X, 15);
             p.editor.take_number(Field::X, 15);
         },
         "15,20 40x80; 200,20 40x80; 100,150 100x100; 10,270 20x20", 1},
        {"y", [](EditedPanel& p) { p.type(Field::Y, 5); },
         "10,5 40x80; 200,20 40x80; 100,150 100x100; 10,270 20x20", 1},
        {"width, locked: the height at the gauge's aspect", [](EditedPanel& p) { p.type(Field::Width, 60); },
         "10,20 60x120; 200,20 40x80; 100,150 100x100; 10,270 20x20", 1},
        {"height, locked: the width that brings it", [](EditedPanel& p) { p.type(Field::Height, 40); },
         "10,20 20x40; 200,20 40x80; 100,150 100x100; 10,270 20x20", 1},
        {"width, unlocked: the width alone",
         [](EditedPanel& p) {
             // The aspect is locked unless a case unlocks it. Locked, a width of 60 gives a height
             // of 60 * 80 / 40 = 120, and a height of 40 gives a width of 20.
             p.editor.set_keep_aspect(false);
             p.type(Field::Width, 60);
         },
         "10,20 60x80; 200,20 40x80; 100,150 100x100; 10,270 20x20", 1},
        {"typed back to the gauge's own value: no edit",
         [](EditedPanel& p) {
             // Leaving the field with the value it began with must count no edit, even though 12
             // was typed in between.
             p.editor.type_number(Field::X, 12);
             p.editor.type_number(Field::X, 10);
             p.editor.take_number(Field::X, 10);
         },
         kAsRead, 0},
        {"typed for one gauge, left once another is selected: not taken for that one",
         [](EditedPanel& p) {
             // The 99 is meant for A, but the field is left only after B is selected, and then
             // with B's own x of 200. B must not get the 99, and A doesn't keep it either.
             p.editor.type_number(Field::X, 99);
             p.click({220, 60});
             p.editor.take_number(Field::X, 200);
         },
         kAsRead, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditedPanel p;
        // The fields act on the selection, so every case starts with A selected.
        p.click({30, 60});
        c.gestures(p);
        EXPECT_EQ(p.boxes(), c.boxes);
        EXPECT_EQ(p.edits(), c.edits);
        EXPECT_FALSE(p.editor.typing(Field::X));
    }
}

TEST(WindowEditor, OpeningLoadsThePalettesModulesAndNamesTheMissingOnes)
{
    EditedPanel p;
    std::vector<std::string> modules;
    for (const WindowEditor::PaletteModule& m : p.editor.palette()) {
        modules.push_back(m.module + (m.placeholders ? " (placeholders)" : ""));
        // A module has no loaded library exactly when its gauges are placeholders.
        EXPECT_EQ(m.loaded == nullptr, m.placeholders) << m.module;
        EXPECT_FALSE(m.gauges.empty()) << m.module;
    }
    // The modules found come first, in name order. nomodule is there only because the panel names
    // it, so Lamp is the one gauge the palette can list for it.
    EXPECT_EQ(modules, (std::vector<std::string>{"landing_gauges", "panel_gauges", "panel_link", "pressure_gauges",
                                                 "timepiece_gauges", "nomodule (placeholders)"}));
    EXPECT_EQ(p.editor.palette().back().gauges, (std::vector<std::string>{"Lamp"}));
    // Opened again: the same palette, nothing loaded twice.
    p.key(Key::Escape);
    // With nothing selected, the single Esc above has already left edit mode, so this opens it a
    // second time.
    p.editor.set_active(true);
    EXPECT_EQ(p.editor.palette().size(), modules.size());
}

TEST(WindowEditor, APanelThatCannotBeReadIsNotOpened)
{
    EditedPanel p(false, false);
    // The run setup needs the panel file, so it is removed only after the constructor; opening
    // edit mode then has to read it again and fails.
    fs::remove(p.folder() / "panel.cfg");
    p.editor.set_active(true);
    EXPECT_FALSE(p.editor.active());
    EXPECT_NE(p.editor.status().find("cannot edit: "), std::string::npos) << p.editor.status();
    EXPECT_NE(p.editor.status().find("panel.cfg"), std::string::npos) << p.editor.status();
    // A failed opening must leave no half-filled palette behind.
    EXPECT_TRUE(p.editor.palette().empty());
}

}  // namespace
