// A FlightGear recording's reader on arbitrary bytes: it refuses what is not
// a recording (BenchError) or gives records in frame order with the damage
// named, never reads past its input; and the records it gives replay through
// the FlightGear world without harm.
#include "bench/world/flightgear_recording.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

void require(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "flightgear recording: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    gaugebench::Recording recording;
    try {
        recording = gaugebench::read_recording(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const gaugebench::BenchError&) {
        return 0;
    }
    require(recording.end_frames.has_value() || !recording.damage.empty(), "a recording without its end mark, and no damage said");
    uint64_t frame = 0;
    size_t bytes = 0;
    for (const gaugebench::Record& r : recording.records) {
        require(r.frame >= frame, "records out of frame order");
        require(r.kind != gaugebench::RecordKind::End, "the end mark among the records");
        frame = r.frame;
        bytes += r.bytes.size();
    }
    require(bytes <= size * 1100 + 64, "more bytes than the input could inflate to");
    require(recording.last_frame() >= frame, "the last frame before a record's");

    // The frames that have records, in order, through the world (the frames between read nothing).
    gaugebench::ReplayPort port(recording);
    gaugebench::FlightgearSource source(port);
    gaugebench::Scenario scenario;
    gaugebench::EventLog events;
    gaugebench::World world(scenario, events);
    for (const gaugebench::Record& r : recording.records) {
        source.fill(world, static_cast<double>(r.frame % (1ull << 40)) * gaugebench::kFrameSeconds);
        gaugebench::Radios tuned = world.radios;
        tuned.adf_khz += 1;
        source.radios_changed(tuned);
    }
    require(!source.summary().empty(), "no summary");
    (void)port.divergence();
    return 0;
}
