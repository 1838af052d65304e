#include "bench/world/code_page.h"

#include <cerrno>
#include <iconv.h>

namespace gaugebench::code_page {
namespace {

// glibc's name for a Windows code page.
std::string iconv_name(unsigned code_page) { return "CP" + std::to_string(code_page); }

// The whole of `in` converted, or none at the first byte iconv cannot take.
std::optional<std::string> convert(std::string_view in, const std::string& from, const std::string& to)
{
    iconv_t cd = iconv_open(to.c_str(), from.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    std::string out(in.size() * 4 + 16, '\0');
    char* in_at = const_cast<char*>(in.data());
    size_t in_left = in.size();
    char* out_at = out.data();
    size_t out_left = out.size();
    bool whole = true;
    while (in_left > 0) {
        if (iconv(cd, &in_at, &in_left, &out_at, &out_left) != static_cast<size_t>(-1))
            continue;
        if (errno != E2BIG) {
            whole = false;  // EILSEQ, EINVAL: not a character of the code page
            break;
        }
        const size_t used = out.size() - out_left;
        out.resize(out.size() * 2);
        out_at = out.data() + used;
        out_left = out.size() - used;
    }
    // A stateful code page's shift back to its initial state.
    if (whole && iconv(cd, nullptr, nullptr, &out_at, &out_left) == static_cast<size_t>(-1))
        whole = false;
    iconv_close(cd);
    if (!whole)
        return std::nullopt;
    out.resize(out.size() - out_left);
    return out;
}

}  // namespace

unsigned system_default() { return 1252; }

bool known(unsigned code_page)
{
    iconv_t cd = iconv_open("UTF-8", iconv_name(code_page).c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    iconv_close(cd);
    return true;
}

std::optional<std::string> to_utf8(std::string_view bytes, unsigned code_page)
{
    return convert(bytes, iconv_name(code_page), "UTF-8");
}

std::optional<std::string> from_utf8(std::string_view text, unsigned code_page)
{
    return convert(text, "UTF-8", iconv_name(code_page));
}

std::string system_file_name(const std::string& utf8) { return utf8; }

}  // namespace gaugebench::code_page
