#include "engine/FastEngineKernel.h"

#include <bit>
#include <cstring>

namespace dravolin::engine::fast {
namespace {

// 64 lanes in plain C++: lane l holds the draw l of the next word.
class PortableGenerator {
public:
    PortableGenerator(std::uint32_t seed, std::int32_t threshold) : m_threshold(LaneThreshold(threshold)) {
        FirstLaneValues(seed, m_lanes, 64);
    }

    void Fill(std::uint64_t* words, std::uint32_t count) {
        constexpr Affine kStep = LaneSteps(64);
        for (std::uint32_t w = 0; w < count; ++w) {
            // One byte per draw first: a loop compilers can vectorize.
            std::uint8_t wins[64];
            for (int l = 0; l < 64; ++l) {
                wins[l] = AsSigned(m_lanes[l]) < m_threshold ? 1 : 0;
                m_lanes[l] = kStep(m_lanes[l]);
            }
            std::uint64_t bits = 0;
            for (int b = 0; b < 8; ++b) {
                std::uint64_t bytes;
                std::memcpy(&bytes, wins + 8 * b, 8);
                if constexpr (std::endian::native == std::endian::big) bytes = __builtin_bswap64(bytes);
                // Gathers bit 0 of byte i into bit 56 + i.
                bits |= ((bytes * 0x0102040810204080ull) >> 56) << (8 * b);
            }
            words[w] = bits;
        }
    }

private:
    std::uint32_t m_lanes[64];
    std::int32_t m_threshold;
};

}  // namespace

void RunPortable(const RunInput& in) { Run<PortableGenerator>(in); }

}  // namespace dravolin::engine::fast
