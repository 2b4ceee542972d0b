#include "sim/FastEngineKernel.h"

#include <immintrin.h>

namespace dravolin::sim::fast {
namespace {

// Four AVX-512 vectors of sixteen lanes make a word of 64 draws, lanes in draw order: each
// compare writes its sixteen bits straight into a mask.
class Avx512Generator {
public:
    Avx512Generator(std::uint32_t seed, std::int32_t threshold)
        : m_threshold(LaneThreshold(threshold)) {
        alignas(64) std::uint32_t first[64];
        FirstLaneValues(seed, first, 64);
        for (int v = 0; v < 4; ++v) m_lanes[v] = _mm512_load_si512(first + 16 * v);
    }

    void Fill(std::uint64_t* words, std::uint32_t count) {
        constexpr Affine kStep = LaneSteps(64);
        const __m512i multiplier = _mm512_set1_epi32(AsSigned(kStep.a));
        const __m512i increment = _mm512_set1_epi32(AsSigned(kStep.c));
        const __m512i threshold = _mm512_set1_epi32(m_threshold);
        __m512i lanes[4];
        for (int v = 0; v < 4; ++v) lanes[v] = m_lanes[v];
        for (std::uint32_t w = 0; w < count; ++w) {
            std::uint64_t bits = 0;
            #pragma GCC unroll 8
            for (int v = 0; v < 4; ++v) {
                bits |= static_cast<std::uint64_t>(_mm512_cmplt_epi32_mask(lanes[v], threshold)) << (16 * v);
                lanes[v] = _mm512_add_epi32(_mm512_mullo_epi32(lanes[v], multiplier), increment);
            }
            words[w] = bits;
        }
        for (int v = 0; v < 4; ++v) m_lanes[v] = lanes[v];
    }

private:
    __m512i m_lanes[4];
    std::int32_t m_threshold;
};

}  // namespace

RunTally RunX86_64V4(const RunInput& in) { return Run<Avx512Generator>(in); }

}  // namespace dravolin::sim::fast
