#include "engine/FastEngineKernel.h"

#include <emmintrin.h>

namespace dravolin::engine::fast {
namespace {

// SSE2 has no 32-bit lane multiply: each lane sits in the low half of a 64-bit lane, where
// PMULUDQ multiplies it; the high halves carry garbage that no step reads.
class Sse2Generator {
public:
    Sse2Generator(std::uint32_t seed, std::int32_t threshold) : m_threshold(LaneThreshold(threshold)) {
        std::uint32_t first[64];
        FirstLaneValues(seed, first, 64);
        // Vector i holds draws 2i and 2i + 1.
        for (int i = 0; i < 32; ++i) {
            m_lanes[i] = _mm_set_epi32(0, AsSigned(first[2 * i + 1]), 0, AsSigned(first[2 * i]));
        }
    }

    void Fill(std::uint64_t* words, std::uint32_t count) {
        constexpr Affine kStep = LaneSteps(64);
        const __m128i multiplier = _mm_set1_epi32(AsSigned(kStep.a));
        const __m128i increment = _mm_set1_epi32(AsSigned(kStep.c));
        const __m128i threshold = _mm_set1_epi32(m_threshold);
        for (std::uint32_t w = 0; w < count; ++w) {
            std::uint64_t bits = 0;
#pragma GCC unroll 8
            for (int group = 0; group < 4; ++group) {
                __m128i wins[4];
#pragma GCC unroll 8
                for (int q = 0; q < 4; ++q) {
                    __m128i& a = m_lanes[8 * group + 2 * q];
                    __m128i& b = m_lanes[8 * group + 2 * q + 1];
                    const __m128i lanes = _mm_castps_si128(
                        _mm_shuffle_ps(_mm_castsi128_ps(a), _mm_castsi128_ps(b), _MM_SHUFFLE(2, 0, 2, 0)));
                    wins[q] = _mm_cmplt_epi32(lanes, threshold);
                    a = _mm_add_epi32(_mm_mul_epu32(a, multiplier), increment);
                    b = _mm_add_epi32(_mm_mul_epu32(b, multiplier), increment);
                }
                const __m128i packed =
                    _mm_packs_epi16(_mm_packs_epi32(wins[0], wins[1]), _mm_packs_epi32(wins[2], wins[3]));
                bits |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(packed)))
                        << (16 * group);
            }
            words[w] = bits;
        }
    }

private:
    __m128i m_lanes[32];
    std::int32_t m_threshold;
};

}  // namespace

void RunX86_64(const RunInput& in) { Run<Sse2Generator>(in); }

}  // namespace dravolin::engine::fast
