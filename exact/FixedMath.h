#pragma once

// Elementary functions from additions, multiplications and divisions alone, so they give the same
// doubles on every machine: the C library's exp, log, sin and cos may take another path on a CPU
// with fused multiply-add, and a planning step or a twiddle that differs by one ulp would change
// an exact answer's last bits.

#include <cstdint>

namespace dravolin::exact {

// e^x, within a few ulps; 0 below about -745, infinity above about 709.
double FixedExp(double x);

// The natural logarithm of x > 0, within a few ulps.
double FixedLog(double x);

// cos and -sin of 2 pi j / n, the roots of unity a forward Fourier transform of length n
// multiplies by; within an ulp or two. Precondition: n > 0.
struct UnitRoot {
    double re;
    double im;
};
UnitRoot RootOfUnity(std::int64_t j, std::int64_t n);

// A number carried as an unevaluated sum hi + lo, |lo| at most half an ulp of hi: about 32
// digits.
struct TwiceDouble {
    double hi = 0.0;
    double lo = 0.0;
};

TwiceDouble operator+(TwiceDouble a, TwiceDouble b);
TwiceDouble operator-(TwiceDouble a, TwiceDouble b);
TwiceDouble operator*(TwiceDouble a, TwiceDouble b);

// The root of unity of RootOfUnity to about 32 digits. Precondition: n a power of two.
struct TwiceRoot {
    TwiceDouble re;
    TwiceDouble im;
};
TwiceRoot RootOfUnityTwice(std::int64_t j, std::int64_t n);

}  // namespace dravolin::exact
