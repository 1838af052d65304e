// The build's table of parts (bench/host/build_features.h): every part has
// its row, and what the build lacks is refused with the one message.
#include "bench/host/bench_error.h"
#include "bench/host/build_features.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using gaugebench::Feature;

TEST(BuildFeatures, EveryPartHasItsRowAndWhatIsMissingIsRefusedAlike)
{
    for (Feature f : {Feature::Video, Feature::Serve, Feature::Window, Feature::FlightGear, Feature::Plot,
                      Feature::Sheet}) {
        const gaugebench::FeatureInfo& info = gaugebench::feature_info(f);
        EXPECT_EQ(info.feature, f) << "a part without its row in kBuildFeatures";
        if (info.built) {
            EXPECT_NO_THROW(gaugebench::require(f, "--asked"));
            continue;
        }
        try {
            gaugebench::require(f, "--asked");
            ADD_FAILURE() << info.what << " is not built, yet not refused";
        } catch (const gaugebench::BenchError& e) {
            const std::string message = e.what();
            EXPECT_EQ(message, gaugebench::not_built_message(f, "--asked"));
            EXPECT_EQ(message.rfind("--asked: this gaugebench is built without " + std::string(info.what), 0), 0u)
                << message;
        }
    }
}

// Both benches write videos; the Windows one lacks the parts whose libraries
// are not built for it.
TEST(BuildFeatures, WhatEachPlatformHas)
{
    EXPECT_TRUE(gaugebench::built(Feature::Video));
#if defined(_WIN32)
    EXPECT_FALSE(gaugebench::built(Feature::FlightGear));
    EXPECT_FALSE(gaugebench::built(Feature::Plot));
#else
    for (const gaugebench::FeatureInfo& info : gaugebench::kBuildFeatures)
        EXPECT_TRUE(info.built) << info.what;
#endif
}

}  // namespace
