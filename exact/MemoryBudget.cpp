#include "exact/MemoryBudget.h"

#include "exact/ExactProgress.h"

#include <utility>

namespace dravolin::exact {
namespace {

thread_local std::uint64_t t_limit = kDefaultExactMemory;
// Signed: a buffer handed to another thread is given back there, and the count may dip below 0.
thread_local std::int64_t t_held = 0;

std::uint64_t Held() { return t_held > 0 ? static_cast<std::uint64_t>(t_held) : 0; }

}  // namespace

std::string MemoryText(std::uint64_t bytes) {
    constexpr std::uint64_t kMiB = std::uint64_t{1} << 20, kGiB = std::uint64_t{1} << 30;
    // Whole GiB as such; past 10 GiB a MiB count is too long to read, and rounding up keeps it a floor.
    if (bytes >= kGiB && (bytes % kGiB == 0 || bytes >= 10 * kGiB)) {
        return std::to_string(bytes / kGiB + (bytes % kGiB != 0)) + " GiB";
    }
    return std::to_string((bytes + kMiB - 1) / kMiB) + " MiB";
}

MemoryLimitScope::MemoryLimitScope(std::uint64_t limit) : m_before(t_limit) { t_limit = limit; }

MemoryLimitScope::~MemoryLimitScope() { t_limit = m_before; }

std::uint64_t MemoryRoom() { return t_limit > Held() ? t_limit - Held() : 0; }

MemoryCharge::MemoryCharge(MemoryCharge&& other) noexcept : m_bytes(std::exchange(other.m_bytes, 0)) {}

MemoryCharge& MemoryCharge::operator=(const MemoryCharge& other) {
    Set(other.m_bytes);
    return *this;
}

MemoryCharge& MemoryCharge::operator=(MemoryCharge&& other) noexcept {
    if (this != &other) {
        t_held -= static_cast<std::int64_t>(m_bytes);
        m_bytes = std::exchange(other.m_bytes, 0);
    }
    return *this;
}

MemoryCharge::~MemoryCharge() { t_held -= static_cast<std::int64_t>(m_bytes); }

void MemoryCharge::Set(std::uint64_t bytes) {
    const std::uint64_t others = Held() > m_bytes ? Held() - m_bytes : 0;
    if (bytes > t_limit || others > t_limit - bytes) {
        throw ExactTooLarge("its walk would hold more than the " + MemoryText(t_limit) +
                            " an exact answer may use; lower the wagering requirement, or play a game whose top "
                            "prize is nearer its other amounts");
    }
    t_held += static_cast<std::int64_t>(bytes) - static_cast<std::int64_t>(m_bytes);
    m_bytes = bytes;
}

}  // namespace dravolin::exact
