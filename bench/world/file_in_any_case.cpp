#include "bench/world/file_in_any_case.h"
#include "bench/world/cfg_text.h"

#include <algorithm>
#include <filesystem>
#include <optional>

namespace gaugebench {
namespace {

using cfg_text::lower;

// The one entry of a folder whose name is `name` but for case.
std::optional<std::filesystem::path> entry_in_any_case(const std::filesystem::path& folder, const std::string& name)
{
    std::error_code error;
    try {
        for (const auto& entry : std::filesystem::directory_iterator(folder, error))
            if (lower(entry.path().filename().string()) == lower(name))
                return entry.path();
    } catch (const std::exception&) {
        // A folder that cannot be read to its end (or a name not in the
        // system's code page, on Windows): the name stays as written.
    }
    return std::nullopt;
}

}  // namespace

std::string file_in_any_case(const std::string& folder, const std::string& name)
{
    std::filesystem::path at(folder);
    std::error_code error;
    size_t from = 0;
    while (from <= name.size()) {
        const size_t cut = std::min(name.find('/', from), name.size());
        const std::string part = name.substr(from, cut - from);
        from = cut + 1;
        if (part.empty() || part == ".")
            continue;
        std::filesystem::path next = at / part;
        if (part != ".." && !std::filesystem::exists(next, error))
            next = entry_in_any_case(at, part).value_or(next);
        at = std::move(next);
    }
    return at.string();
}

}  // namespace gaugebench
