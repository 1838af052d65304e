// What browsers send the panel server, on arbitrary bytes: the reader either
// refuses a message or gives one of the fixed form, its numbers within
// 0..65535 and its pointer under kMaxPointers; and a message it gives,
// written back in the form with the pointer, reads the same.
#include "bench/serve/client_message.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void require(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "client message: %s\n", what);
        std::abort();
    }
}

std::string written(const gaugebench::ClientMessage& m)
{
    using Kind = gaugebench::ClientMessage::Kind;
    switch (m.kind) {
    case Kind::Press:
        return "press " + std::to_string(m.pointer) + " " + std::to_string(m.x) + " " + std::to_string(m.y);
    case Kind::Release: return "release " + std::to_string(m.pointer);
    case Kind::Drawn: return "drawn";
    case Kind::Night: return m.on ? "night on" : "night off";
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
    require(message->x >= 0 && message->x <= 65535 && message->y >= 0 && message->y <= 65535, "a coordinate out of range");
    require(message->pointer >= 0 && message->pointer < gaugebench::kMaxPointers, "a pointer out of range");
    const std::string again = written(*message);
    const auto reread = gaugebench::read_client_message(again.data(), again.size());
    require(reread && reread->kind == message->kind && reread->x == message->x && reread->y == message->y &&
                reread->pointer == message->pointer && reread->on == message->on,
            "a message written back reads differently");
    return 0;
}
