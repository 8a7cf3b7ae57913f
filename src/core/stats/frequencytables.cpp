/*
 * Counts how many of the 10^6 possible six-digit bodies meet a condition, and lists digit subsets
 * as packed text. firstCombination and nextCombination drive the subset lists, while convolve
 * builds the distribution of a sum, from which the two table builders count. Arguments out of
 * range give the counting and listing functions a 0 or an empty result, not an error. The table
 * lookups compute all their tables on the first valid call and afterwards return references into
 * them.
 */
#include "core/stats/frequencytables.h"

#include <algorithm>
#include <array>

#include "core/draws/game.h"

namespace qxc::stats {
namespace {

// Every k-subset of {first .. first + n - 1}, each written as its members' decimal
// digits ascending, in lexicographic order, concatenated.
std::string subsetsText(int first, int n, int k) {
    // Needs k ≤ n, since the first subset is written before anything is tested, and first + n − 1
    // ≤ 9, so that each member is one character. With first 1, n 6 and k 2 it makes 15 pairs, "12"
    // to "56", in 30 characters.
    std::string out;
    std::vector<int> pick = firstCombination(k);
    do {
        for (int i : pick)
            out += static_cast<char>('0' + first + i);
    } while (nextCombination(pick, n));
    return out;
}

// Distribution of a sum of k independent values, each distributed as perValue.
std::vector<long long> convolve(const std::vector<long long>& perValue, int k) {
    // The sum of no values is 0, in one way. Each pass adds one value: two digits 0..9 give 19
    // entries, with 10 ways to reach 9.
    std::vector<long long> sums{1};
    for (int i = 0; i < k; ++i) {
        std::vector<long long> next(sums.size() + perValue.size() - 1, 0);
        for (std::size_t a = 0; a < sums.size(); ++a)
            for (std::size_t b = 0; b < perValue.size(); ++b)
                next[a + b] += sums[a] * perValue[b];
        sums = std::move(next);
    }
    return sums;
}

std::string listText(const std::vector<int>& counts) {
    std::string out;
    for (int c : counts) {
        out += std::to_string(c);
        out += '|';
    }
    return out;
}

} // namespace

std::string digitsOf(std::uint32_t set) {
    std::string out;
    for (int d = 0; d < draws::kDigitValues; ++d)
        if (set & (1u << d))
            out += static_cast<char>('0' + d);
    return out;
}

long long binomial(int n, int k) {
    if (k < 0 || k > n)
        return 0;
    long long result = 1;
    // The division is exact in every pass, since result then equals binomial(n − k + i, i): for n
    // = 6 and k = 3 it goes 4, 10, 20.
    for (int i = 1; i <= k; ++i)
        result = result * (n - k + i) / i;
    return result;
}

std::vector<int> firstCombination(int k) {
    std::vector<int> pick(static_cast<std::size_t>(std::max(k, 0)));
    for (std::size_t i = 0; i < pick.size(); ++i)
        pick[i] = static_cast<int>(i);
    return pick;
}

bool nextCombination(std::vector<int>& pick, int n) {
    const int k = static_cast<int>(pick.size());
    int i = k - 1;
    // Looks for the rightmost member that can still grow; member i ends at n − k + i. With n = 6,
    // {0,4,5} becomes {1,2,3}, and {3,4,5} is the last and is left unchanged.
    while (i >= 0 && pick[static_cast<std::size_t>(i)] == n - k + i)
        --i;
    if (i < 0)
        return false;
    ++pick[static_cast<std::size_t>(i)];
    for (int j = i + 1; j < k; ++j)
        pick[static_cast<std::size_t>(j)] = pick[static_cast<std::size_t>(j - 1)] + 1;
    return true;
}

std::string CombinationString(std::string_view kind, int k) {
    if (kind == "读入奇偶和尾") {
        if (k < 2 || k > draws::kFrontPositions)
            return {};
        return subsetsText(1, draws::kFrontPositions, k);
    }
    if (kind == "奇偶分布项目") {
        if (k < 3 || k > 7)
            return {};
        std::string out;
        // Counting upwards with the highest bit first, k = 3 gives 000, 001, 010 and so on to 111,
        // 24 characters without separators.
        for (int value = 0; value < (1 << k); ++value)
            for (int bit = k - 1; bit >= 0; --bit)
                out += ((value >> bit) & 1) ? '1' : '0';
        return out;
    }
    if (k < 1 || k > 7)
        return {};
    return subsetsText(0, draws::kDigitValues, k);
}

int GroupHitCount(int p, std::string_view range) {
    if (p < 2 || p > 5)
        return 0;
    if (range.size() != 2)
        return 0;
    const int a = range[0] - '0';
    const int b = range[1] - '0';
    if (std::find(kRangeKeys.begin(), kRangeKeys.end(), std::pair{a, b}) == kRangeKeys.end())
        return 0;
    long long total = 0;
    // Exactly j positions hold members of a p-digit set and the others do not. For p = 2 the term
    // of j = 1 is 6 × 2 × 8^5 = 393,216.
    for (int j = a; j <= b; ++j)
        total += binomial(draws::kFrontPositions, j) * power(p, j) *
                 power(draws::kDigitValues - p, draws::kFrontPositions - j);
    return static_cast<int>(total);
}

int DistinctHitCount(int p, int q, int r) {
    if (p < 1 || p > draws::kFrontPositions || q < 0 || q > r || r > p)
        return 0;
    long long total = 0;
    for (int j = q; j <= r; ++j) {
        // Bodies in which exactly the j chosen members of the set occur: inclusion-exclusion
        // over which of them are missing, the other 10 - p digits free.
        long long exact = 0;
        for (int i = 0; i <= j; ++i) {
            const long long term = binomial(j, i) * power(draws::kDigitValues - p + j - i, draws::kFrontPositions);
            exact += (i % 2 == 0) ? term : -term;
        }
        // For p = 2 and q = r = 2, exact is 10^6 − 2 × 9^6 + 8^6 = 199,262; binomial(p, j) counts
        // the choices of the j members.
        total += binomial(p, j) * exact;
    }
    return static_cast<int>(total);
}

namespace {

std::vector<int> computeSumModuloCounts(int m, int k) {
    const auto sums = convolve(std::vector<long long>(draws::kDigitValues, 1), k);
    // Each sum of k digits occurs once for every filling of the other positions. With m = 50 and k
    // = 2 the sums end at 18, so residues 19 to 49 stay 0.
    const long long scale = power(draws::kDigitValues, draws::kFrontPositions - k);
    std::vector<long long> residues(static_cast<std::size_t>(m), 0);
    for (std::size_t s = 0; s < sums.size(); ++s)
        residues[s % static_cast<std::size_t>(m)] += sums[s];
    std::vector<int> counts;
    for (long long c : residues)
        counts.push_back(static_cast<int>(c * scale));
    return counts;
}

std::vector<int> computeResidueSumCounts(int d, int k) {
    std::vector<long long> perDigit(static_cast<std::size_t>(d), 0);
    for (int digit = 0; digit < draws::kDigitValues; ++digit)
        ++perDigit[static_cast<std::size_t>(digit % d)];
    const auto sums = convolve(perDigit, k);
    const long long scale = power(draws::kDigitValues, draws::kFrontPositions - k);
    // Sized for all six positions whatever k is, so entries past k × (d − 1) stay 0: d = 3 gives
    // 13 entries, of which k = 2 fills five.
    std::vector<int> counts(static_cast<std::size_t>(draws::kFrontPositions * (d - 1) + 1), 0);
    for (std::size_t s = 0; s < sums.size(); ++s)
        counts[s] = static_cast<int>(sums[s] * scale);
    return counts;
}

} // namespace

// Both tables are small and asked for inside the run's loops: computed once.
const std::vector<int>& sumModuloCounts(int m, int k) {
    static const std::vector<int> none;
    if (m < 10 || m > 50 || k < 2 || k > draws::kFrontPositions)
        return none;
    static const auto table = [] {
        std::vector<std::vector<int>> all;
        for (int mm = 10; mm <= 50; ++mm)
            for (int kk = 2; kk <= draws::kFrontPositions; ++kk)
                all.push_back(computeSumModuloCounts(mm, kk));
        return all;
    }();
    // Has to follow the order in which the table was filled, k fastest: m = 12 and k = 4 is entry
    // 2 × 5 + 2 = 12.
    return table[static_cast<std::size_t>((m - 10) * kSumPositionCounts + (k - 2))];
}

const std::vector<int>& residueSumCounts(int d, int k) {
    static const std::vector<int> none;
    if (d < 2 || d > 9 || k < 2 || k > draws::kFrontPositions)
        return none;
    static const auto table = [] {
        std::vector<std::vector<int>> all;
        for (int dd = 2; dd <= 9; ++dd)
            for (int kk = 2; kk <= draws::kFrontPositions; ++kk)
                all.push_back(computeResidueSumCounts(dd, kk));
        return all;
    }();
    return table[static_cast<std::size_t>((d - 2) * kSumPositionCounts + (k - 2))];
}

std::string SumModuloTable(int m, int k) { return listText(sumModuloCounts(m, k)); }

void ResidueSumTable(std::string& result, int d, int k) { result = listText(residueSumCounts(d, k)); }

} // namespace qxc::stats
