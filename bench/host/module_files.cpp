/*
 * Turns a module name or path into a file path, or suggests the nearest name when there is none. A
 * lookup lists the folder once, then tries its matches in a fixed order: exact stem, stem ignoring
 * case, the literal file name in the folder, and last the name as a path. When all miss, the error
 * carries a suggestion picked by edit distance and the list of modules found.
 */
#include "bench/host/module_files.h"

#include "bench/host/bench_error.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace gaugebench {
namespace {

namespace fs = std::filesystem;

std::string lower(std::string s)
{
    // Taken as unsigned char because std::tolower is undefined for negative values other than EOF,
    // which a signed char gives for bytes above 127.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool has_module_extension(const fs::path& p)
{
    const std::string ext = lower(p.extension().string());
    return ext == ".so" || ext == ".gau" || ext == ".dll";
}

// Letters to change, add or drop to turn one name into the other, case aside.
size_t edit_distance(const std::string& a_text, const std::string& b_text)
{
    const std::string a = lower(a_text), b = lower(b_text);
    // One row of the Levenshtein table, reused for each letter of a: row[j] is the cost of turning
    // the letters of a read so far into the first j of b. "adf" against "adi" ends at 1.
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            // Saved before it is overwritten, as the old row[j] is the diagonal for the next
            // column.
            const size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::string module_names_text(const std::vector<std::string>& files)
{
    std::string names;
    for (const std::string& f : files)
        names += (names.empty() ? "" : ", ") + fs::path(f).stem().string();
    return names.empty() ? "no modules" : names;
}

}  // namespace

const char* module_extension()
{
#if defined(_WIN32)
    return ".gau";
#else
    return ".so";
#endif
}

std::vector<std::string> modules_in_folder(const std::string& folder)
{
    std::vector<std::string> files;
    std::error_code ec;
    // The error_code overloads turn a file system error into the end of the loop, so whatever was
    // found by then is returned.
    for (fs::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && lower(it->path().extension().string()) == module_extension())
            files.push_back(it->path().string());
    // Directory order is unspecified, so it is sorted for steady listings. Names that differ just
    // in case compare equal, and their order stays open.
    std::sort(files.begin(), files.end(),
              [](const std::string& a, const std::string& b) { return lower(fs::path(a).stem().string()) < lower(fs::path(b).stem().string()); });
    return files;
}

std::string find_module_file(const std::string& name_or_path, const std::string& modules_folder,
                             const std::string& relative_to)
{
    const fs::path given(name_or_path);
    const bool has_folder = name_or_path.find('/') != std::string::npos || name_or_path.find('\\') != std::string::npos;
    const fs::path as_path = given.is_absolute() || relative_to.empty() ? given : fs::path(relative_to) / given;
    // A path is returned without checking that it exists; a wrong one shows when the file is
    // opened.
    if (has_folder)
        return as_path.string();
    // Just the known extensions are cut, so another dot survives: radio.gau becomes radio, while
    // radio.v2 stays whole.
    const std::string name = has_module_extension(given) ? given.stem().string() : name_or_path;
    const std::vector<std::string> files = modules_in_folder(modules_folder);
    // The exact pass runs over the whole list first, so where Probe.so and probe.so both exist,
    // each can be reached by its own spelling.
    for (const std::string& f : files)
        if (fs::path(f).stem().string() == name)
            return f;
    for (const std::string& f : files)
        if (lower(fs::path(f).stem().string()) == lower(name))
            return f;
    std::error_code ec;
    // A file named with its extension (probe.dll beside the .gau modules) is taken from the folder as named.
    if (const fs::path named = fs::path(modules_folder.empty() ? "." : modules_folder) / given;
        has_module_extension(given) && fs::is_regular_file(named, ec))
        return named.string();
    if (fs::is_regular_file(as_path, ec))
        return as_path.string();
    std::vector<std::string> names;
    for (const std::string& f : files)
        names.push_back(fs::path(f).stem().string());
    throw BenchError("module '" + name_or_path + "' not found in " + (modules_folder.empty() ? "." : modules_folder) +
                     did_you_mean(name, names) + " (the folder holds: " + module_names_text(files) + ")");
}

std::optional<std::string> closest_name(const std::string& wanted, const std::vector<std::string>& names)
{
    // A third of the length, but at least 2: 4 letters allow 2 edits, 12 allow 4. Starting
    // best_distance one above this makes the strict comparison enforce the limit, and on a tie the
    // earlier name wins.
    const size_t most = std::max<size_t>(2, wanted.size() / 3);
    std::optional<std::string> best;
    size_t best_distance = most + 1;
    for (const std::string& n : names)
        if (const size_t d = edit_distance(wanted, n); d < best_distance) {
            best = n;
            best_distance = d;
        }
    return best;
}

std::string did_you_mean(const std::string& wanted, const std::vector<std::string>& names)
{
    const std::optional<std::string> near = closest_name(wanted, names);
    return near ? " (did you mean '" + *near + "'?)" : "";
}

}  // namespace gaugebench
