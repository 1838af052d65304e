// The one kind of error the bench reports.
#pragma once

#include <stdexcept>

namespace gaugebench {

// Every error the bench reports: what went wrong, naming the file and value.
class BenchError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace gaugebench
