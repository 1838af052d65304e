// Files named as Windows finds them: a name's letters in any case.
#pragma once

#include <string>

namespace gaugebench {

// A file of a folder as Windows finds it: each part of the name (its
// backslashes already '/') as written, else the one entry of its folder
// that differs from it only in case ("SUB/BG.BMP" finds sub/bg.bmp). A part
// found neither way stays as written.
std::string file_in_any_case(const std::string& folder, const std::string& name);

}  // namespace gaugebench
