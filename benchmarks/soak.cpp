// soak [HOURS]: a day (or HOURS) of simulated flight for all 24 gauges at
// 18 frames per second, headless and without drawing, checking as it goes
// that nothing drifts or grows:
//
//   - the centre hands of the three clocks against the time of day, across
//     midnight; the flight-time dial and the stopwatch, started at the
//     beginning, against the time elapsed;
//   - the compass's automatic alignment: one step of one degree at the first
//     frame of every twelfth second while there is an error, none elsewhere
//     (the breaker is opened once an hour and the heading turned, so that
//     there is always an error to take out);
//   - the semicompass's drift: one step of sin(latitude) x 0.025 degrees at
//     the first frame of every sixth second, none elsewhere;
//   - the heap in use at the end against the heap after the first hour.
//
// The key events the gauges send every frame are let go of after each frame
// (Bench::clear_key_events()), as a run of days must. Prints frames per
// second and peak memory; exits 1 on the first broken invariant, naming it.
#include "benchmarks/all_gauges.h"

#include "frame/calibration.h"
#include "frame/host_tokens.h"

#include <sys/resource.h>

#include <malloc.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using gaugebench::Bench;
using gaugebench::Gauge;

constexpr double kStartTimeOfDay = 6 * 3600.0 + 1;  // 06:00:01: crosses midnight after 18 hours
constexpr double kHeading = 350;                     // compass and semicompass heading
constexpr double kLatitudeToken = 6.7e6;             // host units: about 60 degrees north
constexpr size_t kHeapSlack = 64 * 1024;             // bytes the heap may vary by

[[noreturn]] void fail(uint64_t frame, double tod, const std::string& what)
{
    std::fprintf(stderr, "soak FAILED at frame %llu (time of day %.3f s): %s\n",
                 static_cast<unsigned long long>(frame), tod, what.c_str());
    std::exit(1);
}

Gauge& gauge_named(Bench& bench, const char* name)
{
    for (const auto& g : bench.gauges())
        if (g->name() == name)
            return *g;
    std::fprintf(stderr, "soak: no gauge %s\n", name);
    std::exit(2);
}

void click(Bench& bench, Gauge& gauge, int x, int y)
{
    if (!bench.press(gauge, x, y)) {
        std::fprintf(stderr, "soak: no rectangle of %s at (%d, %d)\n", gauge.name().c_str(), x, y);
        std::exit(2);
    }
}

void click_only_rectangle(Bench& bench, Gauge& gauge)
{
    const PIXBOX& box = gauge.child_rectangles().at(0)->relative_box;
    click(bench, gauge, box.x + box.width / 2, box.y + box.height / 2);
}

size_t heap_in_use()  // small blocks in the arena and large ones mapped on their own
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

double cpu_seconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long peak_rss_kib()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

struct HandCheck {
    const char* gauge;
    uint32_t depth;
    const char* what;
};

}  // namespace

int main(int argc, char** argv)
{
    const double hours = argc > 1 ? std::strtod(argv[1], nullptr) : 24.0;
    if (argc > 2 || !(hours > 0.05 && hours <= 24 * 30)) {
        std::printf("usage: soak [HOURS]\nRuns HOURS (default 24, at least 0.05) of simulated time for all 24 "
                    "gauges and checks clocks, timers and memory.\n");
        return argc > 1 && std::string(argv[1]) == "--help" ? 0 : 2;
    }
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const uint64_t total_frames = static_cast<uint64_t>(std::llround(hours * 3600 * gaugebench::kFramesPerSecond));
    const uint64_t warm_up_frames = 60 * 18;  // the first minute: timers arm, hands settle
    const uint64_t heap_reference_frame = std::min<uint64_t>(3600 * 18, total_frames / 2);

    Bench bench;
    gaugecost::show_all_gauges(bench);
    bench.set_var(host_token::kCompassHeading, kHeading);
    bench.set_var(host_token::kSemicompassHeading, kHeading);
    bench.set_var(host_token::kLatitude, kLatitudeToken);
    Gauge& clock = gauge_named(bench, "Clock");
    Gauge& clock_m = gauge_named(bench, "Clock_M");
    Gauge& gik = gauge_named(bench, "GIK_2K2");
    Gauge& gpk = gauge_named(bench, "GPK");
    Gauge& gik_breaker = gauge_named(bench, "AZS_GIK");
    Gauge& gpk_breaker = gauge_named(bench, "AZS_GPK");

    const HandCheck minute_hands[] = {{"Clock", 8, "minute hand"}, {"Clock_M", 7, "minute hand"},
                                      {"Clock_M_1", 7, "minute hand"}};
    const HandCheck hour_hands[] = {{"Clock", 7, "hour hand"}, {"Clock_M", 6, "hour hand"},
                                    {"Clock_M_1", 6, "hour hand"}};
    const Gauge* minute_gauges[3];
    const Gauge* hour_gauges[3];
    for (int i = 0; i < 3; ++i) {
        minute_gauges[i] = &gauge_named(bench, minute_hands[i].gauge);
        hour_gauges[i] = &gauge_named(bench, hour_hands[i].gauge);
    }

    const double drift_step = std::sin(kLatitudeToken * 1.5704136579503998e-07) * 0.025;
    double heading = kHeading;
    double time_of_day = kStartTimeOfDay;
    double timers_started_at = 0;  // time since the start, at the frame before the knob clicks
    double prev_error = 0, prev_tape = 0;
    int prev_second = -1;
    uint64_t compass_steps = 0, drift_steps = 0, fired_frames_expected = 0;
    uint64_t quiet_until = 0;  // frames after a breaker toggle that the compass check skips
    size_t heap_reference = 0;
    bool breaker_open = false;

    const auto started = std::chrono::steady_clock::now();
    const double cpu_started = cpu_seconds();
    for (uint64_t f = 0; f < total_frames; ++f) {
        const double elapsed = static_cast<double>(f) / gaugebench::kFramesPerSecond;
        time_of_day = std::fmod(kStartTimeOfDay + elapsed, 86400.0);
        const auto whole = static_cast<int64_t>(time_of_day);
        const int second = static_cast<int>(whole % 60);
        bench.set_var(host_token::kTickCount, static_cast<double>(f));
        bench.set_var(host_token::kTimeOfDay, time_of_day);
        bench.set_var(host_token::kClockSeconds, second);
        bench.set_var(host_token::kClockMinutes, static_cast<double>((whole / 60) % 60));

        // Set-up clicks, once the clocks have seen the time: breakers closed,
        // gyro uncaged, flight-time dial and stopwatch started.
        if (f == 2) {
            click_only_rectangle(bench, gik_breaker);
            click_only_rectangle(bench, gpk_breaker);
            click(bench, gpk, 14, 109);
            click(bench, clock, 15, 140);
            click(bench, clock_m, 360, 280);
            timers_started_at = elapsed - 1.0 / gaugebench::kFramesPerSecond;
        }
        // Once an hour, at hh:30:03, the compass breaker opens, the aircraft
        // turns 100 degrees, and the breaker closes a frame later: the error
        // takes up the turn and the alignment has work for the next 20 minutes.
        const bool new_second = second != prev_second;
        prev_second = second;
        if (f > warm_up_frames && new_second && whole % 3600 == 1803) {
            click_only_rectangle(bench, gik_breaker);
            breaker_open = true;
            heading = std::fmod(heading + 100, 360.0);
            bench.set_var(host_token::kCompassHeading, heading);
            quiet_until = f + 3;
        } else if (breaker_open) {
            click_only_rectangle(bench, gik_breaker);
            breaker_open = false;
        }

        bench.run_frame();
        bench.clear_key_events();

        const double card = gik.element_value(1);
        const double error = card - heading;
        const double tape = gpk.element_value(1);
        if (f >= warm_up_frames) {
            // Clock hands against the time of day.
            const double minute_expected = std::fmod(std::floor(time_of_day), 3600.0) * 0.1 - 90;
            const double hour_expected = std::fmod(time_of_day, 43200.0) / 120.0 - 90;
            for (int i = 0; i < 3; ++i) {
                const double minute = minute_gauges[i]->element_value(minute_hands[i].depth);
                const double hour = hour_gauges[i]->element_value(hour_hands[i].depth);
                if (std::fabs(angle_difference_deg(minute_expected, minute)) > 1e-6)
                    fail(f, time_of_day, std::string(minute_hands[i].gauge) + " minute hand off the time of day");
                if (std::fabs(angle_difference_deg(hour_expected, hour)) > 1e-6)
                    fail(f, time_of_day, std::string(hour_hands[i].gauge) + " hour hand off the time of day");
            }
            if (std::fabs(angle_difference_deg(second * 6.0 - 90, clock.element_value(9))) > 1e-9)
                fail(f, time_of_day, "Clock seconds hand off the clock seconds");

            // Flight-time dial (Clock) and stopwatch (Clock_M) against the time elapsed.
            const double run = elapsed - timers_started_at;
            if (std::fabs(angle_difference_deg(run * 0.1 - 90, clock.element_value(6))) > 0.25)
                fail(f, time_of_day, "flight-time minutes hand off the elapsed time");
            if (std::fabs(angle_difference_deg(run / 120.0 - 90, clock.element_value(5))) > 0.01)
                fail(f, time_of_day, "flight-time hours hand off the elapsed time");
            if (std::fabs(angle_difference_deg(run * 0.2 - 90, clock_m.element_value(3))) > 0.5)
                fail(f, time_of_day, "Clock_M stopwatch minutes hand off the elapsed time");
            if (std::fabs(angle_difference_deg(run * 6 - 90, clock_m.element_value(8))) > 6.5)
                fail(f, time_of_day, "Clock_M stopwatch seconds hand off the elapsed time");

            // Compass alignment: one step at the first frame of seconds 0, 12, 24, 36, 48.
            const bool align_frame = new_second && second % 12 == 0;
            if (f >= quiet_until && !breaker_open) {
                const double step = error - prev_error;
                if (align_frame && prev_error != 0) {
                    ++fired_frames_expected;
                    const bool one_degree = std::fabs(std::fabs(step) - 1) < 1e-9;
                    const bool snapped = error == 0 && (prev_error <= 1 || prev_error >= 359);
                    if (!one_degree && !snapped)
                        fail(f, time_of_day, "compass alignment did not step (error " + std::to_string(prev_error) +
                                                 " -> " + std::to_string(error) + ")");
                    ++compass_steps;
                } else if (step != 0) {
                    fail(f, time_of_day, "compass error moved outside an alignment step");
                }
            }

            // Semicompass drift: one step at the first frame of every sixth second.
            const double tape_step = angle_difference_deg(prev_tape, tape);
            if (new_second && second % 6 == 0) {
                if (std::fabs(tape_step - drift_step) > 1e-9)
                    fail(f, time_of_day, "semicompass drift step " + std::to_string(tape_step) + ", expected " +
                                             std::to_string(drift_step));
                ++drift_steps;
            } else if (std::fabs(tape_step) > 1e-12) {
                fail(f, time_of_day, "semicompass tape moved between drift steps");
            }
        }
        prev_error = error;
        prev_tape = tape;

        if (f == heap_reference_frame)
            heap_reference = heap_in_use();
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const size_t heap_end = heap_in_use();
    const double cpu = cpu_seconds() - cpu_started;
    const double fps = static_cast<double>(total_frames) / wall;
    const double cpu_fps = static_cast<double>(total_frames) / cpu;

    // On a busy machine the processor time is the fairer figure.
    std::printf("soak: %.2f simulated hours, %llu frames of %zu gauges in %.2f s (%.2f s of processor time): "
                "%.0f frames per second (%.0f per processor second); a full day takes %.1f s (%.1f s of processor time)\n",
                hours, static_cast<unsigned long long>(total_frames), bench.gauges().size(), wall, cpu, fps, cpu_fps,
                24 * 3600 * gaugebench::kFramesPerSecond / fps, 24 * 3600 * gaugebench::kFramesPerSecond / cpu_fps);
    std::printf("soak: compass alignment steps %llu, semicompass drift steps %llu (%.4f degrees each)\n",
                static_cast<unsigned long long>(compass_steps), static_cast<unsigned long long>(drift_steps),
                drift_step);
    std::printf("soak: heap in use %zu bytes after the first hour, %zu at the end; peak resident memory %ld KiB\n",
                heap_reference, heap_end, peak_rss_kib());
    if (heap_end > heap_reference + kHeapSlack)
        fail(total_frames, time_of_day, "the heap grew by " + std::to_string(heap_end - heap_reference) + " bytes");
    // Every sixth second after the warm-up brought a drift step.
    const uint64_t checked_seconds = (total_frames - warm_up_frames) / 18;
    if (drift_steps + 1 < checked_seconds / 6)
        fail(total_frames, time_of_day, "too few semicompass drift steps");
    if (hours >= 2 && compass_steps < 100)
        fail(total_frames, time_of_day, "the compass alignment hardly ran");
    std::printf("soak ok\n");
    return 0;
}
