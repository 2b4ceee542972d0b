#pragma once

namespace dravolin::sim {

// Whether this CPU runs the instructions of x86-64-v3 (AVX2) and x86-64-v4 (AVX-512), for
// which the engine and the exact model have builds of their own. False off x86-64.
bool HasX86_64V3();
bool HasX86_64V4();

}  // namespace dravolin::sim
