#include "core/backtest/chancedistribution.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <complex>
#include <limits>
#include <map>
#include <numbers>
#include <random>

#include "core/backtest/bodykinds.h"
#include "core/backtest/targetdraws.h"
#include "core/draws/game.h"
#include "core/tickets/prizecheck.h"

namespace qxc::backtest {
namespace {

constexpr int kFront = draws::kFrontPositions;
constexpr int kDigits = draws::kDigitValues;
constexpr int kLastValues = draws::kLastValues;
constexpr std::size_t kBodies = static_cast<std::size_t>(draws::kFrontNumbers);
constexpr std::size_t kTerms = kFront + 1; // agreement counts 0..6

// The fixed prize, in units, of a number agreeing in `front` positions of 1..6 and,
// when `last`, in the last one: asked of the prize check's rule with a number built so.
std::uint32_t prizeUnits(int front, bool last) {
    std::uint32_t body = 0;
    for (int p = 0; p < kFront; ++p)
        body = body * kDigits + (p < front ? 0 : 1);
    const tickets::TicketNumber number{body, static_cast<std::uint8_t>(last ? 0 : 1)};
    return static_cast<std::uint32_t>(tickets::prizeAmount(tickets::prizeTier(number, "000000", "00")) / kPrizeUnit);
}

// For one set of bodies: per draw body, Σ over the bodies of the prize with the last
// position agreeing (with) and not (without), in units.
void agreementPrizes(const std::vector<std::uint8_t>& in, std::vector<std::uint32_t>& with,
                     std::vector<std::uint32_t>& without) {
    // plane k, entry b: bodies agreeing with b in k of the positions done so far (kept
    // by the thread: 28 MB that every ticket needs again). Along a position the ten
    // cells of a line are `stride` apart, so each plane is walked contiguously.
    thread_local std::vector<std::uint32_t> planes;
    thread_local std::vector<std::uint32_t> totals;
    planes.assign(kBodies * kTerms, 0);
    for (std::size_t b = 0; b < kBodies; ++b)
        planes[b] = in[b];
    auto plane = [](std::size_t k) { return planes.data() + k * kBodies; };
    std::size_t stride = kBodies / kDigits;
    for (int p = 0; p < kFront; ++p, stride /= kDigits) {
        const std::size_t degree = static_cast<std::size_t>(p); // highest term before this position
        const std::size_t block = stride * kDigits;
        totals.assign((degree + 1) * stride, 0);
        for (std::size_t outer = 0; outer < kBodies; outer += block) {
            // The line's sum of each term over the ten digits.
            std::fill(totals.begin(), totals.end(), 0);
            for (std::size_t k = 0; k <= degree; ++k) {
                std::uint32_t* total = totals.data() + k * stride;
                const std::uint32_t* from = plane(k) + outer;
                for (int d = 0; d < kDigits; ++d, from += stride)
                    for (std::size_t i = 0; i < stride; ++i)
                        total[i] += from[i];
            }
            // The own digit agrees: its terms move one up; the others' stay. Terms from
            // the highest down, so that the one below is still the old one.
            for (std::size_t k = degree + 1; k > 0; --k) {
                std::uint32_t* here = plane(k) + outer;
                const std::uint32_t* below = plane(k - 1) + outer;
                const std::uint32_t* total = k <= degree ? totals.data() + k * stride : nullptr;
                for (int d = 0; d < kDigits; ++d, here += stride, below += stride)
                    if (total)
                        for (std::size_t i = 0; i < stride; ++i)
                            here[i] = total[i] - here[i] + below[i];
                    else
                        for (std::size_t i = 0; i < stride; ++i)
                            here[i] = below[i];
            }
            std::uint32_t* zero = plane(0) + outer;
            const std::uint32_t* total = totals.data();
            for (int d = 0; d < kDigits; ++d, zero += stride)
                for (std::size_t i = 0; i < stride; ++i)
                    zero[i] = total[i] - zero[i];
        }
    }
    std::array<std::uint32_t, kTerms> prizeWith{}, prizeWithout{};
    for (std::size_t k = 0; k < kTerms; ++k) {
        prizeWith[k] = prizeUnits(static_cast<int>(k), true);
        prizeWithout[k] = prizeUnits(static_cast<int>(k), false);
    }
    with.assign(kBodies, 0);
    without.assign(kBodies, 0);
    for (std::size_t k = 0; k < kTerms; ++k) {
        const std::uint32_t* c = plane(k);
        for (std::size_t b = 0; b < kBodies; ++b) {
            with[b] += c[b] * prizeWith[k];
            without[b] += c[b] * prizeWithout[k];
        }
    }
}

// --- The total over the targets ----------------------------------------------------

using Complex = std::complex<double>;

void fourier(std::vector<Complex>& a, bool inverse) {
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    std::vector<Complex> roots(n / 2);
    const double sign = inverse ? 1.0 : -1.0;
    for (std::size_t i = 0; i < n / 2; ++i) {
        const double angle = sign * 2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n);
        roots[i] = Complex(std::cos(angle), std::sin(angle));
    }
    for (std::size_t length = 2; length <= n; length <<= 1) {
        const std::size_t step = n / length;
        const std::size_t half = length / 2;
        for (std::size_t i = 0; i < n; i += length)
            for (std::size_t j = 0; j < half; ++j) {
                const Complex u = a[i + j];
                const Complex v = a[i + j + half] * roots[j * step];
                a[i + j] = u + v;
                a[i + j + half] = u - v;
            }
    }
    if (inverse)
        for (Complex& x : a)
            x /= static_cast<double>(n);
}

struct Group {
    const DrawDistribution* distribution;
    std::size_t targets;
};

// The targets by distribution: the same object, or an equal one (tickets that differ
// only by which digits they name, as 出号再现 makes them, often win alike).
std::vector<Group> groupsOf(const std::vector<std::shared_ptr<const DrawDistribution>>& targets) {
    std::vector<Group> groups;
    std::map<const DrawDistribution*, std::size_t> indexOf;
    for (const auto& target : targets) {
        auto at = indexOf.find(target.get());
        if (at == indexOf.end()) {
            std::size_t g = 0;
            while (g < groups.size() && !(groups[g].distribution->values == target->values &&
                                          groups[g].distribution->draws == target->draws))
                ++g;
            if (g == groups.size())
                groups.push_back({target.get(), 0});
            at = indexOf.emplace(target.get(), g).first;
        }
        ++groups[at->second].targets;
    }
    return groups;
}

// Probabilities below this are rounding noise of the transform.
constexpr double kNoise = 1e-15;
constexpr std::size_t kLargestTransform = std::size_t{1} << 23;
constexpr double kTransformWork = 4e8;   // points × log₂ points × transforms
constexpr double kAtomWork = 6e8;        // atom products of the direct convolution
constexpr double kStepEntries = 1 << 24; // atoms or grid points of one step of it (about 256 MB)

// The totals [lo, hi] on a circle of `size` points: a total outside the window would
// fold onto it, and the window is chosen so that those weigh at most 2 × kFoldedMass
// together (offset: the sum of the targets' lowest values).
TotalDistribution byTransform(const std::vector<Group>& groups, std::uint64_t offset, std::uint64_t lo,
                              std::uint64_t hi, std::size_t size) {
    std::vector<Complex> product(size, Complex(1, 0));
    std::vector<Complex> a(size);
    for (const Group& g : groups) {
        std::fill(a.begin(), a.end(), Complex(0, 0));
        const DrawDistribution& d = *g.distribution;
        for (std::size_t i = 0; i < d.values.size(); ++i)
            a[(d.values[i] - d.lowest()) % size] +=
                static_cast<double>(d.draws[i]) / static_cast<double>(kNumbersInGame);
        fourier(a, false);
        for (std::size_t j = 0; j < size; ++j) {
            Complex base = a[j], power(1, 0);
            for (std::size_t e = g.targets; e > 0; e >>= 1) {
                if (e & 1)
                    power *= base;
                base *= base;
            }
            product[j] *= power;
        }
    }
    fourier(product, true);
    TotalDistribution total;
    const std::size_t shift = static_cast<std::size_t>((lo - offset) % size);
    for (std::uint64_t k = 0; k <= hi - lo; ++k) {
        const double p = product[static_cast<std::size_t>((k + shift) % size)].real();
        if (p > kNoise) {
            total.values.push_back(lo + k);
            total.probabilities.push_back(p);
        }
    }
    return total;
}

// Chernoff's bounds on the total's tails: totals below lo and above hi together weigh
// at most 2 × kFoldedMass, far below the six decimals P is given with. For each θ of a grid, log E[e^{θ(T − μ)}] is
// summed over the targets exactly; P(T − μ ≥ x) ≤ exp(log E[…] − θx) gives the x of that θ.
constexpr double kFoldedMass = 1e-11;

void chernoffWindow(const std::vector<Group>& groups, std::uint64_t least, std::uint64_t most, std::uint64_t& lo,
                    std::uint64_t& hi) {
    double mean = 0, range = 1;
    for (const Group& g : groups) {
        mean += g.distribution->mean() * static_cast<double>(g.targets);
        range = std::max(range, static_cast<double>(g.distribution->highest() - g.distribution->lowest()));
    }
    const double target = std::log(kFoldedMass);
    double up = static_cast<double>(most) - mean, down = mean - static_cast<double>(least);
    for (int i = 0; i <= 96; ++i) {
        const double magnitude = std::pow(10.0, -9.0 + i * 0.125) / range; // θ from 1e-9 to 1e3 over the range
        for (const double theta : {magnitude, -magnitude}) {
            double logMoment = 0;
            for (const Group& g : groups) {
                const DrawDistribution& d = *g.distribution;
                const double m = d.mean();
                double top = -std::numeric_limits<double>::infinity();
                for (std::uint64_t v : d.values)
                    top = std::max(top, theta * (static_cast<double>(v) - m));
                double sum = 0;
                for (std::size_t j = 0; j < d.values.size(); ++j)
                    sum += static_cast<double>(d.draws[j]) *
                           std::exp(theta * (static_cast<double>(d.values[j]) - m) - top);
                logMoment +=
                    static_cast<double>(g.targets) * (top + std::log(sum / static_cast<double>(kNumbersInGame)));
            }
            const double x = (logMoment - target) / std::fabs(theta);
            (theta > 0 ? up : down) = std::min(theta > 0 ? up : down, x);
        }
    }
    lo = static_cast<std::uint64_t>(std::max(static_cast<double>(least), std::floor(mean - down - 1)));
    hi = static_cast<std::uint64_t>(std::min(static_cast<double>(most), std::ceil(mean + up + 1)));
    lo = std::clamp(lo, least, most);
    hi = std::clamp(hi, lo, most);
}

// Target by target, atoms times atoms; false when it grows past the work allowed.
bool byAtoms(const std::vector<Group>& groups, TotalDistribution& total) {
    std::vector<std::uint64_t> values{0};
    std::vector<double> probabilities{1.0};
    double work = 0;
    std::vector<std::pair<std::uint64_t, double>> pairs;
    std::vector<double> dense;
    for (const Group& g : groups) {
        const DrawDistribution& d = *g.distribution;
        for (std::size_t t = 0; t < g.targets; ++t) {
            const double products = static_cast<double>(values.size()) * static_cast<double>(d.values.size());
            work += products;
            const std::uint64_t low = values.front() + d.lowest();
            const std::uint64_t span = values.back() + d.highest() - low + 1;
            const bool denseStep = static_cast<double>(span) <= 4 * products + 1024;
            // Neither the grid of one step nor its products may pass kStepEntries.
            if (work > kAtomWork || (denseStep ? static_cast<double>(span) : products) > kStepEntries)
                return false;
            std::vector<std::uint64_t> nextValues;
            std::vector<double> nextProbabilities;
            if (denseStep) {
                dense.assign(span, 0.0);
                for (std::size_t j = 0; j < d.values.size(); ++j) {
                    const double q = static_cast<double>(d.draws[j]) / static_cast<double>(kNumbersInGame);
                    const std::uint64_t shift = d.values[j] + values.front() - low;
                    for (std::size_t i = 0; i < values.size(); ++i)
                        dense[values[i] - values.front() + shift] += probabilities[i] * q;
                }
                for (std::size_t x = 0; x < span; ++x)
                    if (dense[x] > 0) {
                        nextValues.push_back(low + x);
                        nextProbabilities.push_back(dense[x]);
                    }
            } else {
                pairs.clear();
                pairs.reserve(static_cast<std::size_t>(products));
                for (std::size_t j = 0; j < d.values.size(); ++j) {
                    const double q = static_cast<double>(d.draws[j]) / static_cast<double>(kNumbersInGame);
                    for (std::size_t i = 0; i < values.size(); ++i)
                        pairs.emplace_back(values[i] + d.values[j], probabilities[i] * q);
                }
                std::sort(pairs.begin(), pairs.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
                for (const auto& [v, p] : pairs) {
                    if (!nextValues.empty() && nextValues.back() == v)
                        nextProbabilities.back() += p;
                    else {
                        nextValues.push_back(v);
                        nextProbabilities.push_back(p);
                    }
                }
            }
            values = std::move(nextValues);
            probabilities = std::move(nextProbabilities);
        }
    }
    total.values = std::move(values);
    total.probabilities = std::move(probabilities);
    return true;
}

std::uint64_t unitsAtLeast(std::uint64_t yuan) { return (yuan + kPrizeUnit - 1) / kPrizeUnit; }

ChanceOfTotal fromTotal(const TotalDistribution& total, std::uint64_t won) {
    ChanceOfTotal chance;
    // The quantiles from below, the tail from above (each summed where it is small).
    double below = 0;
    bool lowFound = false, highFound = false;
    constexpr double kTie = 1e-12; // a cumulative sum that meets the point up to rounding meets it
    for (std::size_t i = 0; i < total.values.size() && !highFound; ++i) {
        below += total.probabilities[i];
        if (!lowFound && below >= kLowQuantile - kTie) {
            chance.low = total.values[i] * kPrizeUnit;
            lowFound = true;
        }
        if (below >= kHighQuantile - kTie) {
            chance.high = total.values[i] * kPrizeUnit;
            highFound = true;
        }
    }
    if (!highFound && !total.values.empty())
        chance.high = total.values.back() * kPrizeUnit;
    if (!lowFound)
        chance.low = chance.high;
    const std::uint64_t threshold = unitsAtLeast(won);
    double above = 0, all = 0;
    for (std::size_t i = total.values.size(); i-- > 0;) {
        all += total.probabilities[i];
        if (total.values[i] >= threshold)
            above += total.probabilities[i];
    }
    chance.atLeast = all > 0 ? std::clamp(above / all, 0.0, 1.0) : 1.0;
    return chance;
}

ChanceOfTotal simulate(const std::vector<std::shared_ptr<const DrawDistribution>>& targets, std::uint64_t won,
                       std::uint64_t seed, std::size_t replicates) {
    const std::vector<Group> groups = groupsOf(targets);
    std::vector<std::vector<std::uint64_t>> cumulative(groups.size());
    for (std::size_t g = 0; g < groups.size(); ++g) {
        std::uint64_t sum = 0;
        for (std::uint64_t count : groups[g].distribution->draws)
            cumulative[g].push_back(sum += count);
    }
    std::mt19937_64 random(seed);
    std::uniform_int_distribution<std::uint64_t> draw(0, static_cast<std::uint64_t>(kNumbersInGame) - 1);
    std::vector<std::uint64_t> totals(replicates, 0);
    for (std::size_t r = 0; r < replicates; ++r) {
        std::uint64_t sum = 0;
        for (std::size_t g = 0; g < groups.size(); ++g) {
            const auto& c = cumulative[g];
            const auto& v = groups[g].distribution->values;
            for (std::size_t t = 0; t < groups[g].targets; ++t)
                sum += v[static_cast<std::size_t>(std::upper_bound(c.begin(), c.end(), draw(random)) - c.begin())];
        }
        totals[r] = sum;
    }
    ChanceOfTotal chance;
    chance.exact = false;
    chance.replicates = replicates;
    if (replicates == 0)
        return chance;
    const std::uint64_t threshold = unitsAtLeast(won);
    const auto atLeast = static_cast<std::size_t>(
        std::count_if(totals.begin(), totals.end(), [threshold](std::uint64_t t) { return t >= threshold; }));
    std::sort(totals.begin(), totals.end());
    auto point = [&](double q) {
        const auto rank = static_cast<std::size_t>(std::ceil(q * static_cast<double>(replicates) - 1e-9));
        return totals[std::clamp<std::size_t>(rank, 1, replicates) - 1] * kPrizeUnit;
    };
    chance.low = point(kLowQuantile);
    chance.high = point(kHighQuantile);
    chance.atLeast = static_cast<double>(atLeast) / static_cast<double>(replicates);
    chance.standardError = std::sqrt(chance.atLeast * (1 - chance.atLeast) / static_cast<double>(replicates));
    return chance;
}

} // namespace

double DrawDistribution::mean() const {
    long double sum = 0;
    for (std::size_t i = 0; i < values.size(); ++i)
        sum += static_cast<long double>(values[i]) * draws[i];
    return static_cast<double>(sum / kNumbersInGame);
}

double DrawDistribution::variance() const {
    const long double m = mean();
    long double sum = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const long double d = static_cast<long double>(values[i]) - m;
        sum += d * d * draws[i];
    }
    return static_cast<double>(sum / kNumbersInGame);
}

DrawDistribution drawDistribution(const tickets::GeneratedNumbers& ticket) {
    DrawDistribution distribution;
    if (ticket.size() == 0) {
        distribution.values = {0};
        distribution.draws = {static_cast<std::uint64_t>(kNumbersInGame)};
        return distribution;
    }
    // The kinds of body: each holds a set of last values (one set without tolerance).
    const auto [masks, kindOf] = bodyKinds(ticket);

    // W(b, v) = Σ over kinds of |set| · without(b) + [v in the set] · (with(b) − without(b)).
    std::vector<std::uint32_t> base(kBodies, 0);
    std::vector<std::vector<std::uint32_t>> extra(masks.size());
    std::vector<std::uint8_t> in(kBodies);
    std::vector<std::uint32_t> with, without;
    for (std::size_t kind = 0; kind < masks.size(); ++kind) {
        std::fill(in.begin(), in.end(), 0);
        bool any = false;
        for (std::size_t b = 0; b < ticket.bodies.size(); ++b)
            if (kindOf[b] == kind) {
                in[ticket.bodies[b]] = 1;
                any = true;
            }
        const auto held = static_cast<std::uint32_t>(std::popcount(masks[kind]));
        if (!any || held == 0)
            continue;
        agreementPrizes(in, with, without);
        extra[kind].resize(kBodies);
        for (std::size_t b = 0; b < kBodies; ++b) {
            base[b] += held * without[b];
            extra[kind][b] = with[b] - without[b];
        }
    }
    // The last values grouped by the kinds that hold them.
    std::map<std::vector<std::size_t>, std::uint32_t> lastGroups;
    for (int v = 0; v < kLastValues; ++v) {
        std::vector<std::size_t> kinds;
        for (std::size_t kind = 0; kind < masks.size(); ++kind)
            if ((masks[kind] >> v & 1u) && !extra[kind].empty())
                kinds.push_back(kind);
        ++lastGroups[kinds];
    }
    std::vector<std::uint64_t> histogram;
    for (std::size_t b = 0; b < kBodies; ++b)
        for (const auto& [kinds, count] : lastGroups) {
            std::uint64_t w = base[b];
            for (std::size_t kind : kinds)
                w += extra[kind][b];
            if (w >= histogram.size())
                histogram.resize(std::max<std::size_t>(w + 1, histogram.size() * 2), 0);
            histogram[w] += count;
        }
    for (std::size_t w = 0; w < histogram.size(); ++w)
        if (histogram[w] > 0) {
            distribution.values.push_back(w);
            distribution.draws.push_back(histogram[w]);
        }
    return distribution;
}

TotalDistribution exactTotal(const std::vector<std::shared_ptr<const DrawDistribution>>& targets) {
    const std::vector<Group> groups = groupsOf(targets);
    std::uint64_t offset = 0, span = 0;
    for (const Group& g : groups) {
        offset += g.distribution->lowest() * g.targets;
        span += (g.distribution->highest() - g.distribution->lowest()) * g.targets;
    }
    // The direct convolution's work, bounded: the atoms of the partial total are at
    // most its span and at most the products of the atoms so far.
    // t targets of one ticket of m atoms sum to at most C(t + m − 1, m − 1) totals.
    double atomWork = 0, atoms = 1, spanSoFar = 0, logBefore = 0;
    for (const Group& g : groups) {
        const double m = static_cast<double>(g.distribution->values.size());
        for (std::size_t t = 0; t < g.targets && atomWork <= kAtomWork; ++t) {
            atomWork += atoms * m;
            spanSoFar += static_cast<double>(g.distribution->highest() - g.distribution->lowest());
            const double n = static_cast<double>(t + 1);
            const double logCompositions = std::lgamma(n + m) - std::lgamma(n + 1) - std::lgamma(m);
            atoms = std::min(std::exp(std::min(700.0, logBefore + logCompositions)), spanSoFar + 1);
            if (t + 1 == g.targets)
                logBefore += logCompositions;
        }
    }
    // The transform over every possible total, or over the window outside which the
    // totals weigh less than rounding.
    std::uint64_t lo = offset, hi = offset + span;
    if (span + 1 > 4096)
        chernoffWindow(groups, offset, offset + span, lo, hi);
    std::size_t size = 1;
    while (size < hi - lo + 1)
        size <<= 1;
    const double transformWork =
        static_cast<double>(size) * std::log2(static_cast<double>(size) + 1) * static_cast<double>(groups.size() + 1);
    TotalDistribution total;
    const bool transformFits = size <= kLargestTransform && transformWork <= kTransformWork;

    // A transform point costs about as much as a few atom products.
    if (transformFits && 4 * transformWork < atomWork)
        return byTransform(groups, offset, lo, hi, size);
    if (atomWork <= kAtomWork && byAtoms(groups, total))
        return total;
    if (transformFits)
        return byTransform(groups, offset, lo, hi, size);
    // The bound on the atoms is only a bound: atoms on a few steps of a lattice sum to
    // far fewer totals. Tried within the same work.
    if (atomWork > kAtomWork && byAtoms(groups, total))
        return total;
    return {};
}

ChanceOfTotal chanceOfTotal(const std::vector<std::shared_ptr<const DrawDistribution>>& targets, std::uint64_t won,
                            std::uint64_t seed, std::size_t replicates, bool allowExact) {
    if (targets.empty()) {
        ChanceOfTotal none;
        none.atLeast = won == 0 ? 1 : 0;
        return none;
    }
    if (allowExact) {
        const TotalDistribution total = exactTotal(targets);
        if (!total.values.empty())
            return fromTotal(total, won);
    }
    return simulate(targets, won, seed, replicates);
}

double bestOfTries(double p, long long tries) {
    if (tries <= 1)
        return p;
    return -std::expm1(static_cast<double>(tries) * std::log1p(-std::min(p, 1.0)));
}

} // namespace qxc::backtest
