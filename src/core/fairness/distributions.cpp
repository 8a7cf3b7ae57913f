/*
 * Turns test statistics into probabilities and corrects lists of p-values for multiple testing. A
 * chi-square tail passes through regularizedUpperGamma, which picks the series or the fraction by
 * where x lies. Only Generator carries state, so its output depends on how many draws came before.
 */
#include "core/fairness/distributions.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace qxc::fairness {

namespace {

constexpr double kEpsilon = 1e-16;
constexpr int kMostTerms = 100000;

// P(a, x) by the series e^−x x^a / Γ(a + 1) · Σ x^n / ((a + 1)…(a + n)).
double lowerBySeries(double a, double x) {
    // Called with x < a + 1, so the factors x / (a + n) are all below 1 and the terms shrink from
    // the start.
    double term = 1.0 / a, sum = term;
    for (int n = 1; n < kMostTerms; ++n) {
        term *= x / (a + n);
        sum += term;
        if (std::fabs(term) < std::fabs(sum) * kEpsilon)
            break;
    }
    return sum * std::exp(-x + a * std::log(x) - std::lgamma(a));
}

// Q(a, x) by the continued fraction e^−x x^a / Γ(a) · 1/(x + 1 − a − 1·(1 − a)/(x + 3 − a − …)).
double upperByFraction(double a, double x) {
    constexpr double tiny = std::numeric_limits<double>::min() / kEpsilon;
    double b = x + 1.0 - a, c = 1.0 / tiny, d = 1.0 / b, h = d;
    for (int i = 1; i < kMostTerms; ++i) {
        const double an = -i * (i - a);
        b += 2.0;
        d = an * d + b;
        // Lentz's method divides by c and inverts d, so a value near zero is replaced by tiny to
        // keep both finite.
        if (std::fabs(d) < tiny)
            d = tiny;
        c = b + an / c;
        if (std::fabs(c) < tiny)
            c = tiny;
        d = 1.0 / d;
        const double step = d * c;
        h *= step;
        if (std::fabs(step - 1.0) < kEpsilon)
            break;
    }
    return std::exp(-x + a * std::log(x) - std::lgamma(a)) * h;
}

} // namespace

double regularizedUpperGamma(double a, double x) {
    if (!(x > 0))
        return 1.0;
    if (x < a + 1.0)
        return std::clamp(1.0 - lowerBySeries(a, x), 0.0, 1.0);
    return std::clamp(upperByFraction(a, x), 0.0, 1.0);
}

double chiSquareUpperTail(double x, double df) { return regularizedUpperGamma(df / 2.0, x / 2.0); }

double normalUpperTail(double z) { return 0.5 * std::erfc(z / std::sqrt(2.0)); }

double normalTwoSided(double z) { return std::min(1.0, std::erfc(std::fabs(z) / std::sqrt(2.0))); }

double binomialProbability(int n, double p, int k) {
    if (k < 0 || k > n)
        return 0.0;
    // The ends are settled first: at p = 0, k = 0 the formula below would compute 0 · log 0, which
    // is NaN.
    if (p <= 0.0)
        return k == 0 ? 1.0 : 0.0;
    if (p >= 1.0)
        return k == n ? 1.0 : 0.0;
    const double logChoose = std::lgamma(n + 1.0) - std::lgamma(k + 1.0) - std::lgamma(n - k + 1.0);
    return std::exp(logChoose + k * std::log(p) + (n - k) * std::log1p(-p));
}

double binomialTwoSided(int n, double p, int k) {
    const double observed = binomialProbability(n, p, k);
    // For n = 4, p = 0.5, k = 1 the counts 0, 1, 3 and 4 qualify: (1 + 4 + 4 + 1) / 16 = 0.625.
    const double bound = observed * (1.0 + 1e-7);
    double sum = 0.0;
    for (int i = 0; i <= n; ++i)
        if (const double pi = binomialProbability(n, p, i); pi <= bound)
            sum += pi;
    return std::min(1.0, sum);
}

std::vector<double> holmAdjusted(const std::vector<double>& p) {
    const std::size_t n = p.size();
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&p](std::size_t a, std::size_t b) { return p[a] < p[b]; });
    std::vector<double> adjusted(n);
    double running = 0.0;
    for (std::size_t rank = 0; rank < n; ++rank) {
        const double scaled = std::min(1.0, static_cast<double>(n - rank) * p[order[rank]]);
        // The running maximum keeps the order of the raw values: {0.04, 0.01, 0.03} scales in rank
        // order to 0.03, 0.06, 0.04 and returns {0.06, 0.03, 0.06}.
        running = std::max(running, scaled);
        adjusted[order[rank]] = running;
    }
    return adjusted;
}

namespace {
std::uint64_t splitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
} // namespace

Generator::Generator(std::uint64_t seed) {
    // splitMix advances the local seed, so the four words come from four different inputs. Its
    // mixing is one-to-one, so they cannot all be zero, a state next() would never leave.
    for (auto& word : m_state)
        word = splitMix(seed);
}

std::uint64_t Generator::next() {
    const std::uint64_t result = rotl(m_state[1] * 5, 7) * 9;
    // Taken before m_state[1] changes; the XORs below also build on each other in this order.
    const std::uint64_t t = m_state[1] << 17;
    m_state[2] ^= m_state[0];
    m_state[3] ^= m_state[1];
    m_state[1] ^= m_state[2];
    m_state[0] ^= m_state[3];
    m_state[2] ^= t;
    m_state[3] = rotl(m_state[3], 45);
    return result;
}

} // namespace qxc::fairness
