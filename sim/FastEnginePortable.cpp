/*
 * Builds the fast engine's walk with win bits made in plain C++. The 64 lanes of 32-bit values are
 * stepped one at a time, and the result is exported as RunPortable.
 */
#include "sim/FastEngineKernel.h"

namespace dravolin::sim::fast {
namespace {

// 64 lanes in plain C++: lane l holds the draw l of the next word.
class PortableGenerator {
public:
    PortableGenerator(std::uint32_t seed, std::int32_t threshold)
        : m_threshold(LaneThreshold(threshold)) {
        FirstLaneValues(seed, m_lanes, 64);
    }

    void Fill(std::uint64_t* words, std::uint32_t count) {
        // Each lane jumps 64 draws per word, so lane l of word w holds draw 64w + l + 1 after the
        // seed, keeping bits in draw order.
        constexpr Affine kStep = LaneSteps(64);
        for (std::uint32_t w = 0; w < count; ++w) {
            std::uint64_t bits = 0;
            for (int l = 0; l < 64; ++l) {
                // The signed compare stands for draw < threshold, via the lane value's flipped top
                // bit.
                bits |= static_cast<std::uint64_t>(AsSigned(m_lanes[l]) < m_threshold) << l;
                m_lanes[l] = kStep(m_lanes[l]);
            }
            words[w] = bits;
        }
    }

private:
    std::uint32_t m_lanes[64];
    std::int32_t m_threshold;
};

}  // namespace

RunTally RunPortable(const RunInput& in) { return Run<PortableGenerator>(in); }

}  // namespace dravolin::sim::fast
