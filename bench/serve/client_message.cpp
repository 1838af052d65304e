/*
 * Parses one short text message from a page into a ClientMessage, or returns nothing if any part
 * of it is off. read_client_message() checks the length, then picks a reader by the leading word.
 * The helpers take what they recognise off the front of a string_view, so each step sees only the
 * rest, and a message counts only if nothing is left over. No state is kept between calls.
 */
#include "bench/serve/client_message.h"

#include <string_view>
#include <vector>

namespace gaugebench {
namespace {

constexpr int kMaxCoordinate = 65535;
// Stops the sum at 99999 at most, so it cannot overflow an int before it is compared with the
// limit.
constexpr size_t kMaxDigits = 5;
constexpr int kMaxPixelRatioMilli = 16000;

// A decimal number of 1 to 5 digits, at most `largest`, at the front of `text`, taken off it.
std::optional<int> take_number(std::string_view& text, int largest = kMaxCoordinate)
{
    size_t digits = 0;
    int value = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
        // A sixth digit is refused even after leading zeros: 00007 reads as 7, 000007 fails.
        if (++digits > kMaxDigits)
            return std::nullopt;
        value = value * 10 + (text[digits - 1] - '0');
    }
    if (digits == 0 || value > largest)
        return std::nullopt;
    text.remove_prefix(digits);
    return value;
}

ClientMessage message_of(ClientMessage::Kind kind, int x = 0, int y = 0, int pointer = 0, bool on = false)
{
    ClientMessage m;
    m.kind = kind;
    m.x = x;
    m.y = y;
    m.pointer = pointer;
    m.on = on;
    return m;
}

// A device pixel ratio, "D", "DD", "D.D" to "DD.DDD", in thousandths, taken off `text`.
std::optional<int> take_pixel_ratio(std::string_view& text)
{
    size_t i = 0;
    int milli = 0;
    // Takes two digits at most. A third stays in the text, so "100" leaves a "0" that the caller
    // refuses as left over.
    for (; i < text.size() && i < 2 && text[i] >= '0' && text[i] <= '9'; ++i)
        milli = milli * 10 + (text[i] - '0');
    if (i == 0)
        return std::nullopt;
    milli *= 1000;
    if (i < text.size() && text[i] == '.') {
        ++i;
        int place = 100, decimals = 0;
        // For "2.625", 2000 gains 6*100, 2*10 and 5*1, giving 2625. A fourth decimal is refused
        // before place, by then 0, could silently drop it.
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, place /= 10) {
            if (++decimals > 3)
                return std::nullopt;
            milli += (text[i] - '0') * place;
        }
        if (decimals == 0)
            return std::nullopt;
    }
    // Zero in any spelling, such as "0.000", is refused; "16" still passes and "16.001" does not.
    if (milli <= 0 || milli > kMaxPixelRatioMilli)
        return std::nullopt;
    text.remove_prefix(i);
    return milli;
}

// Changes the text only on a match, so callers can try one word after another. A text shorter than
// the word simply does not match.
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
        return message_of(Kind::Night, 0, 0, 0, text == "night on");
    if (text == "release")
        return message_of(Kind::Release);
    if (take(text, "release ")) {
        const std::optional<int> pointer = take_number(text, kMaxPointers - 1);
        if (!pointer || !text.empty())
            return std::nullopt;
        return message_of(Kind::Release, 0, 0, *pointer);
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
        // Stops after three numbers, before a fourth could be stored past the array's end. A
        // trailing blank is taken here and then fails as a missing number.
        if (count == 3 || !take(text, " "))
            return std::nullopt;
    }
    if (count == 2)
        return message_of(Kind::Press, numbers[0], numbers[1], 0);
    // Also refuses a lone number. The pointer was read with the coordinate limit, so its own limit
    // is applied here: "press 3 120 45" is pointer 3 at 120, 45.
    if (count != 3 || numbers[0] >= kMaxPointers)
        return std::nullopt;
    return message_of(Kind::Press, numbers[1], numbers[2], numbers[0]);
}

// "N N" or "N N N" (`count` numbers after a space each), and nothing after them.
std::optional<std::vector<int>> take_numbers(std::string_view text, size_t count)
{
    std::vector<int> numbers;
    for (size_t i = 0; i < count; ++i) {
        if (!take(text, " "))
            return std::nullopt;
        const std::optional<int> n = take_number(text);
        if (!n)
            return std::nullopt;
        numbers.push_back(*n);
    }
    if (!text.empty())
        return std::nullopt;
    return numbers;
}

// The text after "edit ".
std::optional<EditMessage> read_edit(std::string_view text)
{
    using Kind = EditMessage::Kind;
    EditMessage m;
    if (text == "save" || text == "undo") {
        m.kind = text == "save" ? Kind::Save : Kind::Undo;
        return m;
    }
    if (take(text, "fit")) {
        const auto n = take_numbers(text, 2);
        if (!n)
            return std::nullopt;
        m.kind = Kind::Fit;
        m.x = (*n)[0];
        m.y = (*n)[1];
        return m;
    }
    // The word is taken without a blank so that a "+" may follow it; take_numbers() then demands
    // the blank.
    if (take(text, "move"))
        m.kind = Kind::Move;
    else if (take(text, "size"))
        m.kind = Kind::Size;
    else
        return std::nullopt;
    m.continues = take(text, "+");
    const auto n = take_numbers(text, 3);
    if (!n)
        return std::nullopt;
    // Only known to be 0 to 65535: whether the window has such a gauge is left to the user of the
    // message.
    m.gauge = (*n)[0];
    m.x = (*n)[1];
    m.y = (*n)[2];
    return m;
}

}  // namespace

std::optional<ClientMessage> read_client_message(const char* data, size_t size)
{
    if (data == nullptr || size > kClientMessageMaxBytes)
        return std::nullopt;
    std::string_view text(data, size);
    if (text == "drawn")
        return message_of(ClientMessage::Kind::Drawn);
    if (take(text, "edit ")) {
        const std::optional<EditMessage> edit = read_edit(text);
        if (!edit)
            return std::nullopt;
        ClientMessage m = message_of(ClientMessage::Kind::Edit);
        m.edit = *edit;
        return m;
    }
    if (take(text, "size ")) {
        const std::optional<int> w = take_number(text);
        if (!w || *w == 0 || !take(text, " "))
            return std::nullopt;
        const std::optional<int> h = take_number(text);
        std::optional<int> ratio;
        // The order matters: each test takes its part off the text before the next looks at it,
        // and ratio is set only once the height and blank are there.
        if (!h || *h == 0 || !take(text, " ") || !(ratio = take_pixel_ratio(text)) || !text.empty())
            return std::nullopt;
        ClientMessage m = message_of(ClientMessage::Kind::Size, *w, *h);
        m.pixel_ratio_milli = *ratio;
        return m;
    }
    return read_pointer_or_lighting(text);
}

}  // namespace gaugebench
