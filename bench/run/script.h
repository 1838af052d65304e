// Bench scripts: a gauge session written down, one command per line.
//
//   # the compass card follows the heading
//   load panel_gauges
//   gauge GIK_2K2 as gik
//   set compass_heading 90
//   frames 2
//   expect gik element 1 90 0.01
//   render gik gik_90.png 2
//
// Commands (words split at blanks; "double quotes" keep blanks in a word;
// `#` starts a comment; blank lines are ignored):
//   modules DIR                      where `load` finds modules by name
//   load MODULE                      MODULE.so (MODULE.gau on Windows), or a path
//   gauge NAME [as ALIAS]            adds a gauge of the last loaded module that has it
//   remove GAUGE
//   set VAR VALUE                    VAR: a token number or a variable name;
//                                    VALUE: decimal, or 0x hex for a raw 32-bit word
//   frames N | seconds S             runs frames (18 per second)
//   press GAUGE X Y                  one click
//   hold GAUGE X Y FRAMES            press and hold for FRAMES frames
//   expect GAUGE element DEPTH VALUE [TOLERANCE]   the callback value (moving image: x)
//   expect GAUGE y DEPTH VALUE [TOLERANCE]         a moving image's y value
//   expect GAUGE angle DEPTH VALUE [TOLERANCE]     a needle's shown angle
//   expect GAUGE image DEPTH N                     an icon's shown image (-1: none)
//   expect GAUGE hidden DEPTH yes|no
//   expect event ID VALUE            the last value sent with that key event
//   expect window ID shown|hidden
//   render GAUGE FILE.png [SCALE] [night]
//   print GAUGE                      one line per element
//   events                           the key events sent since the last `events`
// Paths are relative to the script's folder unless absolute. The default
// tolerance is 1e-6.
#pragma once

#include "bench/host/bench.h"

#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace gaugebench {

struct ScriptResult {
    int commands_run = 0;
    int expects_passed = 0;
    bool passed = true;    // false after a failed expect (the script stops there)
    std::string failure;   // "file:line: expected ..., got ..."
};

class ScriptRunner {
public:
    // `modules_folder`: where `load NAME` looks until a script says `modules`.
    ScriptRunner(Bench& bench, std::ostream& out, std::string modules_folder);

    // Runs a script. Every line is read into a command and checked first,
    // so that a bad line anywhere stops the script before it runs; errors
    // (a bad line, an unknown gauge, a module that does not load) throw
    // BenchError naming file, line and the offending text; a failed expect
    // stops the script and is reported in the result.
    ScriptResult run_file(const std::string& path);
    ScriptResult run_text(const std::string& text, const std::string& file_name, const std::string& folder);

    struct Command;  // one line of a script, read and checked, with where it stands

private:
    void run(const Command& command, ScriptResult& result);
    // One specialization per kind of command (script.cpp).
    template <class Action>
    void run(const Action& action, const Command& command, ScriptResult& result);
    Gauge& gauge_named(const std::string& name) const;
    std::string resolve(const std::string& path) const;

    Bench& bench_;
    std::ostream& out_;
    std::string modules_folder_;
    std::string folder_;  // of the running script
    std::vector<Module*> loaded_;
    std::map<std::string, Gauge*> gauges_;
    uint64_t events_printed_ = 0;  // log position of the key events `events` printed
};

}  // namespace gaugebench
