#pragma once
// The tail probabilities and the p-value adjustment that the fairness tests need, as
// small pure functions, each with the definition it follows.

#include <cstdint>
#include <vector>

namespace qxc::fairness {

// Q(a, x) = Γ(a, x) / Γ(a), the regularized upper incomplete gamma function, for
// a > 0 and x ≥ 0: by its power series below x = a + 1 and by its continued fraction
// (modified Lentz) above, each to double precision. 1 for x ≤ 0.
double regularizedUpperGamma(double a, double x);

// P(χ² ≥ x) for a chi-square variable with df degrees of freedom: Q(df / 2, x / 2).
double chiSquareUpperTail(double x, double df);

// P(Z ≥ z) for a standard normal Z, and the two-sided P(|Z| ≥ |z|).
double normalUpperTail(double z);
double normalTwoSided(double z);

// P(X = k) for X ~ Binomial(n, p), computed through logarithms so that n of several
// thousand neither overflows nor underflows before the end.
double binomialProbability(int n, double p, int k);

// The exact two-sided p-value of k successes in Binomial(n, p): the sum of the
// probabilities of every count no more likely than k (with a relative tolerance of
// 1e-7, so that counts as likely as k by symmetry are not lost to rounding).
double binomialTwoSided(int n, double p, int k);

// Holm's step-down adjustment: with the p-values sorted p(1) ≤ … ≤ p(n), the adjusted
// p(i) is max over j ≤ i of min(1, (n − j + 1) p(j)). Returned in the order given.
std::vector<double> holmAdjusted(const std::vector<double>& p);

// A fast seeded generator (xoshiro256**, seeded through SplitMix64), the same stream
// for the same seed on every machine.
class Generator {
public:
    explicit Generator(std::uint64_t seed);
    std::uint64_t next();
    // A value 0..n−1 (n ≤ 2^32), by the multiply-shift of a 64-bit draw: its bias is below 2^−32.
    int below(int n) { return static_cast<int>((next() >> 32) * static_cast<std::uint64_t>(n) >> 32); }

private:
    std::uint64_t m_state[4];
};

} // namespace qxc::fairness
