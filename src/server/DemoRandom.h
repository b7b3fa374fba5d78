#pragma once
// The demo plant's random source: xoshiro256** seeded through splitmix64.
// Written out here rather than taken from <random> so that a seed gives the
// same plant with every compiler and standard library.
#include <cstdint>

namespace est30::server {

class DemoRandom {
public:
    explicit DemoRandom(uint64_t seed)
    {
        for (uint64_t& s : s_) {
            seed += 0x9E3779B97F4A7C15ull;
            uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            s = z ^ (z >> 31);
        }
    }

    uint64_t next()
    {
        const uint64_t result = rotl(s_[1] * 5, 7) * 9;
        const uint64_t t = s_[1] << 17;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = rotl(s_[3], 45);
        return result;
    }

    // Uniform in [0, n); n > 0. The bias of the multiply-shift is far below
    // anything a demo plant could show.
    int64_t below(int64_t n) { return int64_t((unsigned __int128)(next()) * uint64_t(n) >> 64); }
    // Uniform in [lo, hi].
    int64_t between(int64_t lo, int64_t hi) { return lo + below(hi - lo + 1); }
    // True with the given chance in [0, 1].
    bool chance(double p) { return double(next() >> 11) * 0x1.0p-53 < p; }

private:
    static uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    uint64_t s_[4];
};

}  // namespace est30::server
