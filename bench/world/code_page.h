// Text in a Windows code page (the "ANSI" code page the simulator reads
// panel.cfg in: 1251 on a Russian Windows, 1252 on a Western one) and UTF-8,
// the bench's own text. One interface, converted by the platform: glibc's
// iconv natively, MultiByteToWideChar and WideCharToMultiByte on Windows.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gaugebench::code_page {

// The code page a file's bytes are read in when they are not UTF-8 and no
// code page is given: the system's ANSI code page (GetACP) on Windows,
// Windows-1252 elsewhere.
unsigned system_default();
// Whether this system converts the code page.
bool known(unsigned code_page);
// `bytes` in the code page as UTF-8; none when a byte (or sequence) is not
// a character of it, or the code page is not known.
std::optional<std::string> to_utf8(std::string_view bytes, unsigned code_page);
// UTF-8 text in the code page; none when a character has no byte there
// (nothing "best fit"), or the text is not UTF-8.
std::optional<std::string> from_utf8(std::string_view text, unsigned code_page);
// A file name of the bench's text as the system's narrow file functions
// take it: in the ANSI code page on Windows (the name as it is when that
// has no byte for a letter of it), as it is elsewhere.
std::string system_file_name(const std::string& utf8);

}  // namespace gaugebench::code_page
