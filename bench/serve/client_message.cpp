#include "bench/serve/client_message.h"

#include <string_view>

namespace gaugebench {
namespace {

constexpr int kMaxCoordinate = 65535;
constexpr size_t kMaxDigits = 5;

// A decimal number of 1 to 5 digits, at most `largest`, at the front of `text`, taken off it.
std::optional<int> take_number(std::string_view& text, int largest = kMaxCoordinate)
{
    size_t digits = 0;
    int value = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
        if (++digits > kMaxDigits)
            return std::nullopt;
        value = value * 10 + (text[digits - 1] - '0');
    }
    if (digits == 0 || value > largest)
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

// Pointers and lighting: "press [ID ]X Y", "release[ ID]", "night on|off".
std::optional<ClientMessage> read_pointer_or_lighting(std::string_view text)
{
    using Kind = ClientMessage::Kind;
    if (text == "night on" || text == "night off")
        return ClientMessage{Kind::Night, 0, 0, 0, text == "night on"};
    if (text == "release")
        return ClientMessage{Kind::Release};
    if (take(text, "release ")) {
        const std::optional<int> pointer = take_number(text, kMaxPointers - 1);
        if (!pointer || !text.empty())
            return std::nullopt;
        return ClientMessage{Kind::Release, 0, 0, *pointer};
    }
    if (!take(text, "press "))
        return std::nullopt;
    // Two numbers or three: the pointer is the first of three.
    int numbers[3] = {};
    int count = 0;
    for (;;) {
        const std::optional<int> n = take_number(text);
        if (!n)
            return std::nullopt;
        numbers[count++] = *n;
        if (text.empty())
            break;
        if (count == 3 || !take(text, " "))
            return std::nullopt;
    }
    if (count == 2)
        return ClientMessage{Kind::Press, numbers[0], numbers[1], 0};
    if (count != 3 || numbers[0] >= kMaxPointers)
        return std::nullopt;
    return ClientMessage{Kind::Press, numbers[1], numbers[2], numbers[0]};
}

}  // namespace

std::optional<ClientMessage> read_client_message(const char* data, size_t size)
{
    if (data == nullptr || size > kClientMessageMaxBytes)
        return std::nullopt;
    const std::string_view text(data, size);
    if (text == "drawn")
        return ClientMessage{ClientMessage::Kind::Drawn};
    return read_pointer_or_lighting(text);
}

}  // namespace gaugebench
