#include "exact/Fft.h"

#include "exact/FixedMath.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace dravolin::exact {
namespace {

// Roots for transforms up to this length come from one table; longer ones multiply two roots.
constexpr std::size_t kTableLength = std::size_t{1} << 16;
// Sub-transforms up to this many complex values are done stage by stage in the cache.
constexpr std::size_t kLeaf = std::size_t{1} << 11;
// A sub-transform this long is long enough work to ask whether to stop after it.
constexpr std::size_t kPollLength = std::size_t{1} << 18;

std::size_t Reversed(std::size_t value, int bits) {
    std::size_t result = 0;
    for (int b = 0; b < bits; ++b, value >>= 1) result = (result << 1) | (value & 1);
    return result;
}

void Swap(double* z, std::size_t i, std::size_t j) {
    std::swap(z[2 * i], z[2 * j]);
    std::swap(z[2 * i + 1], z[2 * j + 1]);
}

// The complex values in bit-reversed order. An index's top and bottom five bits trade places
// reversed while its middle bits reverse among themselves, so values move between two tiles of 32
// rows of 32, both in the cache, rather than all over a long transform.
void BitReverse(double* z, std::size_t count) {
    constexpr int kEdge = 5;
    const int bits = std::countr_zero(count);
    if (bits < 2 * kEdge) {
        for (std::size_t i = 1, j = 0; i < count; ++i) {
            std::size_t bit = count >> 1;
            for (; (j & bit) != 0; bit >>= 1) j ^= bit;
            j ^= bit;
            if (i < j) Swap(z, i, j);
        }
        return;
    }
    const int middle = bits - 2 * kEdge;
    std::size_t edge[std::size_t{1} << kEdge];
    for (std::size_t e = 0; e < (std::size_t{1} << kEdge); ++e) edge[e] = Reversed(e, kEdge);
    for (std::size_t b = 0; b < (std::size_t{1} << middle); ++b) {
        const std::size_t rb = Reversed(b, middle);
        if (rb < b) continue;
        for (std::size_t a = 0; a < (std::size_t{1} << kEdge); ++a) {
            for (std::size_t c = 0; c < (std::size_t{1} << kEdge); ++c) {
                const std::size_t i = (a << (bits - kEdge)) | (b << kEdge) | c;
                const std::size_t j = (edge[c] << (bits - kEdge)) | (rb << kEdge) | edge[a];
                if (b != rb || i < j) Swap(z, i, j);
            }
        }
    }
}

// Two radix-2 stages at once, lengths L / 2 and L, over the four quarters of z: the same
// products and sums as one stage after the other, with half the passes over memory.
// w1 = e^(-+2 pi i 2j / L), w2 = e^(-+2 pi i j / L).
inline void Butterfly4(double* z, std::size_t quarter, std::size_t j, double w1r, double w1i, double w2r, double w2i,
                       bool inverse) {
    double* x0 = z + 2 * j;
    double* x1 = x0 + 2 * quarter;
    double* x2 = x1 + 2 * quarter;
    double* x3 = x2 + 2 * quarter;
    const double br = x1[0] * w1r - x1[1] * w1i, bi = x1[0] * w1i + x1[1] * w1r;
    const double ar = x0[0] + br, ai = x0[1] + bi;
    const double er = x0[0] - br, ei = x0[1] - bi;
    const double dr = x3[0] * w1r - x3[1] * w1i, di = x3[0] * w1i + x3[1] * w1r;
    const double cr = x2[0] + dr, ci = x2[1] + di;
    const double fr = x2[0] - dr, fi = x2[1] - di;
    const double gr = cr * w2r - ci * w2i, gi = cr * w2i + ci * w2r;
    double hr = fr * w2r - fi * w2i, hi = fr * w2i + fi * w2r;
    // times -i going forward, +i going back: the root a quarter turn on
    if (inverse) {
        const double t = hr;
        hr = -hi;
        hi = t;
    } else {
        const double t = hr;
        hr = hi;
        hi = -t;
    }
    x0[0] = ar + gr;
    x0[1] = ai + gi;
    x2[0] = ar - gr;
    x2[1] = ai - gi;
    x1[0] = er + hr;
    x1[1] = ei + hi;
    x3[0] = er - hr;
    x3[1] = ei - hi;
}

inline void Butterfly2(double* z, std::size_t half, std::size_t j, double wr, double wi) {
    double* a = z + 2 * j;
    double* b = a + 2 * half;
    const double br = b[0] * wr - b[1] * wi, bi = b[0] * wi + b[1] * wr;
    const double ar = a[0], ai = a[1];
    a[0] = ar + br;
    a[1] = ai + bi;
    b[0] = ar - br;
    b[1] = ai - bi;
}

}  // namespace

RealFft::RealFft(std::size_t size) : m_size(size), m_table(std::min(size, kTableLength)) {
    m_roots.resize(m_table);
    for (std::size_t j = 0; j < m_table / 2; ++j) {
        const UnitRoot root = RootOfUnity(static_cast<std::int64_t>(j), static_cast<std::int64_t>(m_table));
        m_roots[2 * j] = root.re;
        m_roots[2 * j + 1] = root.im;
    }
    // The roots between the table's: e^(-2 pi i l / size) for l < size / m_table.
    const std::size_t fine = m_size / m_table;
    for (std::size_t l = 0; l < fine; ++l) {
        const UnitRoot root = RootOfUnity(static_cast<std::int64_t>(l), static_cast<std::int64_t>(m_size));
        m_fine.push_back(root.re);
        m_fine.push_back(root.im);
    }
}

// e^(-+2 pi i j / length) for j < length / 2, length a power of two up to m_size.
void RealFft::Root(std::size_t j, std::size_t length, bool inverse, double& re, double& im) const {
    if (length <= m_table) {
        const std::size_t at = j * (m_table / length);
        re = m_roots[2 * at];
        im = m_roots[2 * at + 1];
    } else {
        // Powers of two: shifts and masks.
        const int shift = std::countr_zero(length / m_table);
        const std::size_t high = j >> shift, low = (j & ((std::size_t{1} << shift) - 1)) * (m_size / length);
        const double ar = m_roots[2 * high], ai = m_roots[2 * high + 1];
        const double br = m_fine[2 * low], bi = m_fine[2 * low + 1];
        re = ar * br - ai * bi;
        im = ar * bi + ai * br;
    }
    if (inverse) im = -im;
}

void RealFft::RootOf(std::int64_t j, double& re, double& im) const {
    const auto size = static_cast<std::int64_t>(m_size);
    j %= size;
    if (j < 0) j += size;
    const bool far = j >= size / 2;  // e^(-i pi) e^(-2 pi i (j - size/2) / size)
    Root(static_cast<std::size_t>(far ? j - size / 2 : j), m_size, false, re, im);
    if (far) {
        re = -re;
        im = -im;
    }
}

void RealFft::Combine2(double* data, std::size_t length, bool inverse) const {
    const std::size_t half = length / 2;
    for (std::size_t j = 0; j < half; ++j) {
        double wr = 0.0, wi = 0.0;
        Root(j, length, inverse, wr, wi);
        Butterfly2(data, half, j, wr, wi);
    }
}

void RealFft::Combine4(double* data, std::size_t length, bool inverse) const {
    const std::size_t quarter = length / 4;
    if (length <= m_table) {
        const std::size_t stride = m_table / length;
        const double sign = inverse ? -1.0 : 1.0;
        for (std::size_t j = 0; j < quarter; ++j) {
            const double* w1 = m_roots.data() + 4 * j * stride;
            const double* w2 = m_roots.data() + 2 * j * stride;
            Butterfly4(data, quarter, j, w1[0], sign * w1[1], w2[0], sign * w2[1], inverse);
        }
        return;
    }
    // j = high x ratio + low: the root is a table root times a fine one; its square serves for w1.
    const std::size_t ratio = length / m_table, fineStride = m_size / length;
    for (std::size_t high = 0; high * ratio < quarter; ++high) {
        const double ar = m_roots[2 * high], ai = m_roots[2 * high + 1];
        for (std::size_t low = 0; low < ratio; ++low) {
            const double br = m_fine[2 * low * fineStride], bi = m_fine[2 * low * fineStride + 1];
            double w2r = ar * br - ai * bi, w2i = ar * bi + ai * br;
            if (inverse) w2i = -w2i;
            const double w1r = w2r * w2r - w2i * w2i, w1i = 2.0 * w2r * w2i;
            Butterfly4(data, quarter, high * ratio + low, w1r, w1i, w2r, w2i, inverse);
        }
    }
}

void RealFft::Complex(double* data, bool inverse, const std::function<void()>& poll) const {
    const std::size_t count = m_size / 2;
    BitReverse(data, count);
    // Depth first: each part is transformed while it still sits in the cache.
    const auto transform = [&](auto& self, double* z, std::size_t length) -> void {
        if (length <= kLeaf) {
            std::size_t stage = 2;
            if ((length & 0x5555555555555555ull) == 0) {  // an odd power of two: one radix-2 stage first
                for (std::size_t at = 0; at < length; at += 2) Combine2(z + 2 * at, 2, inverse);
                stage = 8;
            } else {
                stage = 4;
            }
            for (; stage <= length; stage *= 4) {
                for (std::size_t at = 0; at < length; at += stage) Combine4(z + 2 * at, stage, inverse);
            }
            return;
        }
        if (length >= 4 * kLeaf) {
            for (int q = 0; q < 4; ++q) self(self, z + q * (length / 2), length / 4);
            Combine4(z, length, inverse);
        } else {
            self(self, z, length / 2);
            self(self, z + length, length / 2);
            Combine2(z, length, inverse);
        }
        if (length >= kPollLength && poll) poll();
    };
    if (count == 1) return;
    transform(transform, data, count);
}

void RealFft::Forward(double* data, const std::function<void()>& poll) const {
    Complex(data, false, poll);
    const std::size_t half = m_size / 2;
    // The transform of the even and of the odd values, untangled from the complex one.
    const double r0 = data[0], i0 = data[1];
    data[0] = r0 + i0;
    data[1] = 0.0;
    data[2 * half] = r0 - i0;
    data[2 * half + 1] = 0.0;
    for (std::size_t k = 1; k <= half / 2; ++k) {
        const std::size_t m = half - k;
        const double zr = data[2 * k], zi = data[2 * k + 1];
        const double yr = data[2 * m], yi = -data[2 * m + 1];  // conj(Z_{half - k})
        const double er = 0.5 * (zr + yr), ei = 0.5 * (zi + yi);
        // O = (Z - Y) / 2i
        const double orr = 0.5 * (zi - yi), oi = -0.5 * (zr - yr);
        double wr = 0.0, wi = 0.0;
        Root(k, m_size, false, wr, wi);
        const double tr = wr * orr - wi * oi, ti = wr * oi + wi * orr;
        data[2 * k] = er + tr;
        data[2 * k + 1] = ei + ti;
        data[2 * m] = er - tr;
        data[2 * m + 1] = -(ei - ti);
    }
}

void RealFft::Inverse(double* data, const std::function<void()>& poll) const {
    const std::size_t half = m_size / 2;
    const double x0 = data[0], xh = data[2 * half];
    data[0] = x0 + xh;
    data[1] = x0 - xh;
    for (std::size_t k = 1; k <= half / 2; ++k) {
        const std::size_t m = half - k;
        const double xr = data[2 * k], xi = data[2 * k + 1];
        const double yr = data[2 * m], yi = -data[2 * m + 1];  // conj(X_{half - k})
        const double er = xr + yr, ei = xi + yi;
        double wr = 0.0, wi = 0.0;
        Root(k, m_size, true, wr, wi);
        const double dr = xr - yr, di = xi - yi;
        const double orr = dr * wr - di * wi, oi = dr * wi + di * wr;
        // Z_k = E + iO, Z_{half - k} = conj(E - iO)
        data[2 * k] = er - oi;
        data[2 * k + 1] = ei + orr;
        data[2 * m] = er + oi;
        data[2 * m + 1] = -(ei - orr);
    }
    Complex(data, true, poll);
}

}  // namespace dravolin::exact
