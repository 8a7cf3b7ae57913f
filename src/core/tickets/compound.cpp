#include "core/tickets/compound.h"

#include <algorithm>
#include <bit>
#include <numeric>
#include <unordered_map>

#include "core/shell/textutil.h"

namespace qxc::tickets {
namespace {

using draws::kDigitValues;
using draws::kFrontNumbers;
using draws::kFrontPositions;
using draws::kLastValues;

constexpr int slotSize(int slot) { return slot == kLastSlot ? kLastValues : kDigitValues; }
constexpr std::uint16_t kLastMask = (1u << kLastValues) - 1;

// Calls visit(digits, lasts) for every body that holds some last value, ascending.
template <class Visit>
void forEachBody(const NumberSet& numbers, Visit&& visit) {
    std::array<int, kFrontPositions> d{};
    std::uint32_t body = 0;
    for (d[0] = 0; d[0] < kDigitValues; ++d[0])
        for (d[1] = 0; d[1] < kDigitValues; ++d[1])
            for (d[2] = 0; d[2] < kDigitValues; ++d[2])
                for (d[3] = 0; d[3] < kDigitValues; ++d[3])
                    for (d[4] = 0; d[4] < kDigitValues; ++d[4])
                        for (d[5] = 0; d[5] < kDigitValues; ++d[5], ++body)
                            if (const std::uint16_t lasts = numbers.lastsOf(body))
                                visit(d, lasts);
}

// The nodes of one level of a decision tree: each is the list of its children's ids
// (one per value of the level's slot), stored once; id 0 is the empty node.
class NodeTable {
public:
    explicit NodeTable(int width) : m_width(static_cast<std::size_t>(width)) {
        m_slots.assign(1024, 0);
        m_children.assign(m_width, 0); // id 0: every child empty
        m_bets.push_back(0);
    }

    std::uint32_t intern(const std::uint32_t* children, std::uint64_t bets) {
        if (std::all_of(children, children + m_width, [](std::uint32_t c) { return c == 0; }))
            return 0;
        std::uint64_t h = 0x9E3779B97F4A7C15ull;
        for (std::size_t v = 0; v < m_width; ++v)
            h = (h ^ children[v]) * 0x100000001B3ull + (h >> 29);
        std::size_t mask = m_slots.size() - 1;
        for (std::size_t at = h & mask;; at = (at + 1) & mask) {
            const std::uint32_t id = m_slots[at];
            if (id == 0) {
                const auto newId = static_cast<std::uint32_t>(m_bets.size());
                m_children.insert(m_children.end(), children, children + m_width);
                m_bets.push_back(bets);
                m_slots[at] = newId;
                if (m_bets.size() * 2 > m_slots.size())
                    grow();
                return newId;
            }
            if (std::equal(children, children + m_width, m_children.data() + id * m_width))
                return id;
        }
    }

    const std::uint32_t* children(std::uint32_t id) const { return m_children.data() + id * m_width; }
    std::uint64_t bets(std::uint32_t id) const { return m_bets[id]; }
    std::size_t width() const { return m_width; }

private:
    void grow() {
        std::vector<std::uint32_t> slots(m_slots.size() * 2, 0);
        const std::size_t mask = slots.size() - 1;
        for (std::uint32_t id = 1; id < m_bets.size(); ++id) {
            const std::uint32_t* c = children(id);
            std::uint64_t h = 0x9E3779B97F4A7C15ull;
            for (std::size_t v = 0; v < m_width; ++v)
                h = (h ^ c[v]) * 0x100000001B3ull + (h >> 29);
            std::size_t at = h & mask;
            while (slots[at] != 0)
                at = (at + 1) & mask;
            slots[at] = id;
        }
        m_slots = std::move(slots);
    }

    std::size_t m_width;
    std::vector<std::uint32_t> m_slots;
    std::vector<std::uint32_t> m_children;
    std::vector<std::uint64_t> m_bets;
};

// A decision tree over an order: the leaves (the values of the deepest slot for each
// choice of the others, as a bit mask) and the tables of the levels above them.
struct DecisionTree {
    std::array<int, kCompoundSlots> order{};
    std::vector<NodeTable> levels; // levels[k]: nodes that branch on order[k], k = 0..5
    std::uint32_t root = 0;

    std::uint64_t bets() const { return root == 0 ? 0 : levels[0].bets(root); }
};

DecisionTree buildTree(const NumberSet& numbers, const std::array<int, kCompoundSlots>& order) {
    DecisionTree tree;
    tree.order = order;
    constexpr int kDeep = kCompoundSlots - 1;
    // Strides of slots order[0..5] in the leaf index, order[5] the fastest.
    std::array<std::uint32_t, kCompoundSlots> stride{};
    std::uint32_t leafCount = 1;
    for (int k = kDeep - 1; k >= 0; --k) {
        stride[static_cast<std::size_t>(order[static_cast<std::size_t>(k)])] = leafCount;
        leafCount *= static_cast<std::uint32_t>(slotSize(order[static_cast<std::size_t>(k)]));
    }
    const int deep = order[kDeep];
    std::vector<std::uint16_t> leaves(leafCount, 0);
    if (deep == kLastSlot) {
        forEachBody(numbers, [&](const std::array<int, kFrontPositions>& d, std::uint16_t lasts) {
            std::uint32_t at = 0;
            for (int p = 0; p < kFrontPositions; ++p)
                at += static_cast<std::uint32_t>(d[static_cast<std::size_t>(p)]) * stride[static_cast<std::size_t>(p)];
            leaves[at] = lasts;
        });
    } else {
        forEachBody(numbers, [&](const std::array<int, kFrontPositions>& d, std::uint16_t lasts) {
            std::uint32_t at = 0;
            for (int p = 0; p < kFrontPositions; ++p)
                if (p != deep)
                    at += static_cast<std::uint32_t>(d[static_cast<std::size_t>(p)]) *
                          stride[static_cast<std::size_t>(p)];
            const auto bit = static_cast<std::uint16_t>(1u << d[static_cast<std::size_t>(deep)]);
            const std::uint32_t lastStride = stride[kLastSlot];
            for (std::uint16_t rest = lasts; rest; rest &= static_cast<std::uint16_t>(rest - 1))
                leaves[at + static_cast<std::uint32_t>(std::countr_zero(rest)) * lastStride] |= bit;
        });
    }

    // From the deepest level up: each node's children are the ids one level down.
    std::vector<std::uint32_t> below(leaves.begin(), leaves.end());
    std::vector<std::uint64_t> belowBets; // empty: a leaf counts 1 when it holds a value
    tree.levels.reserve(kDeep);
    for (int k = 0; k < kDeep; ++k)
        tree.levels.emplace_back(slotSize(order[static_cast<std::size_t>(k)]));
    for (int k = kDeep - 1; k >= 0; --k) {
        NodeTable& table = tree.levels[static_cast<std::size_t>(k)];
        const std::size_t width = table.width();
        const std::size_t count = below.size() / width;
        std::vector<std::uint32_t> ids(count);
        const NodeTable* lower = k + 1 < kDeep ? &tree.levels[static_cast<std::size_t>(k + 1)] : nullptr;
        for (std::size_t j = 0; j < count; ++j) {
            const std::uint32_t* children = below.data() + j * width;
            std::uint64_t bets = 0;
            for (std::size_t v = 0; v < width; ++v) {
                const std::uint32_t c = children[v];
                if (c == 0 || std::find(children, children + v, c) != children + v)
                    continue; // empty, or the same as an earlier value: one branch
                bets += lower ? lower->bets(c) : 1;
            }
            ids[j] = table.intern(children, bets);
        }
        below = std::move(ids);
    }
    tree.root = below.empty() ? 0 : below.front();
    return tree;
}

void collectBets(const DecisionTree& tree, int level, std::uint32_t id, CompoundBet& bet,
                 std::vector<CompoundBet>& out) {
    constexpr int kDeep = kCompoundSlots - 1;
    if (level == kDeep) {
        bet.values[static_cast<std::size_t>(tree.order[kDeep])] = static_cast<std::uint16_t>(id);
        out.push_back(bet);
        return;
    }
    const NodeTable& table = tree.levels[static_cast<std::size_t>(level)];
    const std::uint32_t* children = table.children(id);
    const std::size_t width = table.width();
    for (std::size_t v = 0; v < width; ++v) {
        const std::uint32_t c = children[v];
        if (c == 0 || std::find(children, children + v, c) != children + v)
            continue;
        std::uint16_t values = 0;
        for (std::size_t w = v; w < width; ++w)
            if (children[w] == c)
                values |= static_cast<std::uint16_t>(1u << w);
        bet.values[static_cast<std::size_t>(tree.order[static_cast<std::size_t>(level)])] = values;
        collectBets(tree, level + 1, c, bet, out);
    }
}

std::vector<CompoundBet> betsOf(const DecisionTree& tree) {
    std::vector<CompoundBet> bets;
    if (tree.root == 0)
        return bets;
    bets.reserve(static_cast<std::size_t>(tree.bets()));
    CompoundBet bet;
    collectBets(tree, 0, tree.root, bet, bets);
    return bets;
}

// The orders the best split tries besides the two plain ones.
// The orders the best split tries besides the two plain ones: the reverse and each
// slot moved to the top or to the bottom; wide: also every pair of slots put at the top
// and at the bottom, the others in order and in reverse.
std::vector<std::array<int, kCompoundSlots>> candidateOrders(bool wide) {
    std::vector<std::array<int, kCompoundSlots>> orders = {kFrontFirstOrder, kLastFirstOrder};
    auto add = [&](const std::array<int, kCompoundSlots>& order) {
        if (std::find(orders.begin(), orders.end(), order) == orders.end())
            orders.push_back(order);
    };
    std::array<int, kCompoundSlots> reversed = kFrontFirstOrder;
    std::reverse(reversed.begin(), reversed.end());
    add(reversed);
    for (int s = 0; s < kCompoundSlots; ++s) {
        std::array<int, kCompoundSlots> top{}, bottom{};
        std::size_t t = 1, b = 0;
        top[0] = s;
        bottom[kCompoundSlots - 1] = s;
        for (int o : kFrontFirstOrder)
            if (o != s) {
                top[t++] = o;
                bottom[b++] = o;
            }
        add(top);
        add(bottom);
    }
    if (wide)
        for (int a = 0; a < kCompoundSlots; ++a)
            for (int b = 0; b < kCompoundSlots; ++b) {
                if (a == b)
                    continue;
                std::array<int, kCompoundSlots> order{};
                std::size_t k = 1;
                order[0] = a;
                order[kCompoundSlots - 1] = b;
                for (int o : kFrontFirstOrder)
                    if (o != a && o != b)
                        order[k++] = o;
                add(order);
                std::reverse(order.begin() + 1, order.end() - 1);
                add(order);
            }
    return orders;
}

// A best tree of at most this many bets, of a set of at most that many numbers, is
// tried over the wide orders, and every tree within twice its bets is merged: the
// counts cost about as much as the set is large, the merges as the bets are many.
constexpr std::uint64_t kWideOrdersBelow = 20'000;
constexpr std::uint64_t kWideOrdersNumbers = 4'000'000;
// The bound's fooling set is looked for among the numbers of a split of at most this
// many bets.
constexpr std::uint64_t kFoolingSetBets = 5'000;

// Bets in their shown order: by the values of position 1, then 2, …, then the last,
// each set as its values ascending, compared as text compares (\"0\" before \"01\" before \"1\").
void sortBets(std::vector<CompoundBet>& bets) {
    std::sort(bets.begin(), bets.end(), [](const CompoundBet& a, const CompoundBet& b) {
        for (int s = 0; s < kCompoundSlots; ++s) {
            const std::uint16_t x = a.values[static_cast<std::size_t>(s)], y = b.values[static_cast<std::size_t>(s)];
            if (x == y)
                continue;
            // The first value one list has and the other lacks: the other is before
            // when it ends there, after when its next value is larger.
            const int first = std::countr_zero(static_cast<std::uint16_t>(x ^ y));
            const bool xHas = (x >> first & 1u) != 0;
            const std::uint16_t other = xHas ? y : x;
            const bool otherEnds = (other >> first) == 0;
            return xHas != otherEnds;
        }
        return false;
    });
}

} // namespace

std::uint64_t CompoundBet::count() const {
    std::uint64_t n = 1;
    for (std::uint16_t v : values)
        n *= static_cast<std::uint64_t>(std::popcount(v));
    return n;
}

NumberSet::NumberSet() : m_lasts(static_cast<std::size_t>(kFrontNumbers), 0) {}

bool NumberSet::add(TicketNumber number) {
    if (number.last >= kLastValues || number.body >= kFrontNumbers)
        return false;
    std::uint16_t& lasts = m_lasts[number.body];
    const auto bit = static_cast<std::uint16_t>(1u << number.last);
    if (!(lasts & bit)) {
        lasts |= bit;
        ++m_size;
    }
    return true;
}

bool NumberSet::contains(TicketNumber number) const {
    return number.last < kLastValues && number.body < kFrontNumbers && (m_lasts[number.body] >> number.last & 1u);
}

void CompoundInput::addLine(TicketNumber number) {
    ++lines;
    if (number.last >= kLastValues) {
        ++outOfGame;
        return;
    }
    if (numbers.contains(number)) {
        ++duplicates;
        return;
    }
    numbers.add(number);
}

CompoundInput compoundInput(const TicketContents& ticket) {
    CompoundInput input;
    for (std::size_t i = ticket.bodyStart(); i < ticket.lineCount(); ++i)
        if (const auto number = ticket.number(i))
            input.addLine(*number);
        else if (!ticket.line(i).empty())
            ++input.notNumbers;
    return input;
}

std::uint64_t treeBetCount(const NumberSet& numbers, const std::array<int, kCompoundSlots>& order) {
    return buildTree(numbers, order).bets();
}

std::vector<CompoundBet> treeBets(const NumberSet& numbers, const std::array<int, kCompoundSlots>& order) {
    return betsOf(buildTree(numbers, order));
}

namespace {

// Joins the bets that agree everywhere but at slot: each group becomes its first bet
// with the union of the group's values there. True when any were joined.
bool mergeAt(std::vector<CompoundBet>& bets, std::size_t slot) {
    std::size_t size = 16;
    while (size < 2 * bets.size())
        size *= 2;
    constexpr std::uint32_t kFree = 0xFFFFFFFFu;
    std::vector<std::uint32_t> table(size, kFree);
    auto sameElsewhere = [slot](const CompoundBet& a, const CompoundBet& b) {
        for (std::size_t s = 0; s < kCompoundSlots; ++s)
            if (s != slot && a.values[s] != b.values[s])
                return false;
        return true;
    };
    std::size_t out = 0;
    for (std::size_t i = 0; i < bets.size(); ++i) {
        std::uint64_t h = 0x9E3779B97F4A7C15ull;
        for (std::size_t s = 0; s < kCompoundSlots; ++s)
            if (s != slot)
                h = (h ^ bets[i].values[s]) * 0x100000001B3ull + (h >> 31);
        std::size_t at = (h ^ (h >> 27)) & (size - 1);
        for (;; at = (at + 1) & (size - 1)) {
            if (table[at] == kFree) {
                table[at] = static_cast<std::uint32_t>(out);
                bets[out++] = bets[i];
                break;
            }
            CompoundBet& first = bets[table[at]];
            if (sameElsewhere(first, bets[i])) {
                first.values[slot] |= bets[i].values[slot];
                break;
            }
        }
    }
    const bool merged = out < bets.size();
    bets.resize(out);
    return merged;
}

} // namespace

std::vector<CompoundBet> mergeBets(std::vector<CompoundBet> bets) {
    // Until a whole round over the slots joins nothing.
    for (std::size_t quiet = 0, slot = 0; quiet < kCompoundSlots; slot = (slot + 1) % kCompoundSlots)
        quiet = mergeAt(bets, slot) ? 0 : quiet + 1;
    return bets;
}

std::vector<CompoundBet> splitIntoBets(const NumberSet& numbers, CompoundMethod method) {
    if (numbers.size() == 0)
        return {};
    std::vector<CompoundBet> best;
    if (method == CompoundMethod::Plain) {
        DecisionTree front = buildTree(numbers, kFrontFirstOrder);
        DecisionTree last = buildTree(numbers, kLastFirstOrder);
        best = betsOf(last.bets() < front.bets() ? last : front);
    } else {
        // Every candidate order counted; when the best of them is a split of few bets,
        // the wider set of orders too (a count costs about as much as the set is large).
        std::vector<std::pair<std::uint64_t, std::array<int, kCompoundSlots>>> counted;
        for (const auto& order : candidateOrders(false))
            counted.emplace_back(treeBetCount(numbers, order), order);
        auto fewest = [&] {
            return std::min_element(counted.begin(), counted.end(),
                                    [](const auto& a, const auto& b) { return a.first < b.first; })
                ->first;
        };
        const bool wide = fewest() > 1 && fewest() <= kWideOrdersBelow && numbers.size() <= kWideOrdersNumbers;
        if (wide)
            for (const auto& order : candidateOrders(true))
                if (std::none_of(counted.begin(), counted.end(), [&](const auto& c) { return c.second == order; }))
                    counted.emplace_back(treeBetCount(numbers, order), order);
        std::stable_sort(counted.begin(), counted.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        // Made and merged from the fewest up, while a tree has at most twice the bets of
        // the best split so far (merging seldom joins more than half of them); of many
        // bets, the fewest three trees only.
        const std::size_t tries = counted.front().first <= kWideOrdersBelow ? counted.size() : 3;
        for (std::size_t t = 0; t < std::min(tries, counted.size()); ++t) {
            if (!best.empty() && counted[t].first > 2 * best.size())
                break;
            std::vector<CompoundBet> bets = mergeBets(treeBets(numbers, counted[t].second));
            if (best.empty() || bets.size() < best.size())
                best = std::move(bets);
            if (best.size() == 1)
                break;
        }
    }
    sortBets(best);
    return best;
}

namespace {

// A number as its seven slot values.
using Point = std::array<std::uint8_t, kCompoundSlots>;

bool holds(const NumberSet& numbers, const Point& point) {
    std::uint32_t body = 0;
    for (int p = 0; p < kFrontPositions; ++p)
        body = body * kDigitValues + point[static_cast<std::size_t>(p)];
    return numbers.lastsOf(body) >> point[kLastSlot] & 1u;
}

// Whether the smallest bet holding both points (their two values at each slot) holds
// a number that is not in the set: then no bet inside the set holds both.
bool apart(const NumberSet& numbers, const Point& a, const Point& b) {
    std::uint32_t differ = 0;
    for (int s = 0; s < kCompoundSlots; ++s)
        if (a[static_cast<std::size_t>(s)] != b[static_cast<std::size_t>(s)])
            differ |= 1u << s;
    for (std::uint32_t pick = differ;; pick = (pick - 1) & differ) {
        Point mixed = a;
        for (int s = 0; s < kCompoundSlots; ++s)
            if (pick >> s & 1u)
                mixed[static_cast<std::size_t>(s)] = b[static_cast<std::size_t>(s)];
        if (!holds(numbers, mixed))
            return true;
        if (pick == 0)
            return false;
    }
}

} // namespace

std::uint64_t betLowerBound(const NumberSet& numbers, const std::vector<CompoundBet>& split) {
    if (numbers.size() == 0)
        return 0;
    std::uint64_t bound = 1;
    // Rows: the values of one or two slots; columns: the values of the others.
    std::vector<std::vector<int>> groups;
    for (int a = 0; a < kCompoundSlots; ++a) {
        groups.push_back({a});
        for (int b = a + 1; b < kCompoundSlots; ++b)
            groups.push_back({a, b});
    }
    for (const auto& group : groups) {
        // Strides with the last slot fastest on its side: on the column side its 15
        // values are 15 neighbouring bits, set at once.
        std::array<std::uint32_t, kCompoundSlots> rowStride{}, colStride{};
        std::uint32_t rows = 1, cols = 1;
        for (int s : {kLastSlot, 5, 4, 3, 2, 1, 0}) {
            const bool inRow = std::find(group.begin(), group.end(), s) != group.end();
            auto& stride = inRow ? rowStride : colStride;
            auto& size = inRow ? rows : cols;
            stride[static_cast<std::size_t>(s)] = size;
            size *= static_cast<std::uint32_t>(slotSize(s));
        }
        const bool lastInRows = std::find(group.begin(), group.end(), kLastSlot) != group.end();
        const std::size_t words = (cols + 63) / 64;
        std::vector<std::uint64_t> matrix(static_cast<std::size_t>(rows) * words, 0);
        forEachBody(numbers, [&](const std::array<int, kFrontPositions>& d, std::uint16_t lasts) {
            std::uint32_t row = 0, col = 0;
            for (int p = 0; p < kFrontPositions; ++p) {
                row +=
                    static_cast<std::uint32_t>(d[static_cast<std::size_t>(p)]) * rowStride[static_cast<std::size_t>(p)];
                col +=
                    static_cast<std::uint32_t>(d[static_cast<std::size_t>(p)]) * colStride[static_cast<std::size_t>(p)];
            }
            if (!lastInRows) {
                std::uint64_t* line = &matrix[row * words];
                line[col / 64] |= static_cast<std::uint64_t>(lasts) << (col % 64);
                if (col % 64 + kLastValues > 64)
                    line[col / 64 + 1] |= static_cast<std::uint64_t>(lasts) >> (64 - col % 64);
                return;
            }
            for (std::uint16_t rest = lasts; rest; rest &= static_cast<std::uint16_t>(rest - 1)) {
                const auto l = static_cast<std::uint32_t>(std::countr_zero(rest));
                matrix[(row + l) * words + col / 64] |= 1ull << (col % 64);
            }
        });
        // Rank over GF(2) by elimination of the rows.
        std::uint64_t rank = 0;
        std::vector<std::size_t> order(rows);
        std::iota(order.begin(), order.end(), 0);
        std::size_t firstFree = 0;
        for (std::size_t w = 0; w < words && firstFree < rows; ++w)
            for (int bit = 0; bit < 64 && firstFree < rows; ++bit) {
                const std::uint64_t m = 1ull << bit;
                std::size_t pivot = firstFree;
                while (pivot < rows && !(matrix[order[pivot] * words + w] & m))
                    ++pivot;
                if (pivot == rows)
                    continue;
                std::swap(order[pivot], order[firstFree]);
                const std::uint64_t* p = &matrix[order[firstFree] * words];
                for (std::size_t r = firstFree + 1; r < rows; ++r) {
                    std::uint64_t* row = &matrix[order[r] * words];
                    if (row[w] & m)
                        for (std::size_t x = w; x < words; ++x)
                            row[x] ^= p[x];
                }
                ++firstFree;
                ++rank;
            }
        bound = std::max(bound, rank);
    }
    // A fooling set: numbers of the set no two of which one bet inside the set can
    // hold, so that every split has a bet for each. Picked greedily from the smallest
    // and the largest number of each bet of a split.
    if (split.size() > 1 && split.size() <= kFoolingSetBets) {
        std::vector<Point> fooling;
        for (const CompoundBet& bet : split)
            for (bool largest : {false, true}) {
                Point point{};
                for (int s = 0; s < kCompoundSlots; ++s) {
                    const std::uint16_t values = bet.values[static_cast<std::size_t>(s)];
                    point[static_cast<std::size_t>(s)] =
                        static_cast<std::uint8_t>(largest ? 15 - std::countl_zero(values) : std::countr_zero(values));
                }
                if (holds(numbers, point) && std::all_of(fooling.begin(), fooling.end(), [&](const Point& other) {
                        return apart(numbers, point, other);
                    }))
                    fooling.push_back(point);
            }
        bound = std::max<std::uint64_t>(bound, fooling.size());
    }
    return bound;
}

// --- texts ----------------------------------------------------------------------

std::string slotText(const CompoundBet& bet, int slot) {
    std::string text;
    const std::uint16_t values = bet.values[static_cast<std::size_t>(slot)];
    for (int v = 0; v < slotSize(slot); ++v) {
        if (!(values >> v & 1u))
            continue;
        if (slot == kLastSlot) {
            if (!text.empty())
                text += ' ';
            text += shell::zeroPadded(v, 2);
        } else {
            text += static_cast<char>('0' + v);
        }
    }
    return text;
}

std::uint64_t totalBets(const std::vector<CompoundBet>& bets) {
    std::uint64_t total = 0;
    for (const auto& bet : bets)
        total += bet.count();
    return total;
}

std::string slipText(const CompoundBet& bet) {
    std::string text;
    for (int p = 0; p < kFrontPositions; ++p)
        text += "第" + std::to_string(p + 1) + "位 " + slotText(bet, p) + " · ";
    const std::uint64_t count = bet.count();
    text += "末位 " + slotText(bet, kLastSlot) + " · 共" + std::to_string(count) + "注 " +
            std::to_string(count * draws::kBetPrice) + "元";
    return text;
}

std::string leftOutText(const CompoundInput& input) {
    std::string text;
    if (input.duplicates > 0)
        text += "有" + std::to_string(input.duplicates) + "行号码与前面重复，只计一次。";
    if (input.outOfGame > 0)
        text += "有" + std::to_string(input.outOfGame) + "行号码的末位不在00至14之间，不能投注，未计入复式。";
    if (input.notNumbers > 0)
        text += "有" + std::to_string(input.notNumbers) + "行不是投注号码，未计入复式。";
    return text;
}

std::string slipsText(const std::vector<CompoundBet>& bets, const CompoundInput& input) {
    std::string text;
    for (std::size_t i = 0; i < bets.size(); ++i)
        text += std::to_string(i + 1) + ". " + slipText(bets[i]) + "\n";
    const std::uint64_t total = totalBets(bets);
    text += "共" + std::to_string(bets.size()) + "个复式，" + std::to_string(total) + "注，" +
            std::to_string(total * draws::kBetPrice) + "元\n";
    if (const std::string left = leftOutText(input); !left.empty())
        text += left + "\n";
    return text;
}

namespace {

std::string slotName(int slot) { return slot == kLastSlot ? "末位" : "第" + std::to_string(slot + 1) + "位"; }

Error slotError(int slot, const std::string& what) { return Error{slotName(slot) + what, ErrorCode::Malformed}; }

} // namespace

Result<std::uint16_t> parseSlotField(std::string_view field, int slot) {
    std::uint16_t values = 0;
    if (slot != kLastSlot) {
        for (char c : field) {
            if (c == ' ')
                continue;
            if (c < '0' || c > '9')
                return slotError(slot, "只能填0至9的数字（收到“" + std::string(field) + "”）");
            const auto bit = static_cast<std::uint16_t>(1u << (c - '0'));
            if (values & bit)
                return slotError(slot, "的数字" + std::string(1, c) + "重复了");
            values |= bit;
        }
    } else {
        std::size_t at = 0;
        while (at < field.size()) {
            if (field[at] == ' ') {
                ++at;
                continue;
            }
            std::size_t end = field.find(' ', at);
            if (end == std::string_view::npos)
                end = field.size();
            const std::string_view word = field.substr(at, end - at);
            const bool twoDigits =
                word.size() == 2 && word[0] >= '0' && word[0] <= '9' && word[1] >= '0' && word[1] <= '9';
            const int value = twoDigits ? (word[0] - '0') * 10 + (word[1] - '0') : -1;
            if (value < 0 || value >= kLastValues)
                return slotError(slot, "只能填00至14的两位数，以空格分开（收到“" + std::string(word) + "”）");
            const auto bit = static_cast<std::uint16_t>(1u << value);
            if (values & bit)
                return slotError(slot, "的号码" + std::string(word) + "重复了");
            values |= bit;
            at = end;
        }
    }
    if (values == 0)
        return slotError(slot, "没有号码");
    return values;
}

Result<CompoundBet> parseCompoundText(std::string_view text) {
    CompoundBet bet;
    std::size_t at = 0;
    for (int slot = 0; slot < kCompoundSlots; ++slot) {
        const std::size_t dash = text.find('-', at);
        if (slot < kLastSlot && dash == std::string_view::npos)
            return slotError(slot + 1, "缺少：须为七段，以“-”分开");
        if (slot == kLastSlot && dash != std::string_view::npos)
            return Error{"多于七段：末位之后不能再有“-”", ErrorCode::Malformed};
        const std::string_view field = text.substr(at, slot == kLastSlot ? std::string_view::npos : dash - at);
        const auto values = parseSlotField(field, slot);
        if (!values)
            return values.failure();
        bet.values[static_cast<std::size_t>(slot)] = values.value();
        at = dash + 1;
    }
    return bet;
}

draws::PanelSelection panelOfBet(const CompoundBet& bet) {
    draws::PanelSelection panel;
    for (std::size_t p = 0; p < kFrontPositions; ++p)
        for (std::size_t d = 0; d < kDigitValues; ++d)
            panel.digits[p][d] = (bet.values[p] >> d & 1u) != 0;
    for (std::size_t v = 0; v < kLastValues; ++v)
        panel.last[v] = (bet.values[kLastSlot] >> v & 1u) != 0;
    return panel;
}

CompoundBet betOfPanel(const draws::PanelSelection& panel) {
    CompoundBet bet;
    for (std::size_t p = 0; p < kFrontPositions; ++p)
        for (std::size_t d = 0; d < kDigitValues; ++d)
            if (panel.digits[p][d])
                bet.values[p] = static_cast<std::uint16_t>(bet.values[p] | (1u << d));
    for (std::size_t v = 0; v < kLastValues; ++v)
        if (panel.last[v])
            bet.values[kLastSlot] = static_cast<std::uint16_t>(bet.values[kLastSlot] | (1u << v));
    return bet;
}

} // namespace qxc::tickets
