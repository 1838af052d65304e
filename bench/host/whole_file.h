// Files that appear whole or not at all: every file the bench writes for a
// user (pictures, summaries, a saved panel.cfg) goes through here.
#pragma once

#include <string>

namespace gaugebench {

// Writes `bytes` to `path` through a temporary file and a rename. Throws
// BenchError naming the file when it cannot.
void write_file_whole(const std::string& path, const std::string& bytes);

}  // namespace gaugebench
