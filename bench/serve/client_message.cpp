#include "bench/serve/client_message.h"

#include <string_view>

namespace gaugebench {
namespace {

constexpr int kMaxCoordinate = 65535;
constexpr size_t kMaxDigits = 5;

// A decimal number of 1 to 5 digits at the front of `text`, taken off it.
std::optional<int> take_number(std::string_view& text)
{
    size_t digits = 0;
    int value = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
        if (++digits > kMaxDigits)
            return std::nullopt;
        value = value * 10 + (text[digits - 1] - '0');
    }
    if (digits == 0 || value > kMaxCoordinate)
        return std::nullopt;
    text.remove_prefix(digits);
    return value;
}

bool take(std::string_view& text, std::string_view word)
{
    if (text.substr(0, word.size()) != word)
        return false;
    text.remove_prefix(word.size());
    return true;
}

}  // namespace

std::optional<ClientMessage> read_client_message(const char* data, size_t size)
{
    if (data == nullptr || size > kClientMessageMaxBytes)
        return std::nullopt;
    std::string_view text(data, size);
    if (text == "release")
        return ClientMessage{ClientMessage::Kind::Release, 0, 0};
    if (text == "drawn")
        return ClientMessage{ClientMessage::Kind::Drawn, 0, 0};
    if (!take(text, "press "))
        return std::nullopt;
    const std::optional<int> x = take_number(text);
    if (!x || !take(text, " "))
        return std::nullopt;
    const std::optional<int> y = take_number(text);
    if (!y || !text.empty())
        return std::nullopt;
    return ClientMessage{ClientMessage::Kind::Press, *x, *y};
}

}  // namespace gaugebench
