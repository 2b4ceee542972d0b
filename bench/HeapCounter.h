#pragma once

#include <cstdint>

// Heap use of this benchmark process, so a benchmark can report the most its work held at once.
std::int64_t HeapNow();

// Watches the heap from its construction: Peak() is the most held above what was held then.
class HeapWatch {
public:
    HeapWatch();
    std::int64_t Peak() const;

private:
    std::int64_t m_before;
};
