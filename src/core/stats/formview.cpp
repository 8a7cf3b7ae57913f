#include "core/stats/formview.h"

#include <algorithm>
#include <bit>
#include <charconv>

#include "core/draws/game.h"
#include "core/shell/codepoints.h"
#include "core/shell/textfile.h"
#include "core/shell/textutil.h"
#include "core/stats/frequencytables.h"
#include "core/stats/hitbits.h"
#include "core/stats/omission.h"
#include "core/stats/statisticsrun.h"

namespace qxc::stats {
namespace {

// The marked positions (0-based), in increasing order.
std::vector<int> markedPositions(std::uint8_t mask) {
    std::vector<int> positions;
    for (int p = 0; p < draws::kFrontPositions; ++p)
        if (mask & (1u << p))
            positions.push_back(p);
    return positions;
}

std::pair<std::string_view, std::string_view> classWords(Family family) {
    switch (family) {
    case Family::OddEven:
        return {"奇", "偶"};
    case Family::BigSmall:
        return {"大", "小"};
    default:
        return {"质", "合"};
    }
}

} // namespace

// The items of a form as a product of factors: item i picks one row of every
// factor (factor 0 varying slowest) and its hit bitset is the AND of those rows.
// A family whose rule is not a product (不定位, 和除, …) has one factor whose rows
// are the items themselves.
struct FormView::Items {
    struct Factor {
        std::vector<Word> bits; // rows × words
        std::vector<std::string> texts;
        int field = -1; // 0..5: the item-text field it fills; -1: the whole item text
        std::size_t radix() const { return texts.size(); }
    };

    std::string formText;
    int draws = 0;
    int words = 1; // at least one word, so that no row is empty
    int window = 1;
    std::vector<Factor> factors;
    long long bets = 0;               // the bets of every item, unless
    std::vector<long long> betsByRow; // per row of factor 0 (和除, 除和)
    std::size_t count = 0;

    // Per item, filled by the computation.
    std::vector<std::int32_t> occurrences, current, score;

    const Word* factorRow(std::size_t f, std::size_t row) const {
        return factors[f].bits.data() + row * static_cast<std::size_t>(words);
    }

    std::vector<std::size_t> digitsOfIndex(std::size_t index) const {
        std::vector<std::size_t> digits(factors.size());
        for (std::size_t f = factors.size(); f-- > 0;) {
            digits[f] = index % factors[f].radix();
            index /= factors[f].radix();
        }
        return digits;
    }

    std::string itemText(std::size_t index) const {
        const auto digits = digitsOfIndex(index);
        if (factors.size() == 1 && factors[0].field < 0)
            return factors[0].texts[digits[0]];
        std::array<std::string, draws::kFrontPositions> fields;
        fields.fill("*");
        for (std::size_t f = 0; f < factors.size(); ++f)
            fields[static_cast<std::size_t>(factors[f].field)] = factors[f].texts[digits[f]];
        std::string out;
        for (std::size_t p = 0; p < draws::kFrontPositions; ++p) {
            if (p > 0)
                out += '-';
            out += fields[p];
        }
        return out;
    }

    long long betsOf(std::size_t index) const {
        if (betsByRow.empty())
            return bets;
        return betsByRow[digitsOfIndex(index)[0]];
    }

    std::vector<Word> hitWords(std::size_t index) const {
        const auto digits = digitsOfIndex(index);
        std::vector<Word> x(static_cast<std::size_t>(words), ~Word{0});
        for (std::size_t f = 0; f < factors.size(); ++f) {
            const Word* row = factorRow(f, digits[f]);
            for (int w = 0; w < words; ++w)
                x[static_cast<std::size_t>(w)] &= row[w];
        }
        return x;
    }
};

namespace {

using Items = FormView::Items;
using Factor = Items::Factor;

// Reads the history once for the builders.
class Base {
public:
    explicit Base(const draws::DrawHistory& history)
        : m_bits(history), m_words(std::max(1, m_bits.words())), m_last(history.size()), m_counts(history.size()) {
        const int D = m_bits.draws();
        for (int age = 0; age < D; ++age) {
            m_last[static_cast<std::size_t>(age)] =
                draws::lastValueOf(history[static_cast<std::size_t>(D - 1 - age)].last);
            auto& counts = m_counts[static_cast<std::size_t>(age)];
            for (int p = 0; p < draws::kFrontPositions; ++p)
                if (const int d = digit(age, p); d >= 0)
                    ++counts[static_cast<std::size_t>(d)];
        }
    }
    int draws() const { return m_bits.draws(); }
    int words() const { return m_words; }
    int digit(int age, int p) const { return m_bits.digitAt(age, p); }
    const DrawBits& bits() const { return m_bits; }
    int last(int age) const { return m_last[static_cast<std::size_t>(age)]; }

    // A factor of the given rows, each row's draws chosen by member(age, row).
    template <class Member>
    Factor factor(std::vector<std::string> texts, int field, Member&& member) const {
        Factor f;
        f.texts = std::move(texts);
        f.field = field;
        f.bits.assign(f.texts.size() * static_cast<std::size_t>(m_words), 0);
        for (int age = 0; age < draws(); ++age)
            for (std::size_t row = 0; row < f.texts.size(); ++row)
                if (member(age, row))
                    setBit(f.bits.data() + row * static_cast<std::size_t>(m_words), age);
        return f;
    }

    // A factor in which each draw belongs to at most one row, rowOf(age) (-1 none).
    template <class RowOf>
    Factor partition(std::vector<std::string> texts, int field, RowOf&& rowOf) const {
        Factor f;
        f.texts = std::move(texts);
        f.field = field;
        f.bits.assign(f.texts.size() * static_cast<std::size_t>(m_words), 0);
        for (int age = 0; age < draws(); ++age) {
            const long long row = rowOf(age);
            if (row >= 0 && static_cast<std::size_t>(row) < f.texts.size())
                setBit(f.bits.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(m_words), age);
        }
        return f;
    }

    // How often digit d stands among the six positions of the draw of age.
    int countOf(int age, int d) const { return m_counts[static_cast<std::size_t>(age)][static_cast<std::size_t>(d)]; }

private:
    DrawBits m_bits;
    int m_words;
    std::vector<int> m_last;
    std::vector<std::array<std::uint8_t, draws::kDigitValues>> m_counts;
};

// Rows of digit sets at one position: the draw's digit at p is in the set.
Factor setFactor(const Base& base, const std::vector<std::uint32_t>& sets, int p) {
    std::vector<std::string> texts;
    for (auto set : sets)
        texts.push_back(digitsOf(set));
    return base.factor(std::move(texts), p, [&](int age, std::size_t row) {
        const int d = base.digit(age, p);
        return d >= 0 && (sets[row] & (1u << d));
    });
}

// What a family's builder reads: the form, the view's input, the history read once,
// and the form's marked positions in increasing order.
struct BuildContext {
    const FormDescription& form;
    const FormViewInput& input;
    const Base& base;
    std::vector<int> marked;

    // One factor whose rows are the items themselves (a rule that is not a product).
    template <class Member>
    void wholeFactor(Items& items, std::vector<std::string> texts, Member&& member) const {
        items.factors.push_back(base.factor(std::move(texts), -1, std::forward<Member>(member)));
    }
};

constexpr FormView::Status kShown = FormView::Status::Shown;

// One builder per family: fills the factors and bets of the form's items. A form
// whose parameters leave no items returns with no factors (no rows); a grouping
// whose orders are unusable says so.
FormView::Status unplacedDigits(const BuildContext& c, Items& items) {
    const FormDescription& d = c.form;
    const Base& base = c.base;
    if (d.size < 1 || d.size > 7)
        return kShown;
    const auto& sets = lexSubsets(draws::kDigitValues, d.size);
    std::vector<std::string> texts;
    for (auto set : sets)
        texts.push_back(digitsOf(set));
    c.wholeFactor(items, std::move(texts), [&](int age, std::size_t row) {
        int present = 0;
        for (int digit = 0; digit < draws::kDigitValues; ++digit)
            if ((sets[row] & (1u << digit)) && base.countOf(age, digit) > 0)
                ++present;
        return present >= d.low && present <= d.high;
    });
    items.bets = static_cast<long long>(draws::kLastValues) * DistinctHitCount(d.size, d.low, d.high);
    return kShown;
}

FormView::Status groupings(const BuildContext& c, Items& items) {
    const FormDescription& d = c.form;
    const Base& base = c.base;
    const FormViewInput& input = c.input;
    if (!groupingUsable(d.grouping, input.groupings))
        return FormView::Status::UnusableGrouping;
    const GroupingOrders orders = groupingOrders(d.grouping, input.groupings);
    std::vector<std::array<unsigned, draws::kFrontPositions>> groups(draws::kDigitValues);
    std::vector<std::string> texts;
    for (int start = 1; start <= draws::kDigitValues; ++start) {
        std::string text;
        for (std::size_t q = 0; q < draws::kFrontPositions; ++q) {
            const std::string group = groupWindow(orders[q], start, d.size);
            if (q > 0)
                text += '-';
            text += group;
            for (char digit : group)
                groups[static_cast<std::size_t>(start - 1)][q] |= 1u << (digit - '0');
        }
        texts.push_back(std::move(text));
    }
    c.wholeFactor(items, std::move(texts), [&](int age, std::size_t row) {
        int inGroup = 0;
        for (int q = 0; q < draws::kFrontPositions; ++q) {
            const int digit = base.digit(age, q);
            inGroup += digit >= 0 && (groups[row][static_cast<std::size_t>(q)] & (1u << digit));
        }
        return inGroup >= d.low && inGroup <= d.high;
    });
    items.bets = static_cast<long long>(draws::kLastValues) *
                 GroupHitCount(d.size, std::to_string(d.low) + std::to_string(d.high));
    return kShown;
}

FormView::Status lastExcluded(const BuildContext& c, Items& items) {
    const FormDescription& d = c.form;
    const Base& base = c.base;
    auto lines = getfsh(d.size);
    if (lines.empty())
        return kShown;
    const auto& sets = lexSubsets(draws::kLastValues, d.size);
    c.wholeFactor(items, std::move(lines), [&](int age, std::size_t row) {
        const int v = base.last(age);
        return v < 0 || !(sets[row] & (1u << v));
    });
    items.bets = draws::kNumberCount - d.size * draws::kFrontNumbers;
    return kShown;
}

FormView::Status tripleDigit(const BuildContext& c, Items& items) {
    const Base& base = c.base;
    items.factors.push_back(
        base.factor({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}, -1,
                    [&](int age, std::size_t row) { return base.countOf(age, static_cast<int>(row)) >= 3; }));
    items.bets = 237750;
    return kShown;
}

FormView::Status repeatDigit(const BuildContext& c, Items& items) {
    const FormDescription& d = c.form;
    const Base& base = c.base;
    if (d.size != 1 && d.size != 2)
        return kShown;
    const auto& sets = lexSubsets(draws::kDigitValues, d.size);
    std::vector<std::string> texts;
    for (auto set : sets)
        texts.push_back(digitsOf(set));
    c.wholeFactor(items, std::move(texts), [&](int age, std::size_t row) {
        for (int digit = 0; digit < draws::kDigitValues; ++digit)
            if ((sets[row] & (1u << digit)) && base.countOf(age, digit) < 2)
                return false;
        return true;
    });
    items.bets = d.size == 1 ? 1713975 : 101550;
    return kShown;
}

FormView::Status repeatFromPrevious(const BuildContext& c, Items& items) {
    const FormDescription& d = c.form;
    const Base& base = c.base;
    const auto& sets = lexSubsets(draws::kFrontPositions, d.size);
    std::vector<std::string> texts;
    for (auto set : sets)
        texts.push_back(maskText(static_cast<std::uint8_t>(set)) + "○");
    c.wholeFactor(items, std::move(texts), [&](int age, std::size_t row) {
        if (age + 1 >= base.draws())
            return false; // the oldest draw has no previous one
        for (int p = 0; p < draws::kFrontPositions; ++p)
            if (sets[row] & (1u << p)) {
                const int digit = base.digit(age, p);
                if (digit < 0 || digit != base.digit(age + 1, p))
                    return false;
            }
        return true;
    });
    items.bets = d.size == 1 ? draws::kFrontNumbers : draws::kFrontNumbers / draws::kDigitValues;
    return kShown;
}

FormView::Status positionSets(const BuildContext& c, Items& items) {
    const FormDescription& d = c.form;
    const Base& base = c.base;
    const std::vector<int>& marked = c.marked;
    if (d.size < 1 || d.size > 7 || marked.empty())
        return kShown;
    const auto& sets = lexSubsets(draws::kDigitValues, d.size);
    if (d.family == Family::OnePositionSet) {
        items.factors.push_back(setFactor(base, sets, marked.front()));
        items.bets = d.size * (draws::kNumberCount / draws::kDigitValues);
    } else {
        if (marked.front() == marked.back())
            return kShown;
        items.factors.push_back(setFactor(base, sets, marked.front()));
        items.factors.push_back(setFactor(base, sets, marked.back()));
        items.bets = static_cast<long long>(d.size) * d.size *
                     (draws::kNumberCount / (draws::kDigitValues * draws::kDigitValues));
    }
    return kShown;
}

FormView::Status positionRuns(const BuildContext& c, Items& items) {
    const FormDescription& d = c.form;
    const Base& base = c.base;
    const std::vector<int>& marked = c.marked;
    const int n = static_cast<int>(c.marked.size());
    if (d.size < 1 || d.size > 9 || n < d.positions)
        return kShown;
    std::vector<std::uint32_t> runs;
    for (int start = 0; start + d.size <= draws::kDigitValues; ++start)
        runs.push_back(((1u << d.size) - 1) << start);
    for (int j = 0; j < d.positions; ++j)
        items.factors.push_back(setFactor(base, runs, marked[static_cast<std::size_t>(j)]));
    items.bets = power(d.size, d.positions) * draws::kLastValues *
                 power(draws::kDigitValues, draws::kFrontPositions - d.positions);
    return kShown;
}

FormView::Status runInNumber(const BuildContext& c, Items& items) {
    const FormDescription& d = c.form;
    const Base& base = c.base;
    const int length = d.size;
    const int values = length == 2 ? 100 : 1000;
    std::vector<std::string> texts;
    for (int v = 0; v < values; ++v)
        texts.push_back(shell::zeroPadded(v, length));
    Factor f;
    f.texts = std::move(texts);
    f.bits.assign(static_cast<std::size_t>(values) * static_cast<std::size_t>(base.words()), 0);
    forEachRunInNumber(base.bits(), length, [&](int age, int value) {
        setBit(f.bits.data() + static_cast<std::size_t>(value) * static_cast<std::size_t>(base.words()), age);
    });
    items.factors.push_back(std::move(f));
    items.bets = length == 2 ? 741015 : 59985;
    return kShown;
}

FormView::Status positionSpan(const BuildContext& c, Items& items) {
    const Base& base = c.base;
    const std::vector<int>& marked = c.marked;
    if (marked.empty())
        return kShown;
    const int p = marked.front(), q = marked.back();
    items.factors.push_back(base.partition({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}, -1, [&](int age) {
        const int a = base.digit(age, p), b = base.digit(age, q);
        return a < 0 || b < 0 ? -1 : (a - b + draws::kDigitValues) % draws::kDigitValues;
    }));
    items.bets = draws::kNumberCount / draws::kDigitValues;
    return kShown;
}

FormView::Status classPattern(const BuildContext& c, Items& items) {
    const FormDescription& d = c.form;
    const Base& base = c.base;
    const std::vector<int>& marked = c.marked;
    const int n = static_cast<int>(c.marked.size());
    if (n < 3)
        return kShown;
    const unsigned one = oneClassDigits(d.family);
    const auto [oneWord, zeroWord] = classWords(d.family);
    std::vector<std::string> texts;
    for (int pattern = 0; pattern < (1 << n); ++pattern) {
        std::string text;
        int j = 0;
        for (int p = 0; p < draws::kFrontPositions; ++p) {
            if (d.mask & (1u << p))
                text += ((pattern >> (n - 1 - j++)) & 1) ? oneWord : zeroWord;
            else
                text += "○";
        }
        texts.push_back(text + "○");
    }
    items.factors.push_back(base.partition(std::move(texts), -1, [&](int age) {
        long long pattern = 0;
        for (int p : marked) {
            const int digit = base.digit(age, p);
            if (digit < 0)
                return -1LL;
            pattern = pattern * 2 + ((one >> digit) & 1u);
        }
        return pattern;
    }));
    items.bets = draws::kNumberCount >> n;
    return kShown;
}

FormView::Status sumModulo(const BuildContext& c, Items& items) {
    const FormDescription& d = c.form;
    const Base& base = c.base;
    const std::vector<int>& marked = c.marked;
    const int n = static_cast<int>(c.marked.size());
    const int M = d.size;
    if (M < 1)
        return kShown;
    const auto& table = sumModuloCounts(M, n);
    std::vector<std::string> texts;
    for (int r = 0; r < M; ++r) {
        texts.push_back(std::to_string(r));
        items.betsByRow.push_back(
            static_cast<long long>(draws::kLastValues) *
            (static_cast<std::size_t>(r) < table.size() ? table[static_cast<std::size_t>(r)] : 0));
    }
    items.factors.push_back(base.partition(std::move(texts), -1, [&](int age) {
        int sum = 0;
        for (int p : marked) {
            const int digit = base.digit(age, p);
            if (digit < 0)
                return -1;
            sum += digit;
        }
        return sum % M;
    }));
    return kShown;
}

FormView::Status residueSum(const BuildContext& c, Items& items) {
    const FormDescription& d = c.form;
    const Base& base = c.base;
    const std::vector<int>& marked = c.marked;
    const int n = static_cast<int>(c.marked.size());
    const int divisor = d.size;
    const auto& table = residueSumCounts(divisor, n);
    std::vector<int> rowOfTotal(table.size(), -1);
    std::vector<std::string> texts;
    for (std::size_t t = 0; t < table.size(); ++t)
        if (table[t] > 0) {
            rowOfTotal[t] = static_cast<int>(texts.size());
            texts.push_back(std::to_string(t));
            items.betsByRow.push_back(static_cast<long long>(draws::kLastValues) * table[t]);
        }
    if (texts.empty())
        return kShown;
    items.factors.push_back(base.partition(std::move(texts), -1, [&](int age) {
        int total = 0;
        for (int p : marked) {
            const int digit = base.digit(age, p);
            if (digit < 0)
                return -1;
            total += digit % divisor;
        }
        return static_cast<std::size_t>(total) < rowOfTotal.size() ? rowOfTotal[static_cast<std::size_t>(total)] : -1;
    }));
    return kShown;
}

FormView::Status positionCode(const BuildContext& c, Items& items) {
    const FormDescription& d = c.form;
    const Base& base = c.base;
    long long bets = draws::kLastValues;
    for (int p = 0; p < draws::kFrontPositions; ++p) {
        const int width = d.widths[static_cast<std::size_t>(p)];
        bets *= width;
        if (width == draws::kDigitValues) {
            items.factors.push_back(base.factor({"*"}, p, [](int, std::size_t) { return true; }));
            continue;
        }
        std::vector<std::uint32_t> windows;
        for (int start = 0; start < draws::kDigitValues; ++start) {
            std::uint32_t set = 0;
            for (int j = 0; j < width; ++j)
                set |= 1u << ((start + j) % draws::kDigitValues);
            windows.push_back(set);
        }
        Factor f = setFactor(base, windows, p);
        // The window's text runs in cyclic order from its start ("901").
        for (int start = 0; start < draws::kDigitValues; ++start) {
            std::string text;
            for (int j = 0; j < width; ++j)
                text += static_cast<char>('0' + (start + j) % draws::kDigitValues);
            f.texts[static_cast<std::size_t>(start)] = text;
        }
        items.factors.push_back(std::move(f));
    }
    items.bets = bets;
    return kShown;
}

using Builder = FormView::Status (*)(const BuildContext&, Items&);

// The builder of each family, in the order of Family.
constexpr std::array<Builder, kFamilyCount> kBuilders = [] {
    std::array<Builder, kFamilyCount> table{};
    table[static_cast<std::size_t>(Family::UnplacedDigits)] = unplacedDigits;
    table[static_cast<std::size_t>(Family::Grouping)] = groupings;
    table[static_cast<std::size_t>(Family::LastExcluded)] = lastExcluded;
    table[static_cast<std::size_t>(Family::TripleDigit)] = tripleDigit;
    table[static_cast<std::size_t>(Family::RepeatDigit)] = repeatDigit;
    table[static_cast<std::size_t>(Family::RepeatFromPrevious)] = repeatFromPrevious;
    table[static_cast<std::size_t>(Family::OnePositionSet)] = positionSets;
    table[static_cast<std::size_t>(Family::TwoPositionSets)] = positionSets;
    table[static_cast<std::size_t>(Family::PositionRuns)] = positionRuns;
    table[static_cast<std::size_t>(Family::RunInNumber)] = runInNumber;
    table[static_cast<std::size_t>(Family::PositionSpan)] = positionSpan;
    table[static_cast<std::size_t>(Family::OddEven)] = classPattern;
    table[static_cast<std::size_t>(Family::BigSmall)] = classPattern;
    table[static_cast<std::size_t>(Family::PrimeComposite)] = classPattern;
    table[static_cast<std::size_t>(Family::SumModulo)] = sumModulo;
    table[static_cast<std::size_t>(Family::ResidueSum)] = residueSum;
    table[static_cast<std::size_t>(Family::PositionCode)] = positionCode;
    for (Builder builder : table)
        if (builder == nullptr)
            throw "every family needs a builder"; // fails the build
    return table;
}();

// Builds the items of a computed family; the status of the view.
FormView::Status buildItems(const FormDescription& form, const FormViewInput& input, const Base& base, Items& items) {
    const BuildContext context{form, input, base, markedPositions(form.mask)};
    const FormView::Status status = kBuilders[static_cast<std::size_t>(form.family)](context, items);
    if (status != kShown)
        return status;
    items.count = items.factors.empty() ? 0 : 1;
    for (const auto& f : items.factors)
        items.count *= f.radix();
    return kShown;
}

// Occurrences, current omission and S (the sum of the window newest omission
// runs, or of all runs when there are fewer) of one hit bitset.
inline void measure(const Word* x, int words, int draws, int window, std::int32_t& occurrences, std::int32_t& current,
                    std::int32_t& score) {
    int hits = 0, first = -1, nth = -1;
    for (int w = 0; w < words; ++w) {
        Word bits = x[w];
        if (!bits)
            continue;
        if (first < 0)
            first = w * 64 + std::countr_zero(bits);
        const int count = std::popcount(bits);
        if (nth < 0 && hits + count >= window) {
            for (int skip = window - hits - 1; skip > 0; --skip)
                bits &= bits - 1;
            nth = w * 64 + std::countr_zero(bits);
        }
        hits += count;
    }
    occurrences = hits;
    current = first < 0 ? draws : first;
    score = nth >= 0 ? nth - (window - 1) : draws - hits;
}

void computeAll(Items& items, const FormViewProgress& progress) {
    const std::size_t K = items.factors.size();
    const std::size_t W = static_cast<std::size_t>(items.words);
    items.occurrences.resize(items.count);
    items.current.resize(items.count);
    items.score.resize(items.count);
    if (items.count == 0)
        return;

    // prefix[f] = AND of the current rows of factors 0..f; digits an odometer over
    // the factors, factor K − 1 turning fastest.
    std::vector<Word> prefix(K * W);
    std::vector<std::size_t> digits(K, 0);
    std::size_t changed = 0;
    for (std::size_t i = 0; i < items.count; ++i) {
        const Word* hits;
        if (K == 1) {
            hits = items.factorRow(0, digits[0]);
        } else {
            for (std::size_t f = changed; f < K; ++f) {
                const Word* row = items.factorRow(f, digits[f]);
                Word* out = prefix.data() + f * W;
                if (f == 0) {
                    for (std::size_t w = 0; w < W; ++w)
                        out[w] = row[w];
                } else {
                    const Word* before = out - W;
                    for (std::size_t w = 0; w < W; ++w)
                        out[w] = before[w] & row[w];
                }
            }
            hits = prefix.data() + (K - 1) * W;
        }
        measure(hits, items.words, items.draws, items.window, items.occurrences[i], items.current[i], items.score[i]);
        if (progress)
            progress(i + 1, items.count);

        std::size_t f = K;
        while (f-- > 0) {
            if (++digits[f] < items.factors[f].radix())
                break;
            digits[f] = 0;
        }
        changed = f < K ? f : 0;
    }
}

} // namespace

FormDispatch dispatchForm(std::string_view text, std::string_view positionCode) {
    FormDispatch d;
    d.formText = std::string(text);
    d.positionCode = std::string(positionCode);
    if (text == kAllFormsEntry) {
        d.kind = FormDispatch::Kind::AllForms;
        d.family = Family::PositionCode;
    } else if (auto form = readViewForm(text, positionCode)) {
        static_cast<FormDescription&>(d) = std::move(*form);
        d.kind = d.family == Family::PositionCode ? FormDispatch::Kind::PositionCode : FormDispatch::Kind::Items;
    } else {
        d.kind = FormDispatch::Kind::NoFamily;
        d.family = Family::PositionCode;
    }
    return d;
}

int formViewWindow(std::string_view text3) { return windowFromText(text3); }

std::string formViewShownText(std::string_view formText, std::size_t rowCount) {
    std::string shown(formText);
    for (std::size_t at; (at = shown.find("★")) != std::string::npos;)
        shown.erase(at, std::string_view("★").size());
    return "▲当前显示项目：" + shown + " 共" + std::to_string(rowCount) + "条";
}

std::vector<StatRow> allFormsRows(std::string_view resultFileText) {
    std::vector<StatRow> rows;
    auto lines = shell::splitViews(resultFileText, shell::kCrLf);
    lines.pop_back(); // the piece after the last line break (the whole text when there is none)
    if (lines.empty())
        return {StatRow{}};
    rows.reserve(lines.size());
    for (const auto line : lines) {
        StatRow row;
        const auto cells = shell::splitViews(line, "|");
        for (std::size_t c = 0; c < cells.size() && c < static_cast<std::size_t>(StatColumnCount); ++c)
            row[static_cast<int>(c)] = std::string(cells[c]);
        rows.push_back(std::move(row));
    }
    return rows;
}

FormView::FormView() = default;

std::size_t FormView::rowCount() const {
    if (m_fileRows)
        return m_fileRows->size();
    return m_items ? m_items->count : 0;
}

StatRow FormView::row(std::size_t i) const {
    if (m_fileRows)
        return (*m_fileRows)[i];
    const Items& items = *m_items;
    StatRow row;
    row[Form] = items.formText;
    row[Item] = items.itemText(i);
    const long long bets = items.betsOf(i);
    row[WantedIndex] = std::to_string(static_cast<long long>(items.score[i]) * bets / 10000);
    row[BetsNeeded] = std::to_string(bets);
    row[Occurrences] = std::to_string(items.occurrences[i]);
    row[CurrentOmission] = std::to_string(items.current[i]);
    const auto words = items.hitWords(i);
    row[Legend] = omissionSummary(words.data(), items.draws).legend;
    return row;
}

std::string FormView::formText(std::size_t i) const { return m_fileRows ? (*m_fileRows)[i][Form] : m_items->formText; }

std::string FormView::itemText(std::size_t i) const {
    return m_fileRows ? (*m_fileRows)[i][Item] : m_items->itemText(i);
}

std::string FormView::text(std::size_t i, int column, std::size_t maxBytes) const {
    if (m_fileRows)
        return (*m_fileRows)[i][column];
    switch (column) {
    case Form:
        return m_items->formText;
    case Item:
        return m_items->itemText(i);
    case WantedIndex:
        return std::to_string(wantedIndex(i));
    case BetsNeeded:
        return std::to_string(betsNeeded(i));
    case Occurrences:
        return std::to_string(occurrences(i));
    case CurrentOmission:
        return std::to_string(currentOmission(i));
    case Legend:
        break;
    default:
        return {};
    }
    // The runs from the oldest draw on: bit `age` of the hit words is set for a hit
    // age draws before the newest, so the walk goes from the highest bit down.
    const auto words = m_items->hitWords(i);
    const int draws = m_items->draws;
    std::string out;
    char digits[16];
    int olderAge = draws;
    bool first = true;
    auto append = [&](int run) {
        if (!first)
            out += "★";
        first = false;
        if (run != 0)
            out.append(digits, std::to_chars(digits, digits + sizeof digits, run).ptr);
    };
    for (std::size_t w = words.size(); w-- > 0 && out.size() < maxBytes;) {
        for (Word x = words[w]; x && out.size() < maxBytes;) {
            const int bit = 63 - std::countl_zero(x);
            x &= ~(Word{1} << bit);
            const int age = static_cast<int>(w) * 64 + bit;
            if (age >= draws)
                continue;
            append(olderAge - age - 1);
            olderAge = age;
        }
    }
    if (out.size() < maxBytes)
        append(olderAge);
    return out;
}

std::vector<StatRow> FormView::rows() const {
    std::vector<StatRow> out;
    out.reserve(rowCount());
    for (std::size_t i = 0; i < rowCount(); ++i)
        out.push_back(row(i));
    return out;
}

long long FormView::wantedIndex(std::size_t i) const {
    return m_items ? static_cast<long long>(m_items->score[i]) * m_items->betsOf(i) / 10000 : 0;
}
long long FormView::betsNeeded(std::size_t i) const { return m_items ? m_items->betsOf(i) : 0; }
int FormView::occurrences(std::size_t i) const { return m_items ? m_items->occurrences[i] : 0; }
int FormView::currentOmission(std::size_t i) const { return m_items ? m_items->current[i] : 0; }

FormView computeFormView(const FormDispatch& dispatch, const FormViewInput& input, const FormViewProgress& progress) {
    FormView view;
    if (input.window < 1) {
        view.m_status = FormView::Status::ZeroWindow;
        return view;
    }
    switch (dispatch.kind) {
    case FormDispatch::Kind::NoFamily:
        view.m_status = FormView::Status::NoFamily;
        return view;
    case FormDispatch::Kind::AllForms: {
        // A result file that cannot be read (told where the form list is filled) lists none.
        const Result<std::string> text = readResultFileText(input.resultFilePath);
        auto rows = std::make_shared<std::vector<StatRow>>(allFormsRows(text ? text.value() : std::string()));
        if (progress)
            for (std::size_t i = 0; i < rows->size(); ++i)
                progress(i + 1, rows->size());
        view.m_fileRows = std::move(rows);
        view.m_status = FormView::Status::Shown;
        return view;
    }
    case FormDispatch::Kind::Items:
    case FormDispatch::Kind::PositionCode:
        break;
    }

    static const draws::DrawHistory kNoDraws;
    const Base base(input.history ? *input.history : kNoDraws);
    auto items = std::make_shared<Items>();
    items->formText = dispatch.formText;
    items->draws = base.draws();
    items->words = base.words();
    items->window = input.window;
    if (const FormView::Status status = buildItems(dispatch, input, base, *items); status != kShown) {
        view.m_status = status;
        return view;
    }
    computeAll(*items, progress);
    view.m_items = std::move(items);
    view.m_status = FormView::Status::Shown;
    auto source = std::make_shared<FormViewSource>();
    source->formText = dispatch.formText;
    source->positionCode = dispatch.positionCode;
    source->window = input.window;
    if (input.history) {
        source->draws = input.history->size();
        if (!input.history->empty())
            source->newestDraw = drawKey(input.history->back());
    }
    source->groupings = input.groupings;
    view.m_source = std::move(source);
    return view;
}

std::string drawKey(const draws::DrawRecord& draw) { return draw.period + draw.digits + draw.last; }

const FormViewSource* FormView::source() const { return m_source.get(); }

FormView remakeFormView(const FormViewSource& source, const draws::DrawHistory& history,
                        const FormViewProgress& progress) {
    FormViewInput input;
    input.window = source.window;
    input.groupings = source.groupings;
    const bool sameDraws =
        source.draws <= history.size() &&
        (source.draws == 0 ? source.newestDraw.empty() : drawKey(history[source.draws - 1]) == source.newestDraw);
    draws::DrawHistory drawn;
    if (sameDraws && source.draws < history.size()) {
        drawn.assign(history.begin(), history.begin() + static_cast<std::ptrdiff_t>(source.draws));
        input.history = &drawn;
    } else {
        input.history = &history;
    }
    return computeFormView(dispatchForm(source.formText, source.positionCode), input, progress);
}

} // namespace qxc::stats
