// What a served panel's address is made of beyond its host and port: the
// token a browser must bring (given with --token, or kept in a file beside
// the panel so that a tablet's bookmark survives a restart), and the lines
// that tell the user where to point a tablet: the URL, the machine's LAN
// addresses, and in a terminal a QR code of the address to scan.
#pragma once

#include <string>
#include <vector>

namespace gaugebench {

inline constexpr const char* kTokenFileName = "gaugebench-token.txt";
inline constexpr size_t kTokenMinChars = 16;
inline constexpr size_t kTokenMaxChars = 64;

struct ServeToken {
    std::string token;
    // Where it came from, for the banner: "given with --token", "kept in
    // FILE", "new, kept in FILE", or why it is new each start.
    std::string origin;
};

// Empty when `token` may be a token (kTokenMinChars to kTokenMaxChars of
// letters, digits, '-' and '_', which a URL carries as they are); else what is wrong.
std::string token_problem(const std::string& token);

// The token to serve with: `given` (--token) when not empty, else the one in
// kTokenFileName in `folder`, that file made (mode 0600, a new token in it)
// when it is not there. A folder the bench cannot write to gives a new token
// each start, and the origin says why. Throws BenchError naming the file,
// line and text when the file holds something that is not a token, or
// naming --token's value when that is not one.
ServeToken serve_token(const std::string& given, const std::string& folder);

// The banner's lines for a server at `url`: the URL itself; serving on every
// address (`lan_urls` not empty), each LAN address's URL; where the token
// came from; and with `terminal` the QR code of `code_url`.
std::string serve_banner(const std::string& url, const std::vector<std::string>& lan_urls, const std::string& code_url,
                         const ServeToken& token, bool terminal);
// Whether the banner goes to a terminal (the QR code is drawn only there).
bool stdout_is_a_terminal();

}  // namespace gaugebench
