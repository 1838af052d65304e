// The bench's script reader and runner on arbitrary text: every line either
// runs or ends the script with a BenchError naming file and line; nothing
// else may escape, crash or trip a sanitizer. Modules come from the build's
// modules folder only, and pictures go to a private scratch folder that is
// emptied after every input; every input starts from the modules' data as
// loaded (resident_modules.h), and once its bench is gone the warning sound
// must hold no audio device. Inputs that would leave those folders (a path
// separator, a `modules` command) or run for long (more than a few thousand
// frames, large pictures) are not run: they test the file system and the
// clock, not the reader.
#include "bench/run/script.h"
#include "tests/fuzz/resident_modules.h"
#include "tests/fuzz/sdl_audio_stand_in.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr double kMaxFramesPerInput = 2000;
constexpr double kMaxNumberInHold = 500;  // frames and mouse points of `hold`
constexpr double kMaxRenderNumber = 2;    // render scale

const fs::path& scratch_folder()
{
    static const fs::path folder = [] {
        fs::path p = fs::temp_directory_path() / ("gauges-fuzz-script-" + std::to_string(getpid()));
        fs::create_directories(p);
        return p;
    }();
    return folder;
}

// Words of a line with quotes taken as blanks: at least as many numbers as
// the script itself would see.
std::vector<std::string> rough_words(const std::string& line)
{
    std::vector<std::string> words;
    std::string word;
    for (char c : line + ' ') {
        if (c == ' ' || c == '\t' || c == '\r' || c == '"') {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    return words;
}

bool as_number(const std::string& word, double& v)
{
    char* end = nullptr;
    const bool hex = word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
    v = hex ? static_cast<double>(std::strtoull(word.c_str(), &end, 16)) : std::strtod(word.c_str(), &end);
    return end != nullptr && end != word.c_str() && *end == '\0';
}

bool worth_running(const std::string& text)
{
    if (text.find('/') != std::string::npos || text.find('\\') != std::string::npos ||
        text.find("modules") != std::string::npos || text.find('\0') != std::string::npos)
        return false;
    double frames = 0;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const std::vector<std::string> w = rough_words(line);
        if (w.empty())
            continue;
        const std::string& command = w[0];
        for (size_t i = 1; i < w.size(); ++i) {
            double v = 0;
            if (!as_number(w[i], v))
                continue;
            const double size = std::fabs(v);
            if (!(size <= 1e9))
                return false;
            if (command == "frames")
                frames += size;
            else if (command == "seconds")
                frames += size * 18 + 1;
            else if (command == "hold" && size > kMaxNumberInHold)
                return false;
            else if (command == "hold")
                frames += size;
            else if (command == "render" && size > kMaxRenderNumber)
                return false;
        }
    }
    return frames <= kMaxFramesPerInput;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::resident_modules(GAUGES_FUZZ_DIST_DIR);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!worth_running(text))
        return -1;  // keep it out of the corpus
    std::ostringstream out;
    fuzzsupport::resident_modules(GAUGES_FUZZ_DIST_DIR).restore();  // the modules as loaded
    {
        gaugebench::Bench bench;
        gaugebench::ScriptRunner runner(bench, out, GAUGES_FUZZ_DIST_DIR);
        try {
            runner.run_text(text, "fuzz.bench", scratch_folder().string());
        } catch (const gaugebench::BenchError&) {
        }
    }
    fuzzsupport::sdl_audio::require_all_given_back("after the script's bench is gone");
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(scratch_folder(), ignored))
        fs::remove_all(entry.path(), ignored);
    return 0;
}
