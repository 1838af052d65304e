#include "bench/serve/client_message.h"

#include <string_view>

namespace gaugebench {
namespace {

constexpr int kMaxCoordinate = 65535;
constexpr size_t kMaxDigits = 5;
constexpr int kMaxPixelRatioMilli = 16000;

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

// A device pixel ratio, "D", "DD", "D.D" to "DD.DDD", in thousandths, taken off `text`.
std::optional<int> take_pixel_ratio(std::string_view& text)
{
    size_t i = 0;
    int milli = 0;
    for (; i < text.size() && i < 2 && text[i] >= '0' && text[i] <= '9'; ++i)
        milli = milli * 10 + (text[i] - '0');
    if (i == 0)
        return std::nullopt;
    milli *= 1000;
    if (i < text.size() && text[i] == '.') {
        ++i;
        int place = 100, decimals = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, place /= 10) {
            if (++decimals > 3)
                return std::nullopt;
            milli += (text[i] - '0') * place;
        }
        if (decimals == 0)
            return std::nullopt;
    }
    if (milli <= 0 || milli > kMaxPixelRatioMilli)
        return std::nullopt;
    text.remove_prefix(i);
    return milli;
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
    const bool sizing = take(text, "size ");
    if (!sizing && !take(text, "press "))
        return std::nullopt;
    const std::optional<int> x = take_number(text);
    if (!x || !take(text, " "))
        return std::nullopt;
    const std::optional<int> y = take_number(text);
    if (!y)
        return std::nullopt;
    if (!sizing)
        return text.empty() ? std::optional(ClientMessage{ClientMessage::Kind::Press, *x, *y}) : std::nullopt;
    std::optional<int> ratio;
    if (*x == 0 || *y == 0 || !take(text, " ") || !(ratio = take_pixel_ratio(text)) || !text.empty())
        return std::nullopt;
    return ClientMessage{ClientMessage::Kind::Size, *x, *y, *ratio};
}

}  // namespace gaugebench
