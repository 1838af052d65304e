/*
 * Settles the token a panel is served with and composes the banner that tells the user where to
 * open it. serve_token prefers the given token, then the one kept in the folder's file, then a new
 * one that it tries to write there. A given or kept token must pass token_problem, and a bad one
 * throws instead of being replaced. The origin text travels with the token so that serve_banner
 * can say how long the address will hold.
 */
#include "bench/serve/served_address.h"

#include "bench/host/bench_error.h"
#include "bench/serve/panel_site.h"
#include "bench/serve/qr_code.h"

#include <fcntl.h>
#include <sys/stat.h>
#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

namespace gaugebench {
namespace {

// The file's first line, or nothing when it is not there; throws when it is there and unreadable.
std::optional<std::string> first_line(const std::string& path)
{
    std::error_code error;
    // With an error code, a check that fails answers false instead of throwing: the file then
    // counts as absent, and the attempt to create it decides.
    if (!std::filesystem::exists(path, error))
        return std::nullopt;
    std::ifstream in(path);
    if (!in)
        throw BenchError(path + ": cannot read it: " + std::strerror(errno));
    std::string line;
    // An empty file gives "", not nothing, so serve_token refuses it as a token of 0 characters
    // and does not write over it.
    std::getline(in, line);
    // A file saved with CRLF ends would otherwise fail token_problem on the '\r'.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

// Writes `token` to a new file only its owner may read (on Windows, as the
// user's profile allows); "" when written, else why not.
std::string write_token_file(const std::string& path, const std::string& token)
{
#if defined(_WIN32)
    const int fd = ::_open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
    // O_EXCL makes this fail when the path already exists, so an existing file is never truncated.
    // The mode is given at creation, leaving no moment with wider permissions.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
#endif
    if (fd < 0)
        return std::strerror(errno);
    const std::string text = token + "\n";
#if defined(_WIN32)
    const bool written = ::_write(fd, text.data(), static_cast<unsigned>(text.size())) == static_cast<int>(text.size());
    const int saved = errno;
    ::_close(fd);
#else
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // Kept at once, because close and remove may change errno before the message is made.
    const int saved = errno;
    ::close(fd);
#endif
    // A partial file must not stay: the next start would refuse its line, or take it as a shorter
    // token.
    if (!written) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        return std::strerror(saved);
    }
    return {};
}

}  // namespace

std::string token_problem(const std::string& token)
{
    // Both bounds are allowed lengths: 16 and 64 characters pass, 15 and 65 do not.
    if (token.size() < kTokenMinChars || token.size() > kTokenMaxChars)
        return "a token has " + std::to_string(kTokenMinChars) + " to " + std::to_string(kTokenMaxChars) +
               " characters, this one " + std::to_string(token.size());
    // The cast matters for bytes above 0x7F, as isalnum is undefined for a negative char.
    for (const char c : token)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'))
            return std::string("a token is letters, digits, '-' and '_', not '") + c + "'";
    return {};
}

ServeToken serve_token(const std::string& given, const std::string& folder)
{
    if (!given.empty()) {
        if (const std::string problem = token_problem(given); !problem.empty())
            throw BenchError("--token '" + given + "': " + problem);
        return {given, "given with --token"};
    }
    std::error_code ignored;
    std::filesystem::path file = std::filesystem::path(folder) / kTokenFileName;
    // The messages below name the file in full whatever the working directory; if that fails, the
    // path as joined is used.
    if (std::filesystem::path whole = std::filesystem::absolute(file, ignored); !ignored)
        file = whole.lexically_normal();
    const std::string path = file.string();
    if (const std::optional<std::string> kept = first_line(path)) {
        if (const std::string problem = token_problem(*kept); !problem.empty())
            throw BenchError(path + ": line 1: '" + *kept + "': " + problem + " (delete the file for a new token)");
        return {*kept, "kept in " + path + " (the same each start; delete the file for a new one)"};
    }
    const std::string token = make_token();
    // Failing to write is not fatal: the token serves this run, and the reason goes into the
    // origin.
    if (const std::string failed = write_token_file(path, token); !failed.empty())
        return {token, "new each start: " + path + " could not be made (" + failed + "); give --token to keep one"};
    return {token, "new, kept in " + path + " for the starts to come"};
}

std::string serve_banner(const std::string& url, const std::vector<std::string>& lan_urls, const std::string& code_url,
                         const ServeToken& token, bool terminal)
{
    std::string text = "serving the panel at " + url + "\n";
    for (const std::string& lan : lan_urls)
        text += "  also at " + lan + "\n";
    if (!token.token.empty())
        text += "  token: " + token.origin + "\n  anyone with the address can press the panel's gauges\n";
    // A text too long for a QR code just leaves this part out of the banner.
    if (terminal && !token.token.empty())
        if (const std::optional<QrMatrix> code = qr_matrix(code_url)) {
            text += "  scan it with a tablet's camera (" + code_url + "):\n";
            for (const std::string& line : qr_terminal_lines(*code))
                text += "  " + line + "\n";
        }
    return text;
}

bool stdout_is_a_terminal()
{
#if defined(_WIN32)
    return _isatty(_fileno(stdout)) != 0;
#else
    return isatty(STDOUT_FILENO) != 0;
#endif
}

}  // namespace gaugebench
