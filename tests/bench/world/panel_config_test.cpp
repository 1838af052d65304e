// panel.cfg read into records.
#include "bench/world/panel_config.h"
#include "tests/support/test_support.h"

#include <string>

namespace {

using namespace std::string_literals;
using gaugebench::BenchError;
using gaugebench::parse_panel_config;

// Parses the text and hands back the message of the BenchError it throws. Text that parses gives
// "(no error)", so a case that should have been refused fails with that in its output instead of
// an empty string. An exception of another type isn't caught here and fails the test that called.
std::string error_of(const std::string& text)
{
    try {
        parse_panel_config(text, "p.cfg");
    } catch (const BenchError& e) {
        return e.what();
    }
    return "(no error)";
}

// The counterpart of error_of for writing: takes the bench's UTF-8 text and the encoding it should
// be written in, and returns why encode_text refused it.
std::string error_of_encoding(const std::string& text, gaugebench::cfg_text::TextEncoding encoding)
{
    try {
        gaugebench::cfg_text::encode_text(text, encoding, "p.cfg");
    } catch (const BenchError& e) {
        return e.what();
    }
    return "(no error)";
}

// One panel with the forms a line may take: both comment signs, a section that makes no window, a
// named and a numeric ident, and gauges with no size, a width alone and both. Values the panel
// leaves out are checked too, such as visible, which is true for Window00 without being written.
TEST(PanelConfig, ReadsWindowsGaugesAndComments)
{
    const auto config = parse_panel_config(
        "// a panel\n"
        "[Window Titles]\n"
        "Window00=Main ; comment\n"
        "Window01=Popup\n"
        "[VIEWS]\nVIEW_FORWARD_DIR=0,0,0\n"
        "[Window00]\n"
        "file=bg.bmp\n"
        "size_mm=640,480\n"
        "window_size_ratio=0.5\n"
        "position=7\n"
        "ident=MAIN_PANEL\n"
        "background_color=0,0,0\n"
        "gauge00=panel_gauges!GIK_2K2, 10, -20, 150   // width only\n"
        "gauge01=landing_gauges!PSP-48,5,6,100,80\n"
        "gauge02=pressure_gauges!Altimeter, 1, 2\n"
        "[Window01]\nsize_mm=100,100\nvisible=0\nident=62\n",
        "p.cfg");
    // An ASSERT, since the lines below index into the list. Seven section or title lines stand
    // before the gauges, yet two windows come out: [Window Titles] names windows and [VIEWS] adds
    // none.
    ASSERT_EQ(config.windows.size(), 2u);
    const auto& main = config.windows[0];
    EXPECT_EQ(main.title, "Main");
    EXPECT_EQ(main.file, "bg.bmp");
    // The size is optional and so is dereferenced: a window may have file= in place of size_mm=,
    // and having neither is an error, as BadLinesNameFileAndLine checks.
    EXPECT_EQ(*main.size_mm_x, 640);
    EXPECT_DOUBLE_EQ(main.size_ratio, 0.5);
    EXPECT_EQ(main.position, 7);
    EXPECT_TRUE(main.visible);
    // A named ident becomes a number counted from kNamedIdentBase, while a numeric one such as 62
    // below is kept as it is. Numbers above 9999 are refused in the file.
    EXPECT_EQ(main.ident, gaugebench::kNamedIdentBase);
    ASSERT_EQ(main.gauges.size(), 3u);
    EXPECT_EQ(main.gauges[0].module, "panel_gauges");
    EXPECT_EQ(main.gauges[0].name, "GIK_2K2");
    EXPECT_EQ(main.gauges[0].y, -20);
    EXPECT_EQ(main.gauges[0].width, 150);
    // Zero can stand for "not given" because the parser refuses a written 0: a width or height
    // must be from 1 to 16384.
    EXPECT_EQ(main.gauges[0].height, 0) << "not given";
    EXPECT_EQ(main.gauges[1].name, "PSP-48");
    EXPECT_EQ(main.gauges[1].height, 80);
    EXPECT_EQ(main.gauges[2].width, 0) << "not given";
    EXPECT_EQ(main.gauges[2].line, 16);
    EXPECT_EQ(config.windows[1].ident, 62u);
    EXPECT_FALSE(config.windows[1].visible);
}

// A name given twice is named as written, not by the number it stands for.
TEST(PanelConfig, ADuplicateNamedIdentIsWarnedOfByItsName)
{
    const auto config = parse_panel_config("[Window00]\nsize_mm=640,480\nident=MAIN_PANEL\n"
                                           "[Window01]\nsize_mm=100,100\nvisible=0\nident=MAIN_PANEL\n",
                                           "p.cfg");
    ASSERT_EQ(config.warnings.size(), 1u);
    EXPECT_EQ(config.warnings[0], "p.cfg:7: warning: ident=MAIN_PANEL is also window 00's (line 1): a toggle of "
                                  "MAIN_PANEL reaches window 00; window 01 keeps to its visible=");
    EXPECT_EQ(config.windows[0].ident, gaugebench::kNamedIdentBase);
    // The second window gets another ident, so a toggle of MAIN_PANEL finds one window and not
    // two.
    EXPECT_NE(config.windows[1].ident, gaugebench::kNamedIdentBase);
}

// Each case holds one mistake, as parsing stops at the first error it throws. A mistake in a line
// is reported at that line, something a section lacks at the section's header, and a file with no
// window section without a line number.
TEST(PanelConfig, BadLinesNameFileAndLine)
{
    const std::string window = "[Window00]\nsize_mm=100,100\n";
    // The last case follows from comments being cut first: "1; 2" leaves the single field 1, too
    // few for X and Y, so it is an error with a hint about the ';'. With "1, 2; 150" enough fields
    // are left, and that is just a warning, tested further down.
    const struct {
        std::string text;
        std::string expected;
    } cases[] = {
        {"[Window00\n", "p.cfg:1: section header without ']'"},
        {window + "just words\n", "p.cfg:3: expected KEY=VALUE"},
        {"file=x.bmp\n", "p.cfg:1: 'file' outside any section"},
        {window + "gauge00=panel_gauges GIK_2K2, 1, 2\n", "p.cfg:3: gauge line wants MODULE!GAUGE"},
        {window + "gauge00=panel_gauges!GIK_2K2, 1\n", "p.cfg:3: gauge line wants X, Y"},
        {window + "gauge00=panel_gauges!GIK_2K2, 1, two\n",
         "p.cfg:3: gauge position wants whole numbers from -16384 to 16384, got: 1, two"},
        {window + "gauge00=panel_gauges!GIK_2K2, -16385, 0\n",
         "p.cfg:3: gauge position wants whole numbers from -16384 to 16384, got: -16385, 0"},
        {window + "gauge00=panel_gauges!GIK_2K2, 1, 2, 0\n", "p.cfg:3: width wants a whole number from 1 to 16384, got: 0"},
        {window + "gauge00=panel_gauges!GIK_2K2, 1, 2, 200000\n",
         "p.cfg:3: width wants a whole number from 1 to 16384, got: 200000"},
        {window + "gauge00=panel_gauges!GIK_2K2, 1, 2, 10, 1.5\n",
         "p.cfg:3: height wants a whole number from 1 to 16384, got: 1.5"},
        {window + "gauge00=panel_gauges!GIK_2K2, 1, 2, , 4\n", "p.cfg:3: a height wants a width before it"},
        {window + "gauge00=!GIK_2K2, 1, 2\n", "p.cfg:3: gauge line wants MODULE!GAUGE"},
        {"[Window00]\nsize_mm=100,\n", "p.cfg:2: size_mm wants WIDTH[,HEIGHT], whole numbers from 1 to 16384, got: 100,"},
        {"[Vcockpit01]\npixel_size=20000\n",
         "p.cfg:2: pixel_size wants WIDTH[,HEIGHT], whole numbers from 1 to 16384, got: 20000"},
        {window + "window_pos=0.5\n", "p.cfg:3: window_pos wants two fractions of the screen"},
        {window + "window_size=0,0.5\n", "p.cfg:3: window_size wants two fractions"},
        {window + "zorder=top\n", "p.cfg:3: zorder wants a whole number from -1000000 to 1000000, got: top"},
        {"[Vcockpit01]\ntexture=$VC01\n", "p.cfg:1: virtual cockpit 1 has no pixel_size="},
        {window + "window_size_ratio=17\n", "p.cfg:3: window_size_ratio wants a number above 0, up to 16, got: 17"},
        {window + "position=9\n", "p.cfg:3: position wants a whole number from 0 to 8, got: 9"},
        {window + "ident=10000\n", "p.cfg:3: ident as a number wants a whole number from 0 to 9999, got: 10000"},
        {window + "visible=maybe\n", "p.cfg:3: visible wants 0 or 1"},
        {window + "ident=6-2\n", "p.cfg:3: ident wants a number or a name"},
        {"[Window00]\nvisible=1\n", "p.cfg:1: window 0 has neither file= nor size_mm="},
        {"[Window Titles]\nWindow00=x\n", "no [WindowNN] section"},
        {window + "gauge00=panel_gauges!GIK_2K2, 1; 2\n",
         "p.cfg:3: gauge line wants X, Y[, WIDTH[, HEIGHT[, PARAMETERS]]] after the name, got: panel_gauges!GIK_2K2, 1 "
         "(';' starts a comment, so '; 2' is not read as the gauge's fields: separate them with ',')"},
    };
    for (const auto& c : cases) {
        const std::string error = error_of(c.text);
        // Looks for the expected text anywhere in the message, so a case may give just its telling
        // part. A new case should still keep the "p.cfg:N:" in front, or a wrong line number would
        // pass.
        EXPECT_NE(error.find(c.expected), std::string::npos) << "for:\n" << c.text << "got: " << error;
    }
}

// The simulator ignores a key it does not know, so a misspelt gaugeNN loses
// its gauge without a word: such a key is warned of with the key it is
// nearest to; a key the simulator knows but the bench does not use is noted.
TEST(PanelConfig, UnknownKeysAreWarnedWithTheKeyTheyAreNearest)
{
    // The key is quoted in lower case but the section as written: VISSIBLE in [WINDOW01] is
    // reported as 'vissible' in [WINDOW01]. A key with nothing close to it, such as colour, gets
    // no suggestion.
    const struct {
        std::string lines;
        std::string said;  // the line's warning or note, after "p.cfg:"
    } cases[] = {
        {"[Window00]\nsize_mm=10,10\nguage02=panel_gauges!GIK_2K2, 1, 2\n",
         "3: warning: unknown key 'guage02' in [Window00] (did you mean 'gauge02'?): the simulator ignores the line"},
        {"[WINDOW01]\nsize_mm=10,10\nVISSIBLE=0\n", "3: warning: unknown key 'vissible' in [WINDOW01] (did you mean 'visible'?)"},
        {"[Window00]\nsize_mm=10,10\nfile_1042=bg.bmp\n", "3: warning: unknown key 'file_1042' in [Window00] (did you mean 'file_1024'?)"},
        {"[Window00]\nsize_mm=10,10\ncolour=1\n", "3: warning: unknown key 'colour' in [Window00]: the simulator ignores"},
        {"[Window00]\nsize_mm=10,10\ngauge1000=a!b, 1, 2\n", "3: warning: unknown key 'gauge1000' in [Window00]: the simulator"},
        {"[Vcockpit01]\npixel_size=256\ntexure=$VC01\n", "3: warning: unknown key 'texure' in [Vcockpit01] (did you mean 'texture'?)"},
        {"[Window00]\nsize_mm=10,10\nnomenu=1\n", "3: note: nomenu=1 ignored"},
        {"[Vcockpit01]\npixel_size=256\nsize_mm=256,256\n", "3: note: size_mm=256,256 ignored"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        const auto config = parse_panel_config(c.lines, "p.cfg");
        // Exactly one message for each case: a second would mean that the line was reported twice
        // or that a good line was complained of.
        ASSERT_EQ(config.warnings.size(), 1u) << testing::PrintToString(config.warnings);
        // rfind from position 0 can match at the start and nowhere else, so this is a "starts
        // with" test and the cases may leave off the end of a long message.
        EXPECT_EQ(config.warnings[0].rfind("p.cfg:" + c.said, 0), 0u) << config.warnings[0];
        for (const auto& w : config.windows)
            EXPECT_TRUE(w.gauges.empty()) << "a misspelt gauge line places no gauge";
    }
    // Each misspelt line is its own loss: warned at every line, not once.
    const auto twice = parse_panel_config("[Window00]\nsize_mm=1,1\nguage00=a!b, 1, 2\n[Window01]\nsize_mm=1,1\nguage00=a!b, 1, 2\n", "p.cfg");
    EXPECT_EQ(twice.warnings.size(), 2u) << testing::PrintToString(twice.warnings);
}

// A ';' typed for a ',' between a gauge line's fields makes a comment of
// the rest, as the simulator reads it: said, where a comment is not.
TEST(PanelConfig, FieldsCutOffByASemicolonAreWarnedOf)
{
    const auto config = parse_panel_config("[Window00]\nsize_mm=100,100\n"
                                           "gauge00=panel_gauges!GIK_2K2, 1, 2; 150\n"
                                           "gauge01=panel_gauges!ADF, 1, 2 ; the radio\n"
                                           "gauge02=panel_gauges!ADF, 1, 2 // 3, 4\n",
                                           "p.cfg");
    // Comparing the whole list also shows that the other two gauges stay silent: "; the radio"
    // doesn't look like fields, and "// 3, 4" does but isn't begun by a ';'.
    EXPECT_EQ(config.warnings, std::vector<std::string>{"p.cfg:3: warning: ';' starts a comment, so '; 150' is not read "
                                                        "as the gauge's fields: separate them with ','"});
    EXPECT_EQ(config.windows[0].gauges[0].width, 0) << "read as the simulator reads it";
}

// ASCII text as UTF-16 code units of either order (what Notepad's
// "Unicode" saves), with the byte-order mark first.
std::string utf16(const std::string& ascii, bool big_endian, bool mark = true)
{
    // Without the mark the result serves two uses: a piece to append to text that already has one,
    // and the unmarked file that must be refused.
    std::string bytes = mark ? (big_endian ? "\xFE\xFF" : "\xFF\xFE") : "";
    for (char c : ascii) {
        // An ASCII character is its own code unit with a zero high byte, so 'W' (0x57) becomes 57
        // 00 in little-endian order and 00 57 in big-endian. Characters beyond ASCII would come
        // out wrong and have to be added as raw bytes.
        bytes += big_endian ? '\0' : c;
        bytes += big_endian ? c : '\0';
    }
    return bytes;
}

TEST(PanelConfig, ReadsUtf16WithItsMarkAndSaysWhatElseItIs)
{
    const std::string panel = "[Window00]\r\nsize_mm=300,200\r\ngauge00=panel_gauges!GIK_2K2, 10, 20\r\n";
    // The same panel as UTF-8 with a mark and as UTF-16 of both orders must give the same records.
    for (const std::string& bytes : {"\xEF\xBB\xBF" + panel, utf16(panel, false), utf16(panel, true)}) {
        const auto config = parse_panel_config(bytes, "p.cfg");
        ASSERT_EQ(config.windows.size(), 1u);
        EXPECT_EQ(*config.windows[0].size_mm_y, 200);
        ASSERT_EQ(config.windows[0].gauges.size(), 1u);
        EXPECT_EQ(config.windows[0].gauges[0].name, "GIK_2K2");
        EXPECT_EQ(config.windows[0].gauges[0].line, 3);
    }
    // Non-ASCII text in UTF-16 comes through as the bench's text, UTF-8.
    const auto titled = parse_panel_config(utf16("[Window Titles]\nWindow00=Caf", false) + "\xE9\0"s +
                                               utf16("\n[Window00]\nsize_mm=1,1\n", false, false),
                                           "p.cfg");
    // The title's last character was given as the bytes E9 00, the little-endian unit U+00E9,
    // which is C3 A9 in UTF-8. The s suffix on that literal keeps its zero byte, where a plain one
    // would end before it.
    EXPECT_EQ(titled.windows[0].title, "Caf\xC3\xA9");
    // An old DOS editor's end-of-file mark ends the file there.
    const auto marked = parse_panel_config(panel + "\x1A\r\ngarbage after the mark\n", "p.cfg");
    // The line after the mark has no '=', so if it were read the parse would throw instead of
    // returning a window.
    ASSERT_EQ(marked.windows.size(), 1u);
    EXPECT_EQ(marked.windows[0].gauges.size(), 1u);

    const struct {
        std::string bytes;
        std::string expected;
    } cases[] = {
        {utf16(panel, false, false), "p.cfg: UTF-16 text without a byte-order mark: save it as ANSI or UTF-8"},
        {utf16(panel, true, false), "p.cfg: UTF-16 text without a byte-order mark: save it as ANSI or UTF-8"},
        {"BM\x36\x04\0\0\0\0\0\0\x36\0\0\0(\0\0\0"s, "p.cfg:1: not a text file (byte 0x04 at column 4)"},
        {panel + "gauge01=x\0!y, 1, 2\n"s, "p.cfg:4: not a text file (byte 0x00 at column 10)"},
        {utf16(panel, false) + "x", "p.cfg: not valid UTF-16 (an odd number of bytes: 137)"},
        {"\xFF\xFE\x00\xD8[\0"s, "p.cfg: not valid UTF-16 (a lone half of a surrogate pair)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(error_of(c.bytes), c.expected) << testing::PrintToString(c.bytes);
}


// Bytes that are not UTF-8 are read in a Windows code page, as the simulator
// reads them in the system's ANSI one, and written back exactly.
TEST(PanelConfig, ReadsAnsiInItsCodePageAndWritesItBackAsItWas)
{
#if defined(_WIN32)
    // Windows-1251 has no character for byte 0x98, so what stands for it differs by platform.
    // Either way it must be a character of its own, or the byte could not be written back.
    const std::string kLacked98 = "А\u0098";  // as Windows reads it
#else
    const std::string kLacked98 = "А\uF798";  // the bench's stand-in for the byte
#endif
    using gaugebench::cfg_text::TextEncoding;
    const std::string cyrillic = "\xCF\xF3\xEB\xFC\xF2 \xC0\xD0\xCA";  // "Пульт АРК" in Windows-1251
    // A code page of 0 means none was given, and 1252 is then used: the Cyrillic bytes read as
    // accented Latin letters, which is the expected result here. Valid UTF-8 is recognised first
    // and keeps the form AsIs even when a code page is given.
    const struct {
        const char* what;
        std::string title_bytes;
        unsigned code_page;
        std::string title;  // as UTF-8
        TextEncoding encoding;
    } cases[] = {
        {"Windows-1251 given", cyrillic, 1251, "Пульт АРК", {TextEncoding::Form::CodePage, 1251}},
        {"none given: Windows-1252", cyrillic, 0, "Ïóëüò ÀÐÊ", {TextEncoding::Form::CodePage, 1252}},
        {"UTF-8 stays UTF-8 whatever the code page", "Пульт АРК", 1251, "Пульт АРК", {TextEncoding::Form::AsIs, 1251}},
        {"a byte the code page lacks (0x98) is kept", "\xC0\x98", 1251, kLacked98, {TextEncoding::Form::CodePage, 1251}},
    };
    for (const auto& c : cases) {
        const std::string bytes = "[Window Titles]\r\nWindow00=" + c.title_bytes + "\r\n[Window00]\r\nsize_mm=1,1\r\n";
        const auto config = parse_panel_config(bytes, "p.cfg", c.code_page);
        EXPECT_EQ(config.windows[0].title, c.title) << c.what;
        EXPECT_EQ(config.encoding, c.encoding) << c.what;
        const auto text = gaugebench::cfg_text::decode_text(bytes, "p.cfg", c.code_page);
        // Decoding and then encoding with the encoding found must give every byte again, the line
        // ends and the 0x98 included, so that saving a panel doesn't alter text nobody edited.
        EXPECT_EQ(gaugebench::cfg_text::encode_text(text.text, text.encoding, "p.cfg"), bytes) << c.what;
    }
    // Text the code page can't hold is refused with its line, not written with substitute
    // characters.
    EXPECT_EQ(error_of_encoding("Window00=日本\n", {TextEncoding::Form::CodePage, 1251}),
              "p.cfg:1: code page 1251 has no character for some of this line's text: Window00=日本");
}

}  // namespace
