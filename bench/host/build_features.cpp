/*
 * Words the refusal for a feature this build lacks from its row in kBuildFeatures; require throws
 * it, and simply returns when the feature is built in.
 */
#include "bench/host/build_features.h"

#include "bench/host/bench_error.h"

namespace gaugebench {

std::string not_built_message(Feature feature, const std::string& asked)
{
    const FeatureInfo& info = feature_info(feature);
    return asked + ": this gaugebench is built without " + info.what + " (it needs " + info.needs + "); " +
           info.otherwise;
}

void require(Feature feature, const std::string& asked)
{
    if (!built(feature))
        throw BenchError(not_built_message(feature, asked));
}

}  // namespace gaugebench
