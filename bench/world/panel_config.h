// Reading the simulator's own panel.cfg format into plain records: its
// windows, their keys and the gauge lines placed on them, as the file gives
// them (bench/world/panel.h builds the running panel from them).
//
//   [Window Titles]
//   Window00=Main panel
//   [Window00]
//   file=panel_background.bmp      // background bitmap, beside panel.cfg
//   size_mm=1024,768               // the coordinate space of the gauge lines
//   window_size_ratio=1.0          // shown size = size_mm x ratio
//   position=7                     // 0..8: top-left .. bottom-right of the screen
//   visible=1
//   ident=0                        // the id panel_window_toggle uses
//   gauge00=panel_gauges!GIK_2K2, 40, 60, 150     ; x, y[, width[, height[, parameters]]]
//
// Comments start with // or ; (at the start of a line or after a value).
// Width and height default to the gauge background's size; given only the
// width, the height follows the background's aspect. Everything after the
// height is the gauge's parameter string, handed to the gauge.
//
// Read as the simulator reads aircraft's files: keys and section names in
// any case, CRLF or LF, tabs and blanks around values; a key given twice in
// a section counts once (the first), as does a section given twice. Also
// used: file_1024= (before file=, as at a 1024-wide screen), size_mm= with
// the width only (the height follows the background's aspect),
// window_pos=/window_size= (fractions of the screen), zorder= (higher on
// top) and [VcockpitNN] (texture=, pixel_size=, gauges drawn on the
// texture). What the bench does not use is noted once, with its line.
#pragma once

#include "bench/world/cfg_text.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gaugebench {

// A gauge line: which gauge, and where.
struct GaugePlacement {
    std::string module;  // file name without extension
    std::string name;    // the gauge's name as the line writes it
    int x = 0;
    int y = 0;
    int width = 0;   // 0: not given (the gauge's own size, bench/world/panel.h)
    int height = 0;  // 0: not given (follows the width at the gauge's aspect)
    std::string parameters;  // the line's text after the height, as written
    int line = 0;    // its panel.cfg line as read (0: placed since)
};

struct PanelWindowConfig {
    int number = 0;  // NN of [WindowNN]
    int line = 0;
    std::string title;
    std::string file;  // background bitmap, relative to the panel folder
    int file_line = 0;
    std::optional<int> size_mm_x;
    std::optional<int> size_mm_y;
    double size_ratio = 1.0;
    int position = 0;
    std::optional<double> pos_x, pos_y;    // window_pos=: fractions of the screen
    std::optional<double> size_x, size_y;  // window_size=: likewise
    int zorder = 0;
    bool visible = true;
    uint32_t ident = 0;      // the id panel_window_toggle reaches it by
    std::string ident_text;  // ident= as written ("" when none: nothing toggles it)
    bool virtual_cockpit = false;  // a [VcockpitNN]: gauges drawn on a texture
    std::string texture;           // its texture= (a name in the aircraft's texture folder)
    std::vector<GaugePlacement> gauges;
};

struct PanelConfig {
    std::string path;    // the file read
    std::string folder;  // where relative names start
    cfg_text::TextEncoding encoding;  // how its bytes are written (its code page when not UTF-8)
    std::vector<PanelWindowConfig> windows;
    std::vector<PanelWindowConfig> vcockpits;  // [VcockpitNN], in file order
    // "FILE:LINE: warning: ..." and "FILE:LINE: note: ... ignored" lines.
    std::vector<std::string> warnings;
};

// Idents given by name rather than number get ids from here up, in order.
constexpr uint32_t kNamedIdentBase = 10000;

// Reads panel.cfg's bytes (UTF-8, UTF-16 with its byte-order mark, or else
// ANSI in `code_page`, 0 for the system's: bench/world/cfg_text.h); errors
// throw BenchError "FILE:LINE: message".
PanelConfig parse_panel_config(const std::string& bytes, const std::string& path, unsigned code_page = 0);
PanelConfig read_panel_config(const std::string& path, unsigned code_page = 0);

}  // namespace gaugebench
