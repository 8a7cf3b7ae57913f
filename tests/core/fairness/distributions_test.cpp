// The tail functions against closed forms and published quantiles, the binomial test
// and Holm's method against their definitions computed another way.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "core/fairness/distributions.h"

namespace qxc::fairness {
namespace {

// Q(n, x) for a whole n is the Poisson sum e^−x Σ_{k<n} x^k / k!, summed by logarithms.
double poissonUpper(int n, double x) {
    double sum = 0;
    for (int k = 0; k < n; ++k)
        sum += std::exp(-x + k * std::log(x) - std::lgamma(k + 1.0));
    return sum;
}

TEST(UpperGamma, EqualsTheClosedFormsForWholeAndHalfOrders) {
    for (int n : {1, 2, 5, 9, 30, 112})
        for (double x : {0.1, 0.5, 1.0, 3.0, 10.0, 50.0, 100.0, 150.0, 300.0}) {
            const double expected = poissonUpper(n, x);
            EXPECT_NEAR(regularizedUpperGamma(n, x), expected, 1e-12 + 1e-9 * expected) << "n=" << n << " x=" << x;
        }
    // Q(1/2, x) = erfc(√x): the chi-square of one degree of freedom.
    for (double x : {0.01, 0.3, 1.0, 2.5, 8.0, 20.0})
        EXPECT_NEAR(regularizedUpperGamma(0.5, x), std::erfc(std::sqrt(x)), 1e-13 + 1e-9 * std::erfc(std::sqrt(x)))
            << x;
    EXPECT_EQ(regularizedUpperGamma(3.0, 0.0), 1.0);
}

TEST(ChiSquareTail, GivesThePublishedQuantiles) {
    struct Case {
        double df, x, p;
    };
    const Case cases[] = {
        {1, 3.841459, 0.05},   {1, 6.634897, 0.01},   {9, 16.918978, 0.05},   {9, 21.665994, 0.01},
        {14, 23.684791, 0.05}, {14, 29.141238, 0.01}, {99, 123.225221, 0.05}, {2, 2 * std::log(1000.0), 0.001},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(chiSquareUpperTail(c.x, c.df), c.p, 2e-7) << "df=" << c.df << " x=" << c.x;
}

TEST(NormalTail, GivesThePublishedValues) {
    EXPECT_NEAR(normalUpperTail(0.0), 0.5, 1e-15);
    EXPECT_NEAR(normalUpperTail(3.0), 0.0013498980316301, 1e-15);
    EXPECT_NEAR(normalTwoSided(1.959963985), 0.05, 1e-9);
    EXPECT_NEAR(normalTwoSided(-2.575829304), 0.01, 1e-9);
}

// Binomial probabilities by Pascal's triangle, with no logarithms.
std::vector<double> pascalBinomial(int n, double p) {
    std::vector<double> row{1.0};
    for (int i = 0; i < n; ++i) {
        std::vector<double> next(row.size() + 1, 0.0);
        for (std::size_t k = 0; k < row.size(); ++k) {
            next[k] += row[k] * (1 - p);
            next[k + 1] += row[k] * p;
        }
        row = next;
    }
    return row;
}

TEST(BinomialTwoSided, SumsEveryCountNoMoreLikelyThanTheObserved) {
    for (int n : {1, 7, 30, 80})
        for (double p : {0.5, 0.1, 1.0 / 15}) {
            const std::vector<double> pmf = pascalBinomial(n, p);
            for (int k = 0; k <= n; ++k) {
                EXPECT_NEAR(binomialProbability(n, p, k), pmf[static_cast<std::size_t>(k)], 1e-12);
                double expected = 0;
                for (double q : pmf)
                    if (q <= pmf[static_cast<std::size_t>(k)] * (1 + 1e-7))
                        expected += q;
                EXPECT_NEAR(binomialTwoSided(n, p, k), std::min(1.0, expected), 1e-10)
                    << "n=" << n << " p=" << p << " k=" << k;
            }
        }
    // By hand: 2 heads of 10 fair tosses, both tails together: 2 (1 + 10 + 45) / 1024.
    EXPECT_NEAR(binomialTwoSided(10, 0.5, 2), 112.0 / 1024, 1e-12);
}

TEST(Holm, AdjustsStepDownAndKeepsTheOrderGiven) {
    const std::vector<double> adjusted = holmAdjusted({0.01, 0.04, 0.03, 0.005});
    const std::vector<double> expected = {0.03, 0.06, 0.06, 0.02};
    ASSERT_EQ(adjusted.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(adjusted[i], expected[i], 1e-15) << i;

    // Against the definition, on random sets with ties: adjusted p of a test is the
    // largest over the tests no larger than it of min(1, (n − rank + 1) p).
    std::mt19937 random(7);
    for (int round = 0; round < 50; ++round) {
        std::vector<double> p(1 + random() % 20);
        for (double& value : p)
            value = (random() % 40) / 40.0;
        const std::vector<double> got = holmAdjusted(p);
        std::vector<double> sorted = p;
        std::sort(sorted.begin(), sorted.end());
        const double n = static_cast<double>(p.size());
        for (std::size_t i = 0; i < p.size(); ++i) {
            // The rank of p[i] among the sorted ones: ties take the last rank of their group.
            double best = 0;
            for (std::size_t j = 0; j < sorted.size() && sorted[j] <= p[i]; ++j)
                best = std::max(best, std::min(1.0, (n - static_cast<double>(j)) * sorted[j]));
            EXPECT_NEAR(got[i], best, 1e-12) << "round " << round << " test " << i;
        }
    }
}

TEST(Generator, IsSeededAndCoversItsRangeEvenly) {
    Generator a(42), b(42), c(43);
    int differ = 0;
    for (int i = 0; i < 100; ++i) {
        const std::uint64_t x = a.next();
        EXPECT_EQ(x, b.next());
        differ += x != c.next() ? 1 : 0;
    }
    EXPECT_EQ(differ, 100);
    std::vector<int> counts(15);
    constexpr int draws = 150000;
    for (int i = 0; i < draws; ++i)
        ++counts[static_cast<std::size_t>(a.below(15))];
    for (int count : counts)
        EXPECT_NEAR(count, draws / 15.0, 5 * std::sqrt(draws / 15.0));
}

} // namespace
} // namespace qxc::fairness
