/*
 * Turns command-line words into checked values for the commands, and turns bad input into
 * BenchError texts that quote the offending word. Parsing is a walk by index: a loop looks at
 * args[i], and the value readers move i onto the option's value, so the loop's own increment then
 * passes it. Options are compared as whole words, so split_option_values() has to run first for
 * "--NAME=VALUE" to be recognised. Numbers go through number_argument(), which the stricter
 * readers build on. Words left over after a path value are used to work out whether a path lost
 * its quotes.
 */
#include "bench/app/arguments.h"
#include "bench/draw/video.h"
#include "bench/host/build_features.h"
#include "bench/host/number_text.h"
#include "bench/host/whole_file.h"
#include "bench/serve/serve_limits.h"
#include "bench/world/cfg_text.h"
#include "bench/world/code_page.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <sstream>

namespace gaugebench::cli {

// The result refers to an element of args, so args must outlive it and stay unmodified while it is
// used. The value is not inspected: a word that starts with a dash is accepted too.
const std::string& option_value(const Args& args, size_t& i, const std::string& hint)
{
    if (i + 1 >= args.size())
        throw BenchError(args[i] + " needs a value" + hint);
    return args[++i];
}

namespace {

// A lone "-" and a negative number count as options here. This only decides where the words of a
// split path end.
bool is_option(const std::string& a) { return !a.empty() && a[0] == '-'; }

// The options whose value is a path: a path with spaces left unquoted
// splits into that value and words after it.
bool takes_a_path(const std::string& option)
{
    static const char* const kPathOptions[] = {"--panel", "--scenario", "--modules", "--out",
                                               "--video", "--screenshot", "--record", "--fgfs"};
    return std::find(std::begin(kPathOptions), std::end(kPathOptions), option) != std::end(kPathOptions);
}

// When words that are no option follow the path value at args[i]: "a path
// with spaces needs quotes: OPTION "VALUE WORDS"", else "".
std::string quotes_hint(const Args& args, size_t i)
{
    // The hint needs a path option just before args[i] and a plain word just after it; the i < 1
    // test comes first because it guards args[i - 1].
    if (i < 1 || !takes_a_path(args[i - 1]) || i + 1 >= args.size() || is_option(args[i + 1]))
        return "";
    // Joins words up to the next option or the end: --panel C:\My Plane\panel.cfg --fast gives
    // "C:\My Plane\panel.cfg". Each gap becomes one blank, however many were typed.
    std::string whole = args[i];
    for (size_t k = i + 1; k < args.size() && !is_option(args[k]); ++k)
        whole += " " + args[k];
    return "a path with spaces needs quotes: " + args[i - 1] + " \"" + whole + "\"";
}

}  // namespace

const std::string& modules_folder_value(const Args& args, size_t& i, const std::string& hint)
{
    namespace fs = std::filesystem;
    // From here i stands on the value, so args[i - 1] is the option the messages name.
    const std::string& folder = option_value(args, i, hint);
    // With an error_code, a missing folder comes back as a status rather than a filesystem
    // exception, so the user gets the BenchError below.
    std::error_code ec;
    const fs::file_status status = fs::status(folder, ec);
    if (!fs::exists(status)) {
        const std::string quotes = quotes_hint(args, i);
        throw BenchError(args[i - 1] + " '" + folder + "': no such folder" + (quotes.empty() ? "" : "; " + quotes));
    }
    if (!fs::is_directory(status))
        throw BenchError(args[i - 1] + " '" + folder + "' is a file, not a folder: give the folder of the modules (" +
                         fs::path(folder).parent_path().make_preferred().string() + ", say)");
    return folder;
}

std::string split_path_text(const Args& args, const std::string& stray)
{
    // Starts at 2 because a stray word needs an option and its value before it. The search goes on
    // past an equal word elsewhere in args until one directly follows a path option's value; a
    // stray that is itself an option skips the loop.
    for (size_t j = 2; j < args.size() && !is_option(stray); ++j)
        if (args[j] == stray)
            if (const std::string quotes = quotes_hint(args, j - 1); !quotes.empty())
                return "'" + stray + "' follows " + args[j - 2] + " " + args[j - 1] + ": " + quotes;
    return "";
}

// Builds the error without throwing it; the caller writes the throw.
BenchError unknown_argument(const Args& args, const std::string& stray, const std::string& help)
{
    const std::string split = split_path_text(args, stray);
    return BenchError(!split.empty() ? split : "unknown option '" + stray + "' (see " + help + ")");
}

std::string wanted_text(const NumberRange& range)
{
    // Exact comparison of doubles works here, because an unbounded range holds the very same
    // limits as kAnyNumber.
    if (range.min == kAnyNumber.min && range.max == kAnyNumber.max)
        return range.wanted;
    return range_text(range.wanted, range.min, range.max);
}

double number_argument(const std::string& option, const std::string& text, const NumberRange& range)
{
    const std::optional<double> v = parse_number(text);
    // Both bounds are inclusive. The test for an empty v must stay first, since the others read
    // *v. For a whole range 2.0 passes and 1.5 does not.
    if (!v || *v < range.min || *v > range.max || (range.whole && *v != std::trunc(*v)))
        throw BenchError(option + " wants " + wanted_text(range) + ", got '" + text + "'");
    return *v;
}

Args split_option_values(const Args& args)
{
    Args split;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--") {
            // The "--" itself is copied along with the rest, so a later search for it still finds
            // where the other program's arguments begin.
            split.insert(split.end(), args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
            break;
        }
        // Only the first = splits: "--panel=a=b" becomes "--panel" and "a=b", and "--out=" gives
        // an empty value. Requiring eq > 2 leaves "--=x", which has no name, in one piece.
        const size_t eq = a.find('=');
        if (a.rfind("--", 0) == 0 && eq != std::string::npos && eq > 2) {
            split.push_back(a.substr(0, eq));
            split.push_back(a.substr(eq + 1));
        } else {
            split.push_back(a);
        }
    }
    return split;
}

bool wildcard_match(const std::string& pattern, const std::string& name)
{
    const std::string p = cfg_text::lower(pattern), n = cfg_text::lower(name);
    // The classic backtracking walk: on a mismatch, the last * takes one more character.
    size_t pi = 0, ni = 0, star = std::string::npos, star_ni = 0;
    // For "*ab" against "aab", the star first takes nothing and the first a matches, then b fails
    // against the second a. The walk returns to just after the star, which now takes one letter,
    // and "ab" matches the rest. Going back to the latest star is enough, since a longer run for
    // an earlier one gains nothing.
    while (ni < n.size()) {
        if (pi < p.size() && (p[pi] == '?' || p[pi] == n[ni])) {
            ++pi;
            ++ni;
        } else if (pi < p.size() && p[pi] == '*') {
            star = pi++;
            star_ni = ni;
        } else if (star != std::string::npos) {
            pi = star + 1;
            ni = ++star_ni;
        } else {
            return false;
        }
    }
    // The name is used up, so what remains of the pattern may only be stars, which match an empty
    // run.
    while (pi < p.size() && p[pi] == '*')
        ++pi;
    return pi == p.size();
}

namespace {

// The files of word's folder whose names match its last part, in name order.
Args matching_files(const std::string& word)
{
    namespace fs = std::filesystem;
    const fs::path path(word);
    const std::string pattern = path.filename().string();
    const fs::path folder = path.parent_path();
    std::vector<std::string> names;
    std::error_code error;
    // A bare pattern searches the current folder, yet the results are joined to the empty folder
    // and stay bare names. A folder that cannot be opened ends the loop at once and yields no
    // files.
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!it->is_directory(error) && wildcard_match(pattern, name))
            names.push_back(name);
    }
    // Directory order is unspecified, so the names are sorted without regard to case; the original
    // spelling breaks ties, giving "A", "a", "b".
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return std::make_pair(cfg_text::lower(a), a) < std::make_pair(cfg_text::lower(b), b);
    });
    Args files;
    for (const std::string& name : names)
        files.push_back((folder / name).string());
    return files;
}

}  // namespace

Args expand_wildcards(const Args& words)
{
    Args expanded;
    for (const std::string& word : words) {
        // Only the last part is looked at: a wildcard in a folder name is not expanded.
        const std::string last = std::filesystem::path(word).filename().string();
        Args files;
        if (last.find_first_of("*?") != std::string::npos)
            files = matching_files(word);
        if (files.empty())
            expanded.push_back(word);
        else
            expanded.insert(expanded.end(), files.begin(), files.end());
    }
    return expanded;
}

double picture_interval(const std::string& option, const std::string& text)
{
    const double seconds = number_argument(option, text, kSeconds);
    // kSeconds lets 0 through, so it has to be refused here.
    if (seconds <= 0)
        throw BenchError(option + " wants seconds above 0 (a picture every S seconds), got '" + text + "'");
    return seconds;
}

unsigned code_page_argument(const std::string& option, const std::string& text)
{
    const double n = number_argument(option, text, {"a Windows code page number", 1, 65535, true});
    // The range check has already ensured a whole number from 1 to 65535, so the cast loses
    // nothing.
    const unsigned code_page = static_cast<unsigned>(n);
    // Before :: the name is looked up as a namespace, so the local variable of the same name does
    // not get in the way.
    if (!code_page::known(code_page))
        throw BenchError(option + " wants a code page this system converts (1250 to 1258, 874, 932, 936, 949, 950, ...), got '" +
                         text + "'");
    return code_page;
}

const std::string& png_file_name(const std::string& option, const std::string& path)
{
    namespace fs = std::filesystem;
    if (writes_straight(path))
        return path;  // a pipe or a device: what it is called is not the format's
    // A name without an extension is refused as well; for "shot" and "shot.jpg" alike the message
    // suggests "shot.png".
    if (cfg_text::lower(fs::path(path).extension().string()) != ".png")
        throw BenchError(option + ": '" + path + "' is not a .png name; the bench writes PNG pictures (name it " +
                         fs::path(path).replace_extension(".png").string() + ")");
    return path;
}

std::string run_options_help()
{
    std::string help =
    "  --panel FILE        panel.cfg to load, or the folder it is in (default: the demo panel)\n"
    "  --codepage N        the code page a panel.cfg that is not UTF-8 is in, as the simulator reads\n"
#if defined(_WIN32)
    "                      it in the system's ANSI code page (default: this system's)\n"
#else
    "                      it in the system's ANSI code page: 1251 Cyrillic, 1250 Central European,\n"
    "                      ... (default: 1252, Western)\n"
#endif
    "  --scenario FILE     scenario (TOML) to fly; demo: the demo flight; plain: straight and level\n"
    "                      for a minute, the breakers of our gauges on the panel closed at the start\n"
    "                      (default: the demo flight on the demo panel, else plain)\n"
    "  --modules DIR       folder of the gauge modules (default: gaugebench's own folder)\n"
    "  --seconds T         simulated seconds to run, at most 10000000 (default: until the flight\n"
    "                      ends, at most 4 hours); the trace takes about 600 bytes a frame for\n"
    "                      24 gauges, 18 frames a second: a warning comes before one of over 2 GB\n"
    "  --out DIR           output folder (default: bench-out)\n"
    "  --pictures T1,T2..  panel pictures at these seconds (also [output] pictures)\n"
    "  --every S           a panel picture every S seconds\n"
    "  --fast              as fast as the machine allows (default: real time)\n"
    "  --night             night lighting in the pictures\n"
    "  --quiet             no progress bar\n";
    // Options of parts this build lacks are left out of the help; parse_run_options() still
    // recognises them and calls require() for them.
    if (built(Feature::Video))
        help += "  --video FILE        a video of the flight, a picture per frame: .mp4 (H.264) or .gif\n";
    if (built(Feature::Serve))
        help += "  --serve [ADDR:]PORT the panel live to browsers at http://ADDR:PORT/ (ADDR: 127.0.0.1 unless\n"
                "                      given; 0.0.0.0 for the home network, with a one-time token in the URL)\n"
                GAUGEBENCH_SERVE_LIMITS_HELP;
    return help;
}

// With extra given, unknown words are collected in their order, so an option and its value stay
// neighbours and the caller can read them with option_value(). Without it the first unknown word
// throws.
RunOptions parse_run_options(const Args& args, Args* extra)
{
    RunOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Captures i by reference: each call moves the loop onto the value, so it must be called
        // just once per option.
        auto value = [&]() -> const std::string& { return option_value(args, i); };
        if (a == "--panel")
            o.panel_path = value();
        else if (a == "--codepage")
            o.code_page = code_page_argument(a, value());
        else if (a == "--scenario")
            o.scenario_path = value();
        else if (a == "--modules")
            o.modules_dir = modules_folder_value(args, i);
        else if (a == "--out")
            o.out_dir = value();
        else if (a == "--seconds")
            o.seconds = number_argument(a, value(), kSeconds);
        else if (a == "--every")
            o.picture_every_s = picture_interval(a, value());
        else if (a == "--pictures") {
            std::stringstream list(value());
            std::string item;
            while (std::getline(list, item, ',')) {
                // "30, 60": blanks around a list's items are the list's, not the number's
                item.erase(0, item.find_first_not_of(' '));
                // For an item of blanks only, the erase above has emptied it, and npos + 1 wraps
                // to 0, so this erase is harmless and number_argument() gets the empty text.
                item.erase(item.find_last_not_of(' ') + 1);
                // Times are appended, so a repeated --pictures adds to the earlier list.
                o.picture_times.push_back(number_argument(a, item, kSeconds));
            }
        } else if (a == "--fast")
            o.fast = true;
        else if (a == "--night")
            o.night = true;
        else if (a == "--quiet")
            o.progress = false;
        else if (a == "--video") {
            // Comes before value(), so the check for the part precedes any complaint about a
            // missing value.
            require(Feature::Video, a);
            o.video_path = value();
            video_format(o.video_path);  // a name it cannot write stops the run before it starts
        } else if (a == "--serve") {
            require(Feature::Serve, a);
            o.serve = value();
        } else if (a == "--no-window")
            o.no_window = true;
        else if (extra != nullptr)
            extra->push_back(a);
        else
            throw unknown_argument(args, a);
    }
    return o;
}

bool asks_for_outputs(const Args& args)
{
    // Matches whole words only, so "--out=DIR" counts only once it has been split.
    return std::any_of(args.begin(), args.end(), [](const std::string& a) {
        return a == "--out" || a == "--pictures" || a == "--every" || a == "--video";
    });
}

}  // namespace gaugebench::cli
