// What browsers send the panel server, on arbitrary bytes: the reader either
// refuses a message or gives one of the fixed form, its numbers within
// 0..65535 (an edit's too) and its pointer under kMaxPointers; and a message it gives,
// written back in the form with the pointer, reads the same.
#include "bench/serve/client_message.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Aborts instead of returning because the fuzzer counts a broken rule as a finding only when the
// process dies; stderr then tells which rule it was.
void require(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "client message: %s\n", what);
        std::abort();
    }
}

// Fit leaves out the gauge, and Save and Undo leave out all numbers, so the round trip matches
// only if the reader gives such fields the same values both times.
std::string written_edit(const gaugebench::EditMessage& e)
{
    using Kind = gaugebench::EditMessage::Kind;
    // The plus joins the verb without a space: gauge 3 with 10 and 20 gives "edit move+ 3 10 20"
    // when it continues, "edit move 3 10 20" when not.
    const std::string more = e.continues ? "+ " : " ";
    const std::string numbers = std::to_string(e.gauge) + " " + std::to_string(e.x) + " " + std::to_string(e.y);
    switch (e.kind) {
    case Kind::Move: return "edit move" + more + numbers;
    case Kind::Size: return "edit size" + more + numbers;
    case Kind::Fit: return "edit fit " + std::to_string(e.x) + " " + std::to_string(e.y);
    case Kind::Save: return "edit save";
    case Kind::Undo: return "edit undo";
    }
    return {};
}

bool same_edit(const gaugebench::EditMessage& a, const gaugebench::EditMessage& b)
{
    return a.kind == b.kind && a.gauge == b.gauge && a.x == b.x && a.y == b.y && a.continues == b.continues;
}

bool in_range(int n) { return n >= 0 && n <= 65535; }

std::string written(const gaugebench::ClientMessage& m)
{
    using Kind = gaugebench::ClientMessage::Kind;
    switch (m.kind) {
    case Kind::Press:
        return "press " + std::to_string(m.pointer) + " " + std::to_string(m.x) + " " + std::to_string(m.y);
    case Kind::Release: return "release " + std::to_string(m.pointer);
    case Kind::Drawn: return "drawn";
    case Kind::Edit: return written_edit(m.edit);
    case Kind::Night: return m.on ? "night on" : "night off";
    case Kind::Size: {
        char ratio[16];
        // The thousandths are padded to three digits, so 1050 becomes "1.050" and not "1.50",
        // which would mean 1500. The caller has already checked the ratio to be at most 16000, so
        // the longest text, "16.000", fits the buffer.
        std::snprintf(ratio, sizeof ratio, "%d.%03d", m.pixel_ratio_milli / 1000, m.pixel_ratio_milli % 1000);
        return "size " + std::to_string(m.x) + " " + std::to_string(m.y) + " " + ratio;
    }
    }
    return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto message = gaugebench::read_client_message(reinterpret_cast<const char*>(data), size);
    if (!message)
        return 0;
    require(size <= gaugebench::kClientMessageMaxBytes, "took a message over the size limit");
    require(in_range(message->x) && in_range(message->y), "a coordinate out of range");
    // Checked whatever the message's kind, so the edit fields must hold values in range even in a
    // press or a release.
    require(in_range(message->edit.gauge) && in_range(message->edit.x) && in_range(message->edit.y),
            "an edit's number out of range");
    require(message->pointer >= 0 && message->pointer < gaugebench::kMaxPointers, "a pointer out of range");
    require(message->pixel_ratio_milli > 0 && message->pixel_ratio_milli <= 16000, "a pixel ratio out of range");
    const std::string again = written(*message);
    const auto reread = gaugebench::read_client_message(again.data(), again.size());
    // The test of reread comes first, so a refused rewrite fails here before any field is touched.
    // Fields are compared rather than texts, as the input may be spelt differently from what
    // written() produces.
    require(reread && reread->kind == message->kind && reread->x == message->x && reread->y == message->y &&
                reread->pointer == message->pointer && reread->on == message->on &&
                reread->pixel_ratio_milli == message->pixel_ratio_milli && same_edit(reread->edit, message->edit),
            "a message written back reads differently");
    return 0;
}
