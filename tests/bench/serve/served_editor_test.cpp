// The served page's edits, as the bench applies them between frames: the
// page's messages in its view's pixels turned into panel.cfg's units,
// saved through the panel's editor, and refused without edit mode, the
// token or a window to edit.
#include "bench/serve/served_editor.h"

#include "bench/serve/client_message.h"
#include "bench/serve/panel_views.h"
#include "tests/support/test_support.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using gaugebench::EditAccess;
using gaugebench::EditAnswer;

// CRLF line ends, uneven spacing and trailing comments are part of the test: texts are compared
// byte for byte, so an edit that tidies anything beyond its own numbers fails. Window01 is drawn
// at half size to test the pixel conversion, and Window02 is hidden so that edits on it are
// refused.
const std::string kPanel =
    "// the panel\r\n"
    "[Window00]\r\n"
    "size_mm=400,300\r\n"
    "gauge00=panel_gauges!AZS_GIK,   10,  20, 24   // breaker\r\n"
    "gauge01=panel_gauges!GIK_2K2, 100, 20, 150\r\n"
    "\r\n"
    "[Window01]\r\n"
    "size_mm=400,200\r\n"
    "window_size_ratio=0.5   ; shown at half size\r\n"
    "gauge00=panel_gauges!ADF, 10, 10, 100\r\n"
    "\r\n"
    "[Window02]\r\n"
    "size_mm=100,100\r\n"
    "visible=0\r\n"
    "ident=62\r\n"
    "gauge00=panel_gauges!AZS_ARK, 0, 0\r\n";

std::string read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Changes the first match only, so `from` has to be long enough to hit the intended line. A `from`
// that is not there fails the test and returns the text unchanged, since replacing at npos would
// throw.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// kPanel in a scratch folder, running, with the editor a served page edits it through.
struct ServedPanel {
    // `file` is written before `config` reads it, which holds only because the members are
    // declared in that order. The callback captures `this`, so a ServedPanel must stay where it
    // was built.
    explicit ServedPanel(const std::string& why_no_fit = "")
        : scratch("served_editor"), file(written(scratch / "panel.cfg")),
          config(gaugebench::read_panel_config(file.string())),
          panel(bench, config, fs::path(gaugetest::module_path("panel_gauges")).parent_path().string()),
          served(panel, [this]() -> gaugebench::PanelEditor& { return editor(); }, why_no_fit)
    {
    }
    static fs::path written(const fs::path& path)
    {
        std::ofstream(path, std::ios::binary) << kPanel;
        return path;
    }
    // Made on the first call and kept, so that undo steps, unsaved changes and the session's
    // backup carry over from one message to the next. text() comes through here too, so calling it
    // also creates the editor.
    gaugebench::PanelEditor& editor()
    {
        if (!made)
            made.emplace(gaugebench::PanelEditor::for_file(panel, file.string()));
        return *made;
    }
    // The message as a page sends it, on the page of `view`.
    EditAnswer send(const std::string& text, const std::string& view = "window/0", EditAccess access = {true, true})
    {
        // The text goes through the same reader as a page's message, so a misspelt command in a
        // test fails here and not as a refusal by the editor.
        const std::optional<gaugebench::ClientMessage> m = gaugebench::read_client_message(text.data(), text.size());
        EXPECT_TRUE(m && m->kind == gaugebench::ClientMessage::Kind::Edit) << text;
        const gaugebench::PanelViews views = gaugebench::list_views(panel);
        const gaugebench::PanelView* v = gaugebench::find_view(views, view);
        EXPECT_NE(v, nullptr) << view;
        // An unreadable message or unknown view has already failed the test above; the default
        // answer only avoids dereferencing an empty optional or a null view.
        return m && v ? served.apply(m->edit, *v, access) : EditAnswer{};
    }
    std::string text() { return editor().text(); }

    // Declaration order matters: the file needs the folder, the config needs the file, the panel
    // needs the bench and config. Destruction runs backwards, so the served editor and `made` go
    // before the panel they work on.
    const gaugetest::ScratchFolder scratch;
    const fs::path file;
    gaugebench::Bench bench;
    gaugebench::PanelConfig config;
    gaugebench::Panel panel;
    // Empty until something asks for the editor, which lets a test see whether an edit got that
    // far.
    std::optional<gaugebench::PanelEditor> made;
    gaugebench::ServedEditor served;
};

TEST(ServedEditor, EditsInTheViewsPixelsChangeOnlyTheirLine)
{
    struct Case {
        const char* what;
        std::string message, view, from, to;
    };
    // At ratio 0.5 a pixel is two units: a move to (20, 10) is written as 40, 20, and the size 100
    // stays. That gauge starts at pixel (5, 5), so moving it to (6, 5) writes 12, 10. The resized
    // gauge had one size, 24, and gains a second number while the spacing and the comment after it
    // stay.
    const Case cases[] = {
        {"move", "edit move 1 120 40", "window/0", "100, 20, 150", "120, 40, 150"},
        {"resize", "edit size 0 40 60", "window/0", "   10,  20, 24   //", "   10,  20, 40, 60   //"},
        {"a window at half size: a pixel is two units", "edit move 0 20 10", "window/1", "10, 10, 100",
         "40, 20, 100"},
        {"nudge a pixel there", "edit move 0 6 5", "window/1", "10, 10, 100", "12, 10, 100"},
        {"fit the window to a screen", "edit fit 1280 800", "window/0", "size_mm=400,300", "size_mm=1280,800"},
    };
    for (const Case& c : cases) {
        ServedPanel p;
        const EditAnswer a = p.send(c.message, c.view);
        EXPECT_TRUE(a.done) << c.what << ": " << a.text;
        EXPECT_EQ(p.text(), replaced(kPanel, c.from, c.to)) << c.what;
    }
}

TEST(ServedEditor, RefusedEditsChangeNothing)
{
    struct Case {
        const char* what;
        std::string message, view;
        EditAccess access;
    };
    // The access pair is edit mode first, then the token. Window00 holds gauges 0 and 1, so 2 is
    // the first number it lacks.
    const Case cases[] = {
        {"without edit mode", "edit move 1 120 40", "window/0", {false, true}},
        {"without the token", "edit move 1 120 40", "window/0", {true, false}},
        {"without either, a save", "edit save", "window/0", {false, false}},
        {"on a gauge's page", "edit move 0 1 1", "gauge/GIK_2K2", {true, true}},
        {"a gauge the window does not have", "edit size 2 10 10", "window/0", {true, true}},
        {"on a hidden window", "edit move 0 5 5", "window/2", {true, true}},
        {"a screen larger than a window may be", "edit fit 20000 800", "window/0", {true, true}},
        {"nothing to undo", "edit undo", "window/0", {true, true}},
    };
    for (const Case& c : cases) {
        ServedPanel p;
        const EditAnswer a = p.send(c.message, c.view, c.access);
        EXPECT_FALSE(a.done) << c.what;
        EXPECT_FALSE(a.text.empty()) << c.what;
        EXPECT_EQ(read(p.file), kPanel) << c.what;
        // `made` may still be empty if the refusal came before the editor was needed, hence the
        // check before looking inside it.
        EXPECT_FALSE(p.made && p.made->changed()) << c.what;
    }
    // A non-empty reason blocks fitting the window and comes back as the answer's text, word for
    // word.
    ServedPanel filmed("a video is being written");
    EXPECT_EQ(filmed.send("edit fit 1280 800").text, "a video is being written");
    EXPECT_TRUE(filmed.send("edit move 1 120 40").done) << "gauges still move";
}

TEST(ServedEditor, SavesOnlyTheEditedLineAndKeepsTheBackups)
{
    ServedPanel p;
    // A drag: its steps are one edit, undone at once.
    for (const char* step : {"edit move 1 101 21", "edit move+ 1 110 30", "edit move+ 1 130 50"})
        EXPECT_TRUE(p.send(step).done) << step;
    // "move" opens an edit and "move+" continues it. Were each step an edit of its own, one undo
    // would leave the gauge at 110, 30 instead of 100, 20.
    EXPECT_TRUE(p.send("edit undo").done);
    EXPECT_EQ(p.text(), kPanel);

    EXPECT_TRUE(p.send("edit move 1 130 50").done);
    const EditAnswer saved = p.send("edit save");
    EXPECT_TRUE(saved.done) << saved.text;
    const std::string once = replaced(kPanel, "100, 20, 150", "130, 50, 150");
    EXPECT_EQ(read(p.file), once);
    // After the first save both copies hold the text from before it; they can differ only later.
    EXPECT_EQ(read(p.file.string() + ".bak"), kPanel);
    EXPECT_EQ(read(p.file.string() + ".original"), kPanel);

    EXPECT_TRUE(p.send("edit size 1 200 200").done);
    EXPECT_TRUE(p.send("edit save").done);
    EXPECT_EQ(read(p.file.string() + ".bak"), kPanel) << "the session's later saves keep its first backup";
    EXPECT_NE(read(p.file), once);

    // Written behind the editor's back. The next move still succeeds, as it changes only the text
    // in memory; the save has to compare with the disk and refuse, or this line would be lost.
    std::ofstream(p.file, std::ios::binary | std::ios::app) << "// changed by someone else\r\n";
    EXPECT_TRUE(p.send("edit move 0 11 20").done);
    const EditAnswer refused = p.send("edit save");
    EXPECT_FALSE(refused.done);
    EXPECT_NE(refused.text.find("changed on disk"), std::string::npos) << refused.text;
}

TEST(ServedEditor, TheLayoutGivesTheGaugesInTheViewsPixels)
{
    ServedPanel p;
    const gaugebench::PanelViews views = gaugebench::list_views(p.panel);
    // ADF stands at 10, 10 with size 100 in a half-size window, so the page gets x 5, y 5 and w
    // 50. The 3 passed in is the unsaved count the page is told.
    const std::string layout = gaugebench::layout_message(p.panel, *gaugebench::find_view(views, "window/1"), 3);
    EXPECT_NE(layout.find(R"("w":50,"x":5,"y":5)"), std::string::npos) << layout;
    EXPECT_NE(layout.find(R"("name":"panel_gauges!ADF")"), std::string::npos) << layout;
    EXPECT_NE(layout.find(R"("unsaved":3)"), std::string::npos) << layout;
}

}  // namespace
