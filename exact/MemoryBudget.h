#pragma once

// The memory an exact answer may hold. Its walks charge their largest buffers to the thread that
// works the answer out, and a charge that would pass the thread's limit throws ExactTooLarge
// before anything is allocated. Each answer runs on one thread, so the counts need no lock.

#include "exact/ExactProgress.h"

#include <cstdint>
#include <string>

namespace dravolin::exact {

// "1 GiB", "300 MiB": a limit as the refusals name it.
std::string MemoryText(std::uint64_t bytes);

// The limit of answers worked out on this thread while it lives; the one before, after.
class MemoryLimitScope {
public:
    explicit MemoryLimitScope(std::uint64_t limit);
    ~MemoryLimitScope();
    MemoryLimitScope(const MemoryLimitScope&) = delete;
    MemoryLimitScope& operator=(const MemoryLimitScope&) = delete;

private:
    std::uint64_t m_before;
};

// What this thread's answer may still take.
std::uint64_t MemoryRoom();

// Bytes held by one buffer, charged to this thread's answer for the charge's life.
class MemoryCharge {
public:
    MemoryCharge() = default;
    explicit MemoryCharge(std::uint64_t bytes) { Set(bytes); }
    MemoryCharge(const MemoryCharge& other) { Set(other.m_bytes); }
    MemoryCharge(MemoryCharge&& other) noexcept;
    MemoryCharge& operator=(const MemoryCharge& other);
    MemoryCharge& operator=(MemoryCharge&& other) noexcept;
    ~MemoryCharge();

    // The buffer now holds `bytes`; throws ExactTooLarge, leaving the charge as it was, when
    // that would pass the limit.
    void Set(std::uint64_t bytes);

private:
    std::uint64_t m_bytes = 0;
};

}  // namespace dravolin::exact
