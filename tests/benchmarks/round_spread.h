#pragma once

// The spread of repeated timings: extremes, quartiles and median, so that a
// benchmark that times its contenders round by round can show how far the
// rounds agree.
#include <algorithm>
#include <cstddef>
#include <vector>

struct RoundSpread {
    double min = 0.0;
    double low_quartile = 0.0;
    double median = 0.0;
    double high_quartile = 0.0;
    double max = 0.0;
};

// Quantiles interpolated between the nearest ranks; all zero for no samples.
inline RoundSpread spread_of(std::vector<double> samples) {
    if (samples.empty()) {
        return {};
    }
    std::sort(samples.begin(), samples.end());
    const auto quantile = [&samples](double fraction) {
        const double position = fraction * static_cast<double>(samples.size() - 1);
        const auto below = static_cast<std::size_t>(position);
        const std::size_t above = std::min(below + 1, samples.size() - 1);
        return samples[below] +
               (position - static_cast<double>(below)) * (samples[above] - samples[below]);
    };
    return {samples.front(), quantile(0.25), quantile(0.5), quantile(0.75), samples.back()};
}
