#pragma once

// A fast Fourier transform of real data, written for the block walk. Its twiddles come from
// RootOfUnity, so every machine computes the same ones, and its butterflies are plain products
// and sums, so the transforms are the same bit for bit everywhere. kissfft computes its twiddles
// in its constructor with std::exp, which we cannot replace, and handles any length at a cost in
// speed we do not need: the walk picks its lengths, all powers of two.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace dravolin::exact {

class RealFft {
public:
    // `size`: a power of two, at least 4.
    explicit RealFft(std::size_t size);

    std::size_t Size() const { return m_size; }

    // `data` holds Size() + 2 doubles. In: Size() real values. Out: the spectrum's Size() / 2 + 1
    // values X_k = sum over j of x_j e^(-2 pi i jk / Size()), real and imaginary parts side by side.
    // `poll` (may be empty) runs now and then during a long transform, and may throw to stop it.
    void Forward(double* data, const std::function<void()>& poll = {}) const;

    // The inverse of Forward, times Size().
    void Inverse(double* data, const std::function<void()>& poll = {}) const;

    // e^(-2 pi i j / Size()) for any j, from the transform's own tables.
    void RootOf(std::int64_t j, double& re, double& im) const;

private:
    void Complex(double* data, bool inverse, const std::function<void()>& poll) const;
    void Combine2(double* data, std::size_t length, bool inverse) const;
    void Combine4(double* data, std::size_t length, bool inverse) const;
    void Root(std::size_t j, std::size_t length, bool inverse, double& re, double& im) const;

    std::size_t m_size;           // real values
    std::size_t m_table;          // the roots below hold the m_table-th roots of unity
    std::vector<double> m_roots;  // e^(-2 pi i j / m_table), j < m_table / 2, side by side
    std::vector<double> m_fine;   // e^(-2 pi i l / m_size), l < m_size / m_table
};

}  // namespace dravolin::exact
