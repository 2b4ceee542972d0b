#include "exact/FixedMath.h"

#include <cmath>
#include <limits>
#include <utility>

namespace dravolin::exact {
namespace {

// ln 2 in two parts: k x kLn2High is exact for the k an exponent can have.
constexpr double kLn2High = 0x1.62e42fefa3800p-1;
constexpr double kLn2Low = 0x1.ef35793c76730p-45;
constexpr double kTwoPi = 6.283185307179586476925286766559;
constexpr double kHalfRootTwo = 0.70710678118654752440;

// sin and cos of |x| <= pi / 4 from their Taylor series, the terms beyond x^19 below an ulp.
double SinSmall(double x) {
    const double x2 = x * x;
    const double inverse[] = {-1.0 / 342.0, -1.0 / 272.0, -1.0 / 210.0, -1.0 / 156.0, -1.0 / 110.0,
                              -1.0 / 72.0,  -1.0 / 42.0,  -1.0 / 20.0,  -1.0 / 6.0};
    // x (1 - x^2/6 (1 - x^2/20 (1 - ...))), nested from the inside.
    double sum = 1.0;
    for (double factor : inverse) sum = 1.0 + factor * x2 * sum;
    return x * sum;
}

double CosSmall(double x) {
    const double x2 = x * x;
    const double inverse[] = {-1.0 / 380.0, -1.0 / 306.0, -1.0 / 240.0, -1.0 / 182.0, -1.0 / 132.0,
                              -1.0 / 90.0,  -1.0 / 56.0,  -1.0 / 30.0,  -1.0 / 12.0,  -1.0 / 2.0};
    double sum = 1.0;
    for (double factor : inverse) sum = 1.0 + factor * x2 * sum;
    return sum;
}

// Error-free transforms: s + e is exactly a + b, p + e exactly a x b (Dekker's product, from a
// split of each factor in halves of 26 bits, with no fused multiply-add).
void TwoSum(double a, double b, double& s, double& e) {
    s = a + b;
    const double bPart = s - a;
    e = (a - (s - bPart)) + (b - bPart);
}

void FastTwoSum(double a, double b, double& s, double& e) {
    s = a + b;
    e = b - (s - a);
}

void Split(double a, double& high, double& low) {
    const double c = 134217729.0 * a;  // 2^27 + 1
    high = c - (c - a);
    low = a - high;
}

void TwoProduct(double a, double b, double& p, double& e) {
    p = a * b;
    double ah = 0.0, al = 0.0, bh = 0.0, bl = 0.0;
    Split(a, ah, al);
    Split(b, bh, bl);
    e = ((ah * bh - p) + ah * bl + al * bh) + al * bl;
}

TwiceDouble Normal(double hi, double lo) {
    TwiceDouble r;
    FastTwoSum(hi, lo, r.hi, r.lo);
    return r;
}

// 2 pi to 32 digits.
constexpr TwiceDouble kTwoPiTwice{6.283185307179586232, 2.4492935982947064e-16};

// sin and cos of |x| <= pi / 4 to 32 digits: the Taylor series to x^33, nested.
TwiceDouble SinTwice(TwiceDouble x) {
    const TwiceDouble x2 = x * x;
    TwiceDouble sum{1.0, 0.0};
    for (int k = 16; k >= 1; --k) {
        const double divisor = static_cast<double>((2 * k) * (2 * k + 1));
        TwiceDouble term = x2 * sum;
        // term / divisor, to 32 digits: a quotient and one correction.
        const double q = term.hi / divisor;
        double p = 0.0, e = 0.0;
        TwoProduct(q, divisor, p, e);
        const double r = ((term.hi - p) - e + term.lo) / divisor;
        sum = TwiceDouble{1.0, 0.0} - Normal(q, r);
    }
    return x * sum;
}

TwiceDouble CosTwice(TwiceDouble x) {
    const TwiceDouble x2 = x * x;
    TwiceDouble sum{1.0, 0.0};
    for (int k = 17; k >= 1; --k) {
        const double divisor = static_cast<double>((2 * k - 1) * (2 * k));
        TwiceDouble term = x2 * sum;
        const double q = term.hi / divisor;
        double p = 0.0, e = 0.0;
        TwoProduct(q, divisor, p, e);
        const double r = ((term.hi - p) - e + term.lo) / divisor;
        sum = TwiceDouble{1.0, 0.0} - Normal(q, r);
    }
    return sum;
}

}  // namespace

TwiceDouble operator+(TwiceDouble a, TwiceDouble b) {
    double s = 0.0, e = 0.0;
    TwoSum(a.hi, b.hi, s, e);
    return Normal(s, e + a.lo + b.lo);
}

TwiceDouble operator-(TwiceDouble a, TwiceDouble b) { return a + TwiceDouble{-b.hi, -b.lo}; }

TwiceDouble operator*(TwiceDouble a, TwiceDouble b) {
    double p = 0.0, e = 0.0;
    TwoProduct(a.hi, b.hi, p, e);
    return Normal(p, e + (a.hi * b.lo + a.lo * b.hi));
}

TwiceRoot RootOfUnityTwice(std::int64_t j, std::int64_t n) {
    j %= n;
    if (j < 0) j += n;
    // The same octants as RootOfUnity; the angle within one is offset / (8n) of a turn, exact
    // for n a power of two.
    const std::int64_t eighth = 8 * j;
    const auto octant = static_cast<int>(eighth / n);
    std::int64_t offset = eighth - octant * n;
    const bool mirror = (octant & 1) != 0;
    if (mirror) offset = n - offset;
    const double turn = static_cast<double>(offset) / (8.0 * static_cast<double>(n));
    const TwiceDouble angle = kTwoPiTwice * TwiceDouble{turn, 0.0};
    TwiceDouble c = CosTwice(angle), s = SinTwice(angle);
    if (mirror) std::swap(c, s);
    const TwiceDouble minusC{-c.hi, -c.lo}, minusS{-s.hi, -s.lo};
    TwiceDouble cosine, sine;
    switch (octant / 2) {
    case 0: cosine = c, sine = s; break;
    case 1: cosine = minusS, sine = c; break;
    case 2: cosine = minusC, sine = minusS; break;
    default: cosine = s, sine = minusC; break;
    }
    return {cosine, TwiceDouble{-sine.hi, -sine.lo}};
}

double FixedExp(double x) {
    if (x != x) return x;
    if (x < -746.0) return 0.0;
    if (x > 710.0) return std::numeric_limits<double>::infinity();
    // x = k ln 2 + r, |r| <= ln 2 / 2; e^r from its Taylor series to r^20.
    const double k = std::nearbyint(x / (kLn2High + kLn2Low));
    const double r = (x - k * kLn2High) - k * kLn2Low;
    double sum = 1.0;
    for (int n = 20; n >= 1; --n) sum = 1.0 + r * sum / n;
    return std::ldexp(sum, static_cast<int>(k));
}

double FixedLog(double x) {
    if (!(x > 0.0))
        return x == 0.0 ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::quiet_NaN();
    if (x == std::numeric_limits<double>::infinity()) return x;
    int exponent = 0;
    double m = std::frexp(x, &exponent);  // m in [0.5, 1)
    if (m < 0.70710678118654752440) {
        m *= 2.0;
        --exponent;
    }
    // log m = 2 atanh(s), s = (m - 1) / (m + 1), |s| < 0.172: the series to s^25.
    const double s = (m - 1.0) / (m + 1.0);
    const double s2 = s * s;
    double sum = 0.0;
    for (int n = 25; n >= 3; n -= 2) sum = (1.0 / n + sum) * s2;
    const double logM = 2.0 * s + 2.0 * s * sum;
    return (exponent * kLn2High + logM) + exponent * kLn2Low;
}

UnitRoot RootOfUnity(std::int64_t j, std::int64_t n) {
    j %= n;
    if (j < 0) j += n;
    // Octants of the circle by integer arithmetic, so the angle left is at most pi / 4 and each
    // root is computed from the same small angle as its mirror images.
    const std::int64_t eighth = 8 * j;
    const auto octant = static_cast<int>(eighth / n);
    std::int64_t offset = eighth - octant * n;  // 8j - octant n, in [0, n)
    // Angle within the octant: offset / (8n) of a turn, mirrored in odd octants.
    const bool mirror = (octant & 1) != 0;
    if (mirror) offset = n - offset;
    const double angle = kTwoPi * (static_cast<double>(offset) / (8.0 * static_cast<double>(n)));
    double c = CosSmall(angle), s = SinSmall(angle);
    // Halfway through a quarter turn cos and sin are one value, so the roots mirror exactly.
    if (offset == n) s = c = kHalfRootTwo;
    if (mirror) {
        const double t = c;
        c = s;
        s = t;
    }
    // (c, s) is (cos, sin) of the angle from the octant's start; rotate by quarter turns.
    double cosine = 0.0, sine = 0.0;
    switch (octant / 2) {
    case 0: cosine = c, sine = s; break;
    case 1: cosine = -s, sine = c; break;
    case 2: cosine = -c, sine = -s; break;
    default: cosine = s, sine = -c; break;
    }
    return {cosine, -sine};
}

}  // namespace dravolin::exact
