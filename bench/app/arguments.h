// The argument parsing the gaugebench commands share: an option's value, a
// number given on the command line (one rule and one error wording for all
// of them), and the options of a run that run, demo and window take.
#pragma once

#include "bench/draw/render.h"
#include "bench/host/bench_error.h"
#include "bench/run/run_setup.h"

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

namespace gaugebench::cli {

using Args = std::vector<std::string>;

// The value that follows the option at args[i], moving i onto it; when the
// option is last, a BenchError "OPTION needs a value" (with the hint after).
const std::string& option_value(const Args& args, size_t& i, const std::string& hint = "");

// --modules' value, which must name a folder that is there: a modules
// folder that is not would load no module and fly a panel of placeholders.
// Throws BenchError "--modules 'DIR': ...".
const std::string& modules_folder_value(const Args& args, size_t& i, const std::string& hint = "");

// When the argument `stray` is a word after a path option's value in `args`
// (--panel C:\My Plane\panel.cfg, unquoted): "'Plane\panel.cfg' follows
// --panel C:\My: a path with spaces needs quotes: --panel "C:\My Plane\panel.cfg"";
// else "".
std::string split_path_text(const Args& args, const std::string& stray);
// The error for an argument a command does not take: split_path_text()
// where it says something, else "unknown option 'A' (see HELP)".
BenchError unknown_argument(const Args& args, const std::string& stray, const std::string& help = "--help");

// What a number argument may be. `wanted` names it ("seconds", "a UDP
// port"); the error says the range after it, from min and max themselves.
struct NumberRange {
    const char* wanted;
    double min = -std::numeric_limits<double>::max();
    double max = std::numeric_limits<double>::max();
    bool whole = false;
};
inline constexpr NumberRange kAnyNumber{"a number"};
inline constexpr NumberRange kSeconds{"seconds", 0, 1e7};
// Frame numbers are counted in 64 bits; 2^53 keeps every one exact as a double.
inline constexpr NumberRange kFrameNumber{"a frame number", 1, 9007199254740992.0, true};
// The scales pictures are drawn at, each option's range said once here and
// in its --help from these: the panel's (window, replay, sheet) and a single
// gauge's (render, whose output may be much larger than the gauge).
inline constexpr NumberRange kPanelScale{"a scale", 0.25, 4};
inline constexpr NumberRange kGaugeScale{"a scale", kMinRenderScale, kMaxRenderScale};

// "WANTED from MIN to MAX" ("WANTED" alone when the range has no bounds).
std::string wanted_text(const NumberRange& range);
// The whole of `text` as a finite number (decimal, or 0x hexadecimal) within
// the range; otherwise a BenchError "OPTION wants WANTED from MIN to MAX, got 'TEXT'".
double number_argument(const std::string& option, const std::string& text, const NumberRange& range);

// The arguments with every long option written "--NAME=VALUE" split into
// "--NAME" "VALUE", as if written apart; what follows a bare "--" (another
// program's arguments) is left as it is. main() hands every command these.
Args split_option_values(const Args& args);

// The words with each one whose last part holds * or ? replaced by the
// files of its folder that match, in name order, letters in any case, as
// Windows matches names: a POSIX shell expands wildcards before the program
// sees them, Windows' command prompt hands them over as typed. A word with
// no wildcard, or one that matches no file, stays as it is, so the command
// names it as a file it cannot open.
Args expand_wildcards(const Args& words);
// Whether `name` matches `pattern` (* any run of characters, ? any one), case aside.
bool wildcard_match(const std::string& pattern, const std::string& name);
// --codepage's value: the Windows code page a panel.cfg that is not UTF-8
// is read in (1251, 1252, ...), one this system converts. Throws BenchError
// "OPTION wants ..., got 'TEXT'".
unsigned code_page_argument(const std::string& option, const std::string& text);

// --every's value: seconds above 0 (0 would ask for a picture a frame
// without end). Throws BenchError "--every wants ..., got 'TEXT'".
double picture_interval(const std::string& option, const std::string& text);

// A picture's file name: NAME.png (any case). The bench writes PNG only, so
// another extension is refused rather than given PNG bytes under it; a name
// that is not a regular file (a pipe, /dev/stdout) is taken as it is.
// Returns `path`; throws BenchError "OPTION: 'PATH' ...".
const std::string& png_file_name(const std::string& option, const std::string& path);

// Reads the options shared by run, demo and window; `extra` gets what it
// does not know. Throws BenchError for a bad option or value.
RunOptions parse_run_options(const Args& args, Args* extra = nullptr);
// Whether the run's options ask for files (--out, --pictures, --every,
// --video): the window writes what `run` writes only when asked.
bool asks_for_outputs(const Args& args);
// The help of the options parse_run_options reads (those of this build).
std::string run_options_help();

}  // namespace gaugebench::cli
