// What the panel server takes from browsers at most. A connection beyond
// them is answered at once with a one-line reason and closed; one that holds
// a place without using it costs the server a socket and a small buffer,
// never a thread, and does not keep anyone else waiting.
#pragma once

#include <cstddef>

namespace gaugebench {

constexpr int kMaxConnections = 256;            // HTTP and WebSocket together, in all: beyond, 503
constexpr int kMaxConnectionsPerAddress = 64;   // from one IP address: beyond, 503
constexpr int kMaxViews = 64;                   // live pages (WebSockets) in all: beyond, 503
constexpr int kMaxViewsPerAddress = 32;         // live pages from one IP address: beyond, 503
constexpr size_t kMaxRequestHeaderBytes = 8192;  // a request's line and headers: beyond, 431
constexpr int kRequestTimeoutMs = 5000;         // to send the whole request: beyond, 408
constexpr int kWriteTimeoutMs = 5000;           // a socket that takes no message this long is closed
constexpr int kStallTimeoutMs = 10000;          // a browser that draws nothing this long is sent no more
constexpr int kInputsPerFrame = 16;             // presses and releases taken from one page a frame; more are dropped

}  // namespace gaugebench

// The limits above as the --serve option's help says them (a test checks that
// the two agree).
#define GAUGEBENCH_SERVE_LIMITS_HELP                                                                  \
    "                      limits: 256 connections in all and 64 from one address, 64 live pages\n"  \
    "                      in all and 32 from one address (beyond: 503); a request's headers at\n"   \
    "                      most 8192 bytes (beyond: 431), sent within 5 s (beyond: 408); 16 presses\n" \
    "                      a frame from one page; a page that draws nothing for 10 s is dropped\n"
