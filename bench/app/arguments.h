// The argument parsing the gaugebench commands share: an option's value and
// the options of a run that run, demo and window take.
#pragma once

#include "bench/run/run_setup.h"

#include <cstddef>
#include <string>
#include <vector>

namespace gaugebench::cli {

using Args = std::vector<std::string>;

// The value that follows the option at args[i], moving i onto it; when the
// option is last, a BenchError "OPTION needs a value" (with the hint after).
const std::string& option_value(const Args& args, size_t& i, const std::string& hint = "");

// Reads the options shared by run, demo and window; `extra` gets what it
// does not know. Throws BenchError for a bad option or value.
RunOptions parse_run_options(const Args& args, Args* extra = nullptr);
extern const char* const kRunOptionsHelp;

}  // namespace gaugebench::cli
