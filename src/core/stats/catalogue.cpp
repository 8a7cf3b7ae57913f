/*
 * Builds the list of pattern forms once and answers, for a form and a candidate index, what the
 * candidate's text is and how many bets it needs. Candidates are not stored: candidateCount gives
 * the valid index range and itemText decodes an index through lexSubsets, mixed-base digits or
 * sumCandidates. visitCandidateWords decodes the same indexes by the same rules, so a changed
 * order must change in both places or texts and hits drift apart. Groupings also need digit
 * orders, which groupingOrders prepares beforehand. The shared tables are function-local statics,
 * built on first use and only read afterwards.
 */
#include "core/stats/catalogue.h"

#include <bit>
#include <map>
#include <utility>

#include "core/draws/game.h"
#include "core/shell/codepoints.h"
#include "core/shell/textutil.h"
#include "core/stats/frequencytables.h"

namespace qxc::stats {
namespace {

using shell::split;

// The fixed cyclic orders of 隔 s 分组: the digits sorted by (digit mod s), then value.
constexpr std::array<std::string_view, 6> kStepOrders = {"0123456789", "0246813579", "0369147258",
                                                         "0481592637", "0516273849", "0617283945"};

// Six fields joined by "-", the given texts at the marked positions and "*" elsewhere.
std::string fieldsText(std::uint8_t mask, const std::vector<std::string>& marked) {
    std::string out;
    std::size_t next = 0;
    for (int p = 0; p < draws::kFrontPositions; ++p) {
        if (p > 0)
            out += '-';
        // Texts are consumed in position order, so marked needs at least as many entries as mask
        // has bits. Positions 0 and 2 marked with "01" and "23" give "01-*-23-*-*-*".
        out += (mask & (1u << p)) ? marked[next++] : std::string("*");
    }
    return out;
}

// The digits start, start + 1, … without wrapping past 9, so start may be at most 10 − length;
// beyond that the characters would no longer be digits.
std::string runText(int start, int length) {
    std::string out;
    for (int d = start; d < start + length; ++d)
        out += static_cast<char>('0' + d);
    return out;
}

// The order of the add calls is the order of the forms in the catalogue.
std::vector<PatternForm> buildCatalogue() {
    std::vector<PatternForm> forms;
    // Only a capacity hint: a wrong number costs a reallocation or some memory, not correctness.
    forms.reserve(3657);
    auto add = [&](Family family, std::string text, int size, std::uint8_t mask = 0, int low = 0, int high = 0,
                   FormGrouping grouping = {}) {
        PatternForm form;
        form.family = family;
        form.text = std::move(text);
        form.size = size;
        form.mask = mask;
        form.low = low;
        form.high = high;
        form.grouping = std::move(grouping);
        // Only these three families record their number of marked positions here; the others keep
        // the default of PatternForm, and the functions below count the mask's bits instead.
        if (family == Family::OnePositionSet || family == Family::TwoPositionSets || family == Family::PositionRuns)
            form.positions = std::popcount(mask);
        forms.push_back(std::move(form));
    };
    // Returns a copy of the list; the range-for loops below keep that temporary alive until they
    // end.
    auto positionSets = [](int k) { return lexSubsets(draws::kFrontPositions, k); };
    const auto num = [](int n) { return std::to_string(n); };

    for (int c = 1; c <= 2; ++c)
        add(Family::RepeatDigit, "重号" + num(c) + "码", c);
    add(Family::TripleDigit, "三重", 1);
    for (int length = 2; length <= 3; ++length)
        add(Family::RunInNumber, "特征连码" + num(length), length);
    for (int c = 1; c <= 2; ++c)
        add(Family::RepeatFromPrevious, "出号再现" + num(c) + "位", c);
    // Low and high are both l, so each form asks for an exact count. A count of 0 is a form of its
    // own, which gives p + 1 forms for p digits.
    for (int p = 1; p <= draws::kFrontPositions; ++p)
        for (int l = 0; l <= p; ++l)
            add(Family::UnplacedDigits, "不定位" + num(p) + "码出" + num(l) + "-" + num(l), p, 0, l, l);
    for (int m = 1; m <= 5; ++m)
        for (auto set : positionSets(1))
            add(Family::OnePositionSet, "极限遗漏1位" + num(m) + "码" + maskText(static_cast<std::uint8_t>(set)), m,
                static_cast<std::uint8_t>(set));
    for (int m = 1; m <= 5; ++m)
        for (auto set : positionSets(2))
            add(Family::TwoPositionSets, "极限遗漏2位" + num(m) + "码" + maskText(static_cast<std::uint8_t>(set)), m,
                static_cast<std::uint8_t>(set));
    // Number of positions and shortest run length, the longest being 5 for each: 3 positions take
    // lengths 2 to 5, while 4 and 5 positions take 4 and 5. That makes 4 · 20 + 2 · 15 + 2 · 6 =
    // 122 forms.
    const std::array<std::pair<int, int>, 3> runFamilies = {{{3, 2}, {4, 4}, {5, 4}}};
    for (auto [positions, firstLength] : runFamilies)
        for (int m = firstLength; m <= 5; ++m)
            for (auto set : positionSets(positions))
                add(Family::PositionRuns,
                    "粘连遗漏" + num(positions) + "位" + num(m) + "码" + maskText(static_cast<std::uint8_t>(set)), m,
                    static_cast<std::uint8_t>(set));
    // Stops one short of kLastValues so that at least one last value remains after the exclusion.
    for (int m = 1; m < draws::kLastValues; ++m)
        add(Family::LastExcluded, "末杀" + num(m) + "码", m);
    for (auto set : positionSets(2))
        add(Family::PositionSpan, "二码跨度" + maskText(static_cast<std::uint8_t>(set)), 2,
            static_cast<std::uint8_t>(set));
    const std::array<std::pair<Family, std::string_view>, 3> classFamilies = {
        {{Family::OddEven, "奇偶分布"}, {Family::BigSmall, "大小分布"}, {Family::PrimeComposite, "质合分布"}}};
    for (auto [family, name] : classFamilies)
        for (int k = 3; k <= draws::kFrontPositions; ++k)
            for (auto set : positionSets(k))
                add(family, std::string(name) + maskText(static_cast<std::uint8_t>(set)), k,
                    static_cast<std::uint8_t>(set));
    // Six positions have 15 + 20 + 15 + 6 + 1 = 57 subsets of two or more, so the 41 moduli give
    // 2,337 forms. The ranges here and in the next loop must stay within those sumCandidates
    // accepts, or the new forms have no candidates.
    for (int m = 10; m <= 50; ++m)
        for (int k = 2; k <= draws::kFrontPositions; ++k)
            for (auto set : positionSets(k))
                add(Family::SumModulo, "和除" + num(m) + maskText(static_cast<std::uint8_t>(set)), m,
                    static_cast<std::uint8_t>(set));
    for (int d = 2; d <= 9; ++d)
        for (int k = 2; k <= draws::kFrontPositions; ++k)
            for (auto set : positionSets(k))
                add(Family::ResidueSum, "除" + num(d) + "和" + maskText(static_cast<std::uint8_t>(set)), d,
                    static_cast<std::uint8_t>(set));
    // Size is the width of the digit window; low and high bound how many positions may hit. Ranges
    // whose upper end exceeds the width are left out.
    auto addGroupings = [&](int grouping, const std::string& name) {
        for (int p = 2; p <= 5; ++p)
            for (auto [a, b] : kRangeKeys)
                if (b <= p)
                    add(Family::Grouping, name + "分组" + num(p) + "码出" + num(a) + "-" + num(b), p, 0, a, b,
                        FormGrouping{name, grouping});
    };
    for (int s = 1; s <= 6; ++s)
        addGroupings(s, "隔" + num(s));
    // The numbers 11 to 20 keep these apart from the fixed orders 1 to 6; groupingOrders and
    // groupingUsable subtract 11 to reach the stored text.
    for (int n = 1; n <= 10; ++n)
        addGroupings(10 + n, "随机" + num(n));
    return forms;
}

// Lists the k-element subsets of 0..n−1 as bit masks, in lexicographic order of their ascending
// members rather than by mask value. For k = 0 the list holds one empty mask.
std::map<std::pair<int, int>, std::vector<std::uint32_t>> buildSubsets() {
    std::map<std::pair<int, int>, std::vector<std::uint32_t>> table;
    for (int n : {draws::kFrontPositions, draws::kDigitValues, draws::kLastValues}) {
        for (int k = 0; k <= n; ++k) {
            auto& list = table[{n, k}];
            std::vector<int> pick(static_cast<std::size_t>(k));
            for (int i = 0; i < k; ++i)
                pick[static_cast<std::size_t>(i)] = i;
            while (true) {
                std::uint32_t mask = 0;
                for (int i : pick)
                    mask |= 1u << i;
                list.push_back(mask);
                // Finds the rightmost member that can still grow, raises it and packs the later
                // ones right behind it. With n = 6 and k = 2, {0, 5} has its second member at the
                // limit 6 − 2 + 1 = 5, so the first becomes 1 and the next subset is {1, 2}. After
                // {4, 5} no member can grow and the list is complete.
                int i = k - 1;
                while (i >= 0 && pick[static_cast<std::size_t>(i)] == n - k + i)
                    --i;
                if (i < 0)
                    break;
                ++pick[static_cast<std::size_t>(i)];
                for (int j = i + 1; j < k; ++j)
                    pick[static_cast<std::size_t>(j)] = pick[static_cast<std::size_t>(j - 1)] + 1;
            }
        }
    }
    return table;
}

} // namespace

// The list lives until the program ends and is not changed, so references to its forms stay valid.
const std::vector<PatternForm>& catalogueForms() {
    static const std::vector<PatternForm> forms = buildCatalogue();
    return forms;
}

// Position 0 is the leftmost sign: mask 3 gives ●●○○○○.
std::string maskText(std::uint8_t mask) {
    std::string out;
    for (int p = 0; p < draws::kFrontPositions; ++p)
        out += (mask & (1u << p)) ? "●" : "○";
    return out;
}

// The position of a mask in this list serves as a candidate index, so reordering the list
// renumbers candidates. Only n equal to kFrontPositions, kDigitValues or kLastValues is tabulated;
// other pairs get an empty list, which callers must not index.
const std::vector<std::uint32_t>& lexSubsets(int n, int k) {
    static const auto table = buildSubsets();
    static const std::vector<std::uint32_t> none;
    const auto it = table.find({n, k});
    return it == table.end() ? none : it->second;
}

// Each order is written twice so that a window running over the end of the cycle is still one
// contiguous piece of text. An unknown grouping number leaves all orders empty.
GroupingOrders groupingOrders(int grouping, const RandomGroupings& groupings) {
    GroupingOrders orders;
    if (grouping >= 1 && grouping <= 6) {
        const std::string order(kStepOrders[static_cast<std::size_t>(grouping - 1)]);
        orders.fill(order + order);
    } else if (grouping >= 11 && grouping <= 20) {
        const auto fields = split(groupings[static_cast<std::size_t>(grouping - 11)], "-");
        for (std::size_t q = 0; q < draws::kFrontPositions; ++q) {
            // A text with fewer than six fields leaves the later positions with empty orders. The
            // text is not validated here; groupingUsable does that.
            const std::string field = q < fields.size() ? fields[q] : std::string();
            orders[q] = field + field;
        }
    }
    return orders;
}

bool groupingUsable(int grouping, const RandomGroupings& groupings) {
    if (grouping >= 1 && grouping <= 6)
        return true;
    if (grouping >= 11 && grouping <= 20)
        return isValidGrouping(groupings[static_cast<std::size_t>(grouping - 11)]);
    return false;
}

// Start counts from 1. In the doubled order 0246813579, start 10 and width 3 give "902", which a
// single copy could not supply.
std::string groupWindow(const std::string& doubledOrder, int start, int width) {
    return std::string(shell::midChars(doubledOrder, static_cast<std::size_t>(start), static_cast<std::size_t>(width)));
}

// Must equal the count visitCandidateWords passes for the same form, and is the exclusive upper
// bound for the index given to itemText.
std::size_t candidateCount(const PatternForm& form) {
    const int marked = std::popcount(form.mask);
    switch (form.family) {
    case Family::RepeatDigit:
        return lexSubsets(draws::kDigitValues, form.size).size();
    case Family::TripleDigit:
        return draws::kDigitValues; // "000" .. "999"
    case Family::RunInNumber:
        return static_cast<std::size_t>(power(draws::kDigitValues, form.size));
    case Family::RepeatFromPrevious:
        return lexSubsets(draws::kFrontPositions, form.size).size();
    case Family::UnplacedDigits:
    case Family::OnePositionSet:
        return lexSubsets(draws::kDigitValues, form.size).size();
    case Family::TwoPositionSets: {
        // Every set at the first position is paired with every set at the second: for size 5 that
        // is 252 · 252 = 63,504. SmallDivisor in the hit scan relies on its stated bound for such
        // indexes.
        const auto n = lexSubsets(draws::kDigitValues, form.size).size();
        return n * n;
    }
    case Family::PositionRuns:
        // A run does not wrap, so it has 11 − size possible starts at each marked position: size 4
        // at five positions gives 7^5 = 16,807.
        return static_cast<std::size_t>(power(draws::kDigitValues + 1 - form.size, marked));
    case Family::LastExcluded:
        return lexSubsets(draws::kLastValues, form.size).size();
    case Family::PositionSpan:
        return draws::kDigitValues; // spans 0..9
    case Family::OddEven:
    case Family::BigSmall:
    case Family::PrimeComposite:
        return std::size_t{1} << marked;
    case Family::SumModulo:
    case Family::ResidueSum:
        return sumCandidates(form).values.size();
    case Family::Grouping:
        return draws::kDigitValues; // one window per start in the cyclic digit order
    case Family::PositionCode:
        return 0;
    }
    return 0;
}

// Index must be below candidateCount, since the lists are read without a bounds check. Orders
// matters for Grouping alone.
std::string itemText(const PatternForm& form, std::size_t index, const GroupingOrders& orders) {
    switch (form.family) {
    case Family::RepeatDigit:
    case Family::UnplacedDigits:
        return digitsOf(lexSubsets(draws::kDigitValues, form.size)[index]);
    case Family::TripleDigit:
    case Family::PositionSpan:
        return std::to_string(index);
    case Family::RunInNumber:
        return shell::zeroPadded(static_cast<long long>(index), form.size);
    case Family::RepeatFromPrevious:
        return maskText(static_cast<std::uint8_t>(lexSubsets(draws::kFrontPositions, form.size)[index]));
    case Family::OnePositionSet:
        return fieldsText(form.mask, {digitsOf(lexSubsets(draws::kDigitValues, form.size)[index])});
    case Family::TwoPositionSets: {
        const auto& sets = lexSubsets(draws::kDigitValues, form.size);
        // The second position varies fastest. For size 1 there are ten sets, so index 23 puts
        // digit 2 at the first marked position and 3 at the second.
        return fieldsText(form.mask, {digitsOf(sets[index / sets.size()]), digitsOf(sets[index % sets.size()])});
    }
    case Family::PositionRuns: {
        const int base = draws::kDigitValues + 1 - form.size;
        const int marked = std::popcount(form.mask);
        std::vector<std::string> runs(static_cast<std::size_t>(marked));
        std::size_t rest = index;
        // The index is a number in base 11 − size whose lowest digit belongs to the last marked
        // position, hence the walk from the back. For size 5 and four positions, index 8 = 1 · 6 +
        // 2 gives 01234, 01234, 12345, 23456.
        for (int i = marked - 1; i >= 0; --i) {
            runs[static_cast<std::size_t>(i)] =
                runText(static_cast<int>(rest % static_cast<std::size_t>(base)), form.size);
            rest /= static_cast<std::size_t>(base);
        }
        return fieldsText(form.mask, runs);
    }
    case Family::LastExcluded: {
        std::string out;
        const auto set = lexSubsets(draws::kLastValues, form.size)[index];
        // Each value is followed by a space, the last one included: "00 01 ".
        for (int v = 0; v < draws::kLastValues; ++v)
            if (set & (1u << v))
                out += shell::zeroPadded(v, 2) + " ";
        return out;
    }
    case Family::OddEven:
    case Family::BigSmall:
    case Family::PrimeComposite: {
        // The first letter stands for bit 1 and the second for bit 0, matching the rows of
        // HitTables::digitClasses.
        static const std::map<Family, std::pair<std::string, std::string>> letters = {
            {Family::OddEven, {"奇", "偶"}}, {Family::BigSmall, {"大", "小"}}, {Family::PrimeComposite, {"质", "合"}}};
        const auto& [one, zero] = letters.at(form.family);
        const int marked = std::popcount(form.mask);
        std::string out;
        int next = 0;
        for (int p = 0; p < draws::kFrontPositions; ++p) {
            if (form.mask & (1u << p)) {
                // The highest bit belongs to the first marked position, as in visitCandidateWords:
                // with three marked, index 4 is 奇 followed by two 偶.
                const bool bit = (index >> (marked - 1 - next)) & 1u;
                out += bit ? one : zero;
                ++next;
            } else {
                out += "○";
            }
        }
        return out;
    }
    case Family::SumModulo:
    case Family::ResidueSum:
        // The index is not the sum itself, because values that cannot occur are missing from the
        // list.
        return std::to_string(sumCandidates(form).values[index]);
    case Family::Grouping: {
        std::string out;
        for (std::size_t q = 0; q < draws::kFrontPositions; ++q) {
            if (q > 0)
                out += '-';
            out += groupWindow(orders[q], static_cast<int>(index) + 1, form.size);
        }
        return out;
    }
    case Family::PositionCode:
        return {};
    }
    return {};
}

// Only the two sum families give different results for different indexes; elsewhere all candidates
// of a form need the same number.
long long betsNeeded(const PatternForm& form, std::size_t index) {
    const int marked = std::popcount(form.mask);
    switch (form.family) {
    case Family::RepeatDigit:
        return form.size == 1 ? 1713975 : 101550;
    case Family::TripleDigit:
        return 237750;
    case Family::RunInNumber:
        return form.size == 2 ? 741015 : 59985;
    case Family::RepeatFromPrevious:
        return form.size == 1 ? draws::kNumberCount / draws::kDigitValues
                              : draws::kNumberCount / (draws::kDigitValues * draws::kDigitValues);
    case Family::UnplacedDigits:
        return static_cast<long long>(draws::kLastValues) * DistinctHitCount(form.size, form.low, form.high);
    case Family::OnePositionSet:
        return form.size * (draws::kNumberCount / draws::kDigitValues);
    case Family::TwoPositionSets:
        return static_cast<long long>(form.size) * form.size *
               (draws::kNumberCount / (draws::kDigitValues * draws::kDigitValues));
    case Family::PositionRuns:
        // Each marked position allows size digits, each unmarked one all ten, and every such front
        // number combines with every last value.
        return power(form.size, marked) * draws::kLastValues *
               power(draws::kDigitValues, draws::kFrontPositions - marked);
    case Family::LastExcluded:
        return (draws::kLastValues - form.size) * draws::kFrontNumbers;
    case Family::PositionSpan:
        return draws::kNumberCount / draws::kDigitValues;
    case Family::OddEven:
    case Family::BigSmall:
    case Family::PrimeComposite:
        // Halves the total once per marked position, which relies on each class holding five of
        // the ten digits.
        return draws::kNumberCount >> marked;
    case Family::SumModulo:
    case Family::ResidueSum:
        return static_cast<long long>(draws::kLastValues) * sumCandidates(form).entries[index];
    case Family::Grouping: {
        // The key is the two bounds written together, so 2 to 3 becomes "23"; this is unambiguous
        // while both are single digits.
        const std::string key = std::to_string(form.low) + std::to_string(form.high);
        return static_cast<long long>(draws::kLastValues) * GroupHitCount(form.size, key);
    }
    case Family::PositionCode:
        return 0;
    }
    return 0;
}

// The sum families give 0, so a caller must check the result before dividing by it.
int divisor(Family family) {
    switch (family) {
    case Family::OnePositionSet:
    case Family::TwoPositionSets:
        return 30000;
    case Family::PositionRuns:
        return 20000;
    case Family::SumModulo:
    case Family::ResidueSum:
        return 0;
    default:
        return 10000;
    }
}

namespace {

// The position in counts is the value itself. Values with a zero count are dropped, keeping values
// and entries parallel: counts 3, 0, 5 give values 0, 2 and entries 3, 5.
SumCandidates candidatesOf(const std::vector<int>& counts) {
    SumCandidates out;
    for (std::size_t v = 0; v < counts.size(); ++v) {
        if (counts[v] == 0)
            continue;
        out.values.push_back(static_cast<int>(v));
        out.entries.push_back(counts[v]);
    }
    return out;
}

} // namespace

// Asked for several times for each of the run's 2,793 sum forms: kept, like the
// tables they come from.
const SumCandidates& sumCandidates(const PatternForm& form) {
    static const SumCandidates none;
    const int marked = std::popcount(form.mask);
    // Keeps marked − 2 within the table rows below; forms outside the tabulated ranges get the
    // empty result.
    if (marked < 2 || marked > draws::kFrontPositions)
        return none;
    if (form.family == Family::SumModulo && form.size >= 10 && form.size <= 50) {
        static const auto table = [] {
            std::vector<SumCandidates> all;
            for (int m = 10; m <= 50; ++m)
                for (int k = 2; k <= draws::kFrontPositions; ++k)
                    all.push_back(candidatesOf(sumModuloCounts(m, k)));
            return all;
        }();
        // Rows run by modulus, then by number of positions, so kSumPositionCounts must match the
        // inner loop's five steps. Modulus 12 with four positions is row 2 · 5 + 2 = 12. Which
        // positions are marked does not matter, only how many.
        return table[static_cast<std::size_t>((form.size - 10) * kSumPositionCounts + (marked - 2))];
    }
    if (form.family == Family::ResidueSum && form.size >= 2 && form.size <= 9) {
        static const auto table = [] {
            std::vector<SumCandidates> all;
            for (int d = 2; d <= 9; ++d)
                for (int k = 2; k <= draws::kFrontPositions; ++k)
                    all.push_back(candidatesOf(residueSumCounts(d, k)));
            return all;
        }();
        // Same layout with divisors from 2: divisor 9 with six positions is row 7 · 5 + 4 = 39,
        // the last of 40.
        return table[static_cast<std::size_t>((form.size - 2) * kSumPositionCounts + (marked - 2))];
    }
    return none;
}

// Returns the texts of all sets of m last values, in lexSubsets order and with itemText's trailing
// space. The mask can stay unset because the LastExcluded branch reads only the size.
std::vector<std::string> getfsh(int m) {
    PatternForm form;
    form.family = Family::LastExcluded;
    form.size = m;
    std::vector<std::string> lines;
    const auto count = lexSubsets(draws::kLastValues, m).size();
    // Without this check m = 0 would return one empty line, as the subset list for 0 holds the
    // empty set, and m = kLastValues one line naming every value.
    if (m < 1 || m >= draws::kLastValues)
        return lines;
    lines.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        lines.push_back(itemText(form, i));
    return lines;
}

} // namespace qxc::stats
