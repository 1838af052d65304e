// Where the bench finds a gauge module. panel.cfg lines, `run`, `list`,
// `render` and scripts name a module as the simulator does (panel_gauges,
// panel_gauges.gau) or give a path; a name is looked up in the modules
// folder, its letters matched without regard to case as the simulator on
// Windows matches file names.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace gaugebench {

// The module file extension of this platform: ".so" natively, ".gau" on Windows.
const char* module_extension();

// The modules in a folder: the files with this platform's extension, as
// paths, sorted by name. Empty when the folder cannot be read.
std::vector<std::string> modules_in_folder(const std::string& folder);

// The file of a module. A name (no folder part; an extension of .so, .gau
// or .dll is dropped) is looked up in `modules_folder`, exact first, then
// ignoring case; a path, or a name not found there but present as a file,
// is taken relative to `relative_to` (the current folder when empty).
// Throws BenchError naming the folder and the modules it holds.
std::string find_module_file(const std::string& name_or_path, const std::string& modules_folder,
                             const std::string& relative_to = "");

// The name in `names` closest to `wanted` (letters compared without regard
// to case, a few letters off at most), for "did you mean" hints.
std::optional<std::string> closest_name(const std::string& wanted, const std::vector<std::string>& names);
// " (did you mean 'NAME'?)" for the closest name, or "".
std::string did_you_mean(const std::string& wanted, const std::vector<std::string>& names);

}  // namespace gaugebench
