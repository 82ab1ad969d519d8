// SPDX-License-Identifier: MIT
#pragma once
// Deterministic random numbers for the demo data set.  The standard library's distributions
// differ between implementations, so the demo draws from its own: SplitMix64 for the bits, the
// polar method for normal deviates.  A stream is keyed by the seed and up to three numbers
// (run, compound, purpose), so adding a compound does not change the numbers of another.
#include <cmath>
#include <cstdint>

namespace sorvane::demo {

class DemoRandom {
  public:
    explicit DemoRandom(std::uint64_t seed, std::uint64_t a = 0, std::uint64_t b = 0,
                        std::uint64_t c = 0)
        : state_(Mix(Mix(Mix(seed ^ 0x5EEDULL) ^ a) ^ (b * 0x9E37ULL)) ^ (c * 0x85EBCA6BULL)) {}

    std::uint64_t Next() {
        state_ += 0x9E3779B97F4A7C15ULL;
        return Mix(state_);
    }
    // Uniform in [0, 1).
    double Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
    double Uniform(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
    // Uniform integer in [lo, hi].
    int Int(int lo, int hi) {
        return lo + static_cast<int>(Next() % static_cast<std::uint64_t>(hi - lo + 1));
    }
    bool Chance(double p) { return Uniform() < p; }
    // Standard normal deviate.
    double Normal() {
        if (hasSpare_) {
            hasSpare_ = false;
            return spare_;
        }
        double u = 0;
        double v = 0;
        double s = 0;
        do {
            u = Uniform() * 2.0 - 1.0;
            v = Uniform() * 2.0 - 1.0;
            s = u * u + v * v;
        } while (s >= 1.0 || s == 0.0);
        const double f = std::sqrt(-2.0 * std::log(s) / s);
        spare_ = v * f;
        hasSpare_ = true;
        return u * f;
    }
    double Normal(double mean, double sd) { return mean + sd * Normal(); }

  private:
    static std::uint64_t Mix(std::uint64_t z) {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    std::uint64_t state_;
    double spare_ = 0;
    bool hasSpare_ = false;
};

} // namespace sorvane::demo
