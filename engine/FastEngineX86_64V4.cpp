#include "engine/FastEngineKernel.h"

#include <immintrin.h>

namespace dravolin::engine::fast {
namespace {

// Four AVX-512 vectors of sixteen lanes make a word of 64 draws, lanes in draw order: each
// compare writes its sixteen bits straight into a mask.
class Avx512Generator {
public:
    Avx512Generator(std::uint32_t seed, std::int32_t threshold) : m_threshold(LaneThreshold(threshold)) {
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
            __mmask16 wins[4];
#pragma GCC unroll 4
            for (int v = 0; v < 4; ++v) {
                wins[v] = _mm512_cmplt_epi32_mask(lanes[v], threshold);
                lanes[v] = _mm512_add_epi32(_mm512_mullo_epi32(lanes[v], multiplier), increment);
            }
            // Joined in the mask registers: one move out per word.
            words[w] =
                _cvtmask64_u64(_mm512_kunpackd(_mm512_kunpackw(wins[3], wins[2]), _mm512_kunpackw(wins[1], wins[0])));
        }
        for (int v = 0; v < 4; ++v) m_lanes[v] = lanes[v];
    }

private:
    __m512i m_lanes[4];
    std::int32_t m_threshold;
};

}  // namespace

void RunX86_64V4(const RunInput& in) { Run<Avx512Generator>(in); }

}  // namespace dravolin::engine::fast
