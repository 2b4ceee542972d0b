#pragma once

#include <cstdint>

namespace dravolin::sim {

// The draws repeat after this many: a draw reads bits 16..30 of the state, which only
// depend on the state modulo 2^31.
inline constexpr std::uint64_t kGeneratorPeriod = std::uint64_t{1} << 31;

// The 32-bit linear congruential generator of the Microsoft C run-time's rand(),
// written out so that a seed gives the same draws everywhere.
class SimRandom {
public:
    static constexpr std::uint32_t kMultiplier = 214013u;
    static constexpr std::uint32_t kIncrement = 2531011u;

    void Seed(std::uint32_t value) { m_state = value; }

    // Advances the state and returns bits 16..30 of it: 0..32767.
    std::int32_t Draw() {
        m_state = m_state * kMultiplier + kIncrement;
        return static_cast<std::int32_t>((m_state >> 16) & 0x7FFFu);
    }

    std::uint32_t State() const { return m_state; }

private:
    std::uint32_t m_state = 0;
};

}  // namespace dravolin::sim
