// What this build of the bench has, in one table: the parts a build may
// lack (video, the panel server, the window, FlightGear, plots and sheets),
// asked by the argument reader and the command table, and one message for
// a part that is not there. A part is in the build when CMake defines its
// GAUGEBENCH_HAS_* (bench/CMakeLists.txt; the window's in bench/app/window.cmake).
#pragma once

#include <string>

namespace gaugebench {

enum class Feature { Video, Serve, Window, FlightGear, Plot, Sheet };

namespace built_in {
#ifdef GAUGEBENCH_HAS_VIDEO
constexpr bool video = true;
#else
constexpr bool video = false;
#endif
#ifdef GAUGEBENCH_HAS_SERVE
constexpr bool serve = true;
#else
constexpr bool serve = false;
#endif
#ifdef GAUGEBENCH_HAS_WINDOW
constexpr bool window = true;
#else
constexpr bool window = false;
#endif
#ifdef GAUGEBENCH_HAS_FLIGHTGEAR
constexpr bool flightgear = true;
#else
constexpr bool flightgear = false;
#endif
#ifdef GAUGEBENCH_HAS_PLOT
constexpr bool plot = true;
#else
constexpr bool plot = false;
#endif
}  // namespace built_in

struct FeatureInfo {
    Feature feature;
    bool built;
    const char* what;       // "the panel server"
    const char* needs;      // what a build without it lacked
    const char* otherwise;  // what to do instead
};

inline constexpr FeatureInfo kBuildFeatures[] = {
    {Feature::Video, built_in::video, "video", "FFmpeg's libraries", "write --pictures instead"},
    {Feature::Serve, built_in::serve, "the panel server", "Boost.Beast on Asio and libwebp",
     "use --pictures, or a bench built with them"},
    {Feature::Window, built_in::window, "the window", "SDL2 and Dear ImGui (.ci/build-win32-deps)", "use run"},
    {Feature::FlightGear, built_in::flightgear, "FlightGear as the world",
     "a POSIX link to fgfs: its UDP and its process", "the Linux bench flies on FlightGear"},
    {Feature::Plot, built_in::plot, "plots", "cairo, which is not built for Windows",
     "the Linux bench plots a trace.csv of either bench"},
    {Feature::Sheet, built_in::plot, "the gauge sheet", "cairo, which is not built for Windows",
     "the Linux bench draws it"},
};

constexpr const FeatureInfo& feature_info(Feature feature)
{
    for (const FeatureInfo& info : kBuildFeatures)
        if (info.feature == feature)
            return info;
    return kBuildFeatures[0];  // (every Feature has its row)
}

constexpr bool built(Feature feature) { return feature_info(feature).built; }

// "ASKED: this gaugebench is built without WHAT (it needs NEEDS); OTHERWISE".
std::string not_built_message(Feature feature, const std::string& asked);

// Throws BenchError with not_built_message where the build lacks `feature`.
void require(Feature feature, const std::string& asked);

}  // namespace gaugebench
