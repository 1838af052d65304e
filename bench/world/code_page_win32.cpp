/*
 * Converts text between a code page and UTF-8 by way of UTF-16, since the Windows calls only go to
 * or from wide characters. Both directions chain wide() and narrow(), and a failure in either half
 * gives none instead of a partly converted string.
 */
#include "bench/world/code_page.h"

#include <climits>
#include <windows.h>

namespace gaugebench::code_page {
namespace {

std::optional<std::wstring> wide(std::string_view bytes, unsigned code_page)
{
    // Both Windows calls treat a length of zero as an error, so empty text is answered here or it
    // would count as failed.
    if (bytes.empty())
        return std::wstring();
    if (bytes.size() > INT_MAX)
        return std::nullopt;
    const int size = static_cast<int>(bytes.size());
    // The first call has no buffer and only measures. With MB_ERR_INVALID_CHARS an invalid byte
    // makes it return 0.
    const int n = MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
    if (n <= 0)
        return std::nullopt;
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, bytes.data(), size, out.data(), n);
    return out;
}

// UTF-16 in the code page; for any but UTF-8 none when a character has no
// byte there (no "best fit" stand-in, no default character).
std::optional<std::string> narrow(const std::wstring& text, unsigned code_page)
{
    if (text.empty())
        return std::string();
    const int size = static_cast<int>(text.size());
    const bool utf8 = code_page == CP_UTF8;
    BOOL defaulted = FALSE;
    // For CP_UTF8, WideCharToMultiByte fails if it is given this flag or a pointer for the
    // default-character report, so both are left out there.
    const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    const int n = WideCharToMultiByte(code_page, flags, text.data(), size, nullptr, 0, nullptr, utf8 ? nullptr : &defaulted);
    if (n <= 0 || defaulted)
        return std::nullopt;
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(code_page, flags, text.data(), size, out.data(), n, nullptr, utf8 ? nullptr : &defaulted);
    if (defaulted)
        return std::nullopt;
    return out;
}

}  // namespace

unsigned system_default() { return GetACP(); }

bool known(unsigned code_page) { return IsValidCodePage(code_page) != 0; }

std::optional<std::string> to_utf8(std::string_view bytes, unsigned code_page)
{
    const std::optional<std::wstring> text = wide(bytes, code_page);
    return text ? narrow(*text, CP_UTF8) : std::nullopt;
}

std::optional<std::string> from_utf8(std::string_view text, unsigned code_page)
{
    const std::optional<std::wstring> units = wide(text, CP_UTF8);
    return units ? narrow(*units, code_page) : std::nullopt;
}

std::string system_file_name(const std::string& utf8) { return from_utf8(utf8, CP_ACP).value_or(utf8); }

}  // namespace gaugebench::code_page
