#include "core/backtest/chancespread.h"

#include <algorithm>
#include <array>
#include <bit>
#include <map>
#include <vector>

#include "core/backtest/bodykinds.h"
#include "core/backtest/targetdraws.h"
#include "core/draws/game.h"
#include "core/stats/frequencytables.h"
#include "core/tickets/prizecheck.h"

namespace qxc::backtest {
namespace {

__extension__ using Wide = __int128; // exact sums of products up to about 10^34

constexpr int kFront = draws::kFrontPositions;
constexpr int kLastValues = draws::kLastValues;
constexpr int kDigits = draws::kDigitValues;
constexpr auto kBodies = static_cast<std::uint32_t>(draws::kFrontNumbers);
constexpr unsigned kFrontSubsets = 1u << kFront;  // every subset of the front positions
constexpr unsigned kAllFront = kFrontSubsets - 1; // all of them

// The fixed prize of a number matching `front` of positions 1..6 and, when `last`,
// the last position: asked of the prize check's rule with a number built to match so.
long long prizeOf(int front, bool last) {
    std::uint32_t body = 0;
    for (int p = 0; p < kFront; ++p)
        body = body * kDigits + (p < front ? 0 : 1);
    const tickets::TicketNumber number{body, static_cast<std::uint8_t>(last ? 0 : 1)};
    return tickets::prizeAmount(tickets::prizeTier(number, "000000", "00"));
}

using draws::power;
using stats::binomial;

// Σ_{A ⊆ B} (−1)^{|B|−|A|} g(A) over all draws, for B of `front` positions of 1..6
// and the last one when `last`: the weight of P(B) in Σ_A N(A) g(A).
long long mobiusWeight(int front, bool last) {
    long long weight = 0;
    for (int a = 0; a <= front; ++a) {
        const long long sign = (front - a) % 2 == 0 ? 1 : -1;
        const long long g = last ? jointFixedPrizeOverAllDraws(a, true) - jointFixedPrizeOverAllDraws(a, false)
                                 : jointFixedPrizeOverAllDraws(a, false);
        weight += sign * binomial(front, a) * g;
    }
    return weight;
}

// The positions of a subset of 1..6 as a bit set (bit p for position p + 1). Dense
// counts over a subset are indexed by its digits in position order, the first kept
// position the most significant.
using Counts = std::vector<std::uint32_t>;

Counts summedOut(const Counts& counts, unsigned kept, int position) {
    int after = 0;
    for (int p = position + 1; p < kFront; ++p)
        after += (kept >> p) & 1u;
    const std::size_t inner = static_cast<std::size_t>(power(kDigits, after));
    const std::size_t outer = counts.size() / (inner * kDigits);
    Counts out(outer * inner, 0);
    for (std::size_t o = 0; o < outer; ++o)
        for (std::size_t x = 0; x < kDigits; ++x) {
            const std::uint32_t* from = counts.data() + (o * kDigits + x) * inner;
            std::uint32_t* to = out.data() + o * inner;
            for (std::size_t i = 0; i < inner; ++i)
                to[i] += from[i];
        }
    return out;
}

// squares[F] = Σ_v (weight of the bodies projecting to v on F)² for every subset F.
void visit(const Counts& counts, unsigned kept, int from, std::array<std::uint64_t, kFrontSubsets>& squares) {
    std::uint64_t sum = 0;
    for (std::uint32_t c : counts)
        sum += static_cast<std::uint64_t>(c) * c;
    squares[kept] = sum;
    for (int p = from; p < kFront; ++p)
        if (kept >> p & 1u)
            visit(summedOut(counts, kept, p), kept & ~(1u << p), p + 1, squares);
}

std::array<std::uint64_t, kFrontSubsets> projectionSquares(const std::vector<std::uint32_t>& bodies,
                                                           const std::vector<std::uint32_t>& weights) {
    // The bodies are distinct, so the whole projection is the weights themselves; the
    // six projections that leave out one position are scattered straight from the
    // bodies (never a dense array of 1,000,000), and the rest summed out from those.
    std::array<std::uint64_t, kFrontSubsets> squares{};
    for (std::uint32_t w : weights)
        squares[kAllFront] += static_cast<std::uint64_t>(w) * w;
    for (int p = 0; p < kFront; ++p) {
        const auto inner = static_cast<std::uint32_t>(power(kDigits, kFront - 1 - p)); // positions after p
        Counts counts(kBodies / kDigits, 0);
        for (std::size_t b = 0; b < bodies.size(); ++b) {
            const std::uint32_t body = bodies[b];
            counts[body / (inner * kDigits) * inner + body % inner] += weights[b];
        }
        visit(counts, kAllFront & ~(1u << p), p + 1, squares);
    }
    return squares;
}

} // namespace

long long fixedPrizeMoneyOverAllDraws() {
    long long money = 0;
    for (int j = 0; j <= kFront; ++j)
        money += binomial(kFront, j) * power(kDigits - 1, kFront - j) *
                 (prizeOf(j, true) + (kLastValues - 1) * prizeOf(j, false));
    return money;
}

long long jointFixedPrizeOverAllDraws(int front, bool last) {
    // On a position where the two agree the draw matches both or neither (9 ways); where
    // they differ it matches the one, the other, or neither (8 ways).
    const int apart = kFront - front;
    struct LastCase {
        bool s, t;
        long long ways;
    };
    const std::vector<LastCase> lastCases =
        last ? std::vector<LastCase>{{true, true, 1}, {false, false, kLastValues - 1}}
             : std::vector<LastCase>{{true, false, 1}, {false, true, 1}, {false, false, kLastValues - 2}};
    long long sum = 0;
    for (int j = 0; j <= front; ++j) {
        const long long agreeWays = binomial(front, j) * power(kDigits - 1, front - j);
        for (int x = 0; x <= apart; ++x)
            for (int y = 0; x + y <= apart; ++y) {
                const long long apartWays =
                    binomial(apart, x) * binomial(apart - x, y) * power(kDigits - 2, apart - x - y);
                for (const LastCase& c : lastCases)
                    sum += agreeWays * apartWays * c.ways * prizeOf(j + x, c.s) * prizeOf(j + y, c.t);
            }
    }
    return sum;
}

double fixedPrizeVariance(const tickets::GeneratedNumbers& ticket) {
    const std::size_t count = ticket.size();
    if (count == 0)
        return 0;

    // Each body holds a set of last values (a mask); with tolerance the sets differ
    // from body to body, but they are few.
    BodyKinds grouped = bodyKinds(ticket);
    const std::vector<std::uint32_t> masks = std::move(grouped.masks);
    const std::vector<std::uint8_t> kindOf = std::move(grouped.kindOf);

    // P(F) for F without the last position: each body weighs as many numbers as it
    // has last values. P(F + last) = Σ over last values l of the squares of the bodies
    // holding l; last values held by the same kinds share one computation.
    std::array<Wide, kFrontSubsets> pairsWithoutLast{};
    std::array<Wide, kFrontSubsets> pairsWithLast{};
    std::vector<std::uint32_t> weights(ticket.bodies.size());
    for (std::size_t b = 0; b < weights.size(); ++b)
        weights[b] = static_cast<std::uint32_t>(std::popcount(masks[kindOf[b]]));
    if (masks.size() == 1) {
        // One set of last values L: P(F) = |L|² Q(F), P(F + last) = |L| Q(F).
        const std::uint32_t held = static_cast<std::uint32_t>(std::popcount(masks[0]));
        const auto squares = projectionSquares(ticket.bodies, std::vector<std::uint32_t>(weights.size(), 1));
        for (unsigned f = 0; f < kFrontSubsets; ++f) {
            pairsWithoutLast[f] = static_cast<Wide>(squares[f]) * held * held;
            pairsWithLast[f] = static_cast<Wide>(squares[f]) * held;
        }
    } else {
        const auto squares = projectionSquares(ticket.bodies, weights);
        for (unsigned f = 0; f < kFrontSubsets; ++f)
            pairsWithoutLast[f] = squares[f];
        std::map<std::uint32_t, int> lastsOfKinds; // kinds holding a value → values so held
        for (int v = 0; v < kLastValues; ++v) {
            std::uint32_t kinds = 0;
            for (std::size_t k = 0; k < masks.size(); ++k)
                if (masks[k] >> v & 1u)
                    kinds |= 1u << k;
            if (kinds != 0)
                ++lastsOfKinds[kinds];
        }
        for (const auto& [kinds, values] : lastsOfKinds) {
            for (std::size_t b = 0; b < weights.size(); ++b)
                weights[b] = kinds >> kindOf[b] & 1u;
            const auto held = projectionSquares(ticket.bodies, weights);
            for (unsigned f = 0; f < kFrontSubsets; ++f)
                pairsWithLast[f] += static_cast<Wide>(held[f]) * values;
        }
    }

    std::array<std::array<long long, 2>, kFront + 1> weight{};
    for (int front = 0; front <= kFront; ++front)
        for (int last = 0; last < 2; ++last)
            weight[static_cast<std::size_t>(front)][static_cast<std::size_t>(last)] = mobiusWeight(front, last == 1);
    Wide squareSum = 0; // Σ over draws of W², in yuan²
    for (unsigned f = 0; f < kFrontSubsets; ++f) {
        const auto& w = weight[static_cast<std::size_t>(std::popcount(f))];
        squareSum += pairsWithoutLast[f] * w[0] + pairsWithLast[f] * w[1];
    }
    // Var = E[W²] − E[W]², over 15,000,000² to stay whole.
    const Wide sum = static_cast<Wide>(count) * fixedPrizeMoneyOverAllDraws();
    const Wide scaled = squareSum * kNumbersInGame - sum * sum;
    return static_cast<double>(static_cast<long double>(scaled) /
                               (static_cast<long double>(kNumbersInGame) * kNumbersInGame));
}

} // namespace qxc::backtest
