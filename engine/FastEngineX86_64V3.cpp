#include "engine/FastEngineKernel.h"

#include <immintrin.h>

namespace dravolin::engine::fast {
namespace {

// Eight AVX2 vectors of eight lanes make a word of 64 draws. The packs that narrow the compare
// results to bytes interleave 128-bit halves, so each vector's lanes hold the draws that land
// in draw order after them: in a group of four vectors, vector v holds draws 4v..4v+3 in its
// low half and 16+4v..16+4v+3 in its high half.
// The win bits of 32 draws held by four vectors, which then step 64 draws on.
inline std::uint32_t Bits32(__m256i& a, __m256i& b, __m256i& c, __m256i& d, __m256i multiplier, __m256i increment,
                            __m256i threshold) {
    const __m256i packed =
        _mm256_packs_epi16(_mm256_packs_epi32(_mm256_cmpgt_epi32(threshold, a), _mm256_cmpgt_epi32(threshold, b)),
                           _mm256_packs_epi32(_mm256_cmpgt_epi32(threshold, c), _mm256_cmpgt_epi32(threshold, d)));
    a = _mm256_add_epi32(_mm256_mullo_epi32(a, multiplier), increment);
    b = _mm256_add_epi32(_mm256_mullo_epi32(b, multiplier), increment);
    c = _mm256_add_epi32(_mm256_mullo_epi32(c, multiplier), increment);
    d = _mm256_add_epi32(_mm256_mullo_epi32(d, multiplier), increment);
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(packed));
}

class Avx2Generator {
public:
    Avx2Generator(std::uint32_t seed, std::int32_t threshold) : m_threshold(LaneThreshold(threshold)) {
        std::uint32_t first[64];
        FirstLaneValues(seed, first, 64);
        for (int group = 0; group < 2; ++group) {
            for (int v = 0; v < 4; ++v) {
                alignas(32) std::uint32_t lanes[8];
                for (int l = 0; l < 8; ++l) {
                    lanes[l] = first[32 * group + (l < 4 ? 4 * v + l : 16 + 4 * v + l - 4)];
                }
                m_lanes[4 * group + v] = _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes));
            }
        }
    }

    void Fill(std::uint64_t* words, std::uint32_t count) {
        constexpr Affine kStep = LaneSteps(64);
        const __m256i multiplier = _mm256_set1_epi32(AsSigned(kStep.a));
        const __m256i increment = _mm256_set1_epi32(AsSigned(kStep.c));
        const __m256i threshold = _mm256_set1_epi32(m_threshold);
        // Named, not an array: the compiler keeps all eight in registers then.
        __m256i s0 = m_lanes[0], s1 = m_lanes[1], s2 = m_lanes[2], s3 = m_lanes[3];
        __m256i s4 = m_lanes[4], s5 = m_lanes[5], s6 = m_lanes[6], s7 = m_lanes[7];
        for (std::uint32_t w = 0; w < count; ++w) {
            const std::uint32_t low = Bits32(s0, s1, s2, s3, multiplier, increment, threshold);
            const std::uint32_t high = Bits32(s4, s5, s6, s7, multiplier, increment, threshold);
            words[w] = low | static_cast<std::uint64_t>(high) << 32;
        }
        m_lanes[0] = s0, m_lanes[1] = s1, m_lanes[2] = s2, m_lanes[3] = s3;
        m_lanes[4] = s4, m_lanes[5] = s5, m_lanes[6] = s6, m_lanes[7] = s7;
    }

private:
    __m256i m_lanes[8];
    std::int32_t m_threshold;
};

}  // namespace

void RunX86_64V3(const RunInput& in) { Run<Avx2Generator>(in); }

}  // namespace dravolin::engine::fast
