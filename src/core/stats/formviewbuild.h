#pragma once
// What the form view's family builders work with (family.h's buildView): the items of
// a form as factors of hit bitsets, the history read once, and the form being built.

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/draws/drawrecord.h"
#include "core/draws/game.h"
#include "core/stats/family.h"
#include "core/stats/formdescription.h"
#include "core/stats/formview.h"
#include "core/stats/frequencytables.h"
#include "core/stats/hitbits.h"

namespace qxc::stats {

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

using ViewFactor = FormView::Items::Factor;

// Reads the history once for the builders.
class ViewBase {
public:
    explicit ViewBase(const draws::DrawHistory& history)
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
    DrawDigits digitsAt(int age) const {
        DrawDigits d{};
        for (int p = 0; p < draws::kFrontPositions; ++p)
            d[static_cast<std::size_t>(p)] = digit(age, p);
        return d;
    }
    const DrawBits& bits() const { return m_bits; }
    int last(int age) const { return m_last[static_cast<std::size_t>(age)]; }

    // A factor of the given rows, each row's draws chosen by member(age, row).
    template <class Member>
    ViewFactor factor(std::vector<std::string> texts, int field, Member&& member) const {
        ViewFactor f;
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
    ViewFactor partition(std::vector<std::string> texts, int field, RowOf&& rowOf) const {
        ViewFactor f;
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
// The texts of digit sets, each its digits ascending ("147").
inline std::vector<std::string> digitSetTexts(const std::vector<std::uint32_t>& sets) {
    std::vector<std::string> texts;
    texts.reserve(sets.size());
    for (auto set : sets)
        texts.push_back(digitsOf(set));
    return texts;
}

inline ViewFactor setFactor(const ViewBase& base, const std::vector<std::uint32_t>& sets, int p) {
    std::vector<std::string> texts = digitSetTexts(sets);
    return base.factor(std::move(texts), p, [&](int age, std::size_t row) {
        const int d = base.digit(age, p);
        return d >= 0 && (sets[row] & (1u << d));
    });
}

// What a family's builder reads: the form, the view's input, the history read once,
// and the form's marked positions in increasing order.
struct ViewContext {
    const FormDescription& form;
    const FormViewInput& input;
    const ViewBase& base;
    std::vector<int> marked;

    // One factor whose rows are the items themselves (a rule that is not a product).
    template <class Member>
    void wholeFactor(FormView::Items& items, std::vector<std::string> texts, Member&& member) const {
        items.factors.push_back(base.factor(std::move(texts), -1, std::forward<Member>(member)));
    }
};

inline constexpr FormView::Status kViewShown = FormView::Status::Shown;

} // namespace qxc::stats
