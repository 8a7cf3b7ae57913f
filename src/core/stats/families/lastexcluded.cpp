/*
 * Rules out a set of last-position numbers: a draw holds an item when its last number is not in
 * the item's set. The sets of a size come from lexSubsets, and a set's place there is its
 * candidate index, its line in getfsh and its row in the view, so these must keep one order. The
 * draw test compares the numbers as text, the view works on bitsets of the draws, and a ticket
 * receives them as whole numbers.
 */
#include "core/stats/families/lastexcluded.h"

#include "core/stats/families/common.h"
#include "core/stats/formviewbuild.h"

namespace qxc::stats {
namespace lastexcluded {

using namespace familytext;

// The item text: m two-digit numbers, each followed by one blank ("00 01 02 ").
std::string numbersText(std::uint32_t set) {
    std::string out;
    // Walking v upward gives each set one fixed text: bits 0, 3 and 14 become "00 03 14 ", with
    // the closing blank part of it.
    for (int v = 0; v < draws::kLastValues; ++v)
        if (set & (1u << v))
            out += shell::zeroPadded(v, 2) + " ";
    return out;
}

// Drops the first two characters and the last one: 末杀12码 has five characters and leaves "12". A
// text under three characters leaves nothing.
std::string_view lastOf(std::string_view text) {
    const std::size_t length = shell::charCount(text);
    return shell::midChars(text, 3, length >= 3 ? length - 3 : 0);
}

class LastExcluded final : public FamilyRules {
public:
    LastExcluded() : FamilyRules(Family::LastExcluded) {}

    std::string searchName(std::string_view, const FormDescription&) const override { return "末杀"; }

    void addForms(std::vector<PatternForm>& forms) const override {
        // Sizes stop at 14, because excluding all 15 numbers would leave no draw to match.
        for (int m = 1; m < draws::kLastValues; ++m) {
            PatternForm form;
            form.family = family();
            form.text = "末杀" + std::to_string(m) + "码";
            form.size = m;
            forms.push_back(std::move(form));
        }
    }
    Reading readMatching(std::string_view text, FormDescription& form) const override {
        if (!shell::startsWith(text, "末"))
            return Reading::NotThis;
        form.family = family();
        // The number is stored as read, even when negative, whereas readView turns a negative one
        // into 0.
        form.size = leadingWholeNumber(lastOf(text));
        return Reading::Read;
    }
    Reading readView(std::string_view text, std::string_view, FormDescription& form) const override {
        if (shell::charAt(text, 1) != "末")
            return Reading::NotThis;
        form.family = family();
        form.size = viewNumber(lastOf(text));
        return Reading::Read;
    }
    Reading readTicket(std::string_view text, FormDescription& form) const override {
        return readFamily(shell::startsWith(text, "末"), family(), form);
    }

    std::size_t candidateCount(const PatternForm& form) const override {
        // The count is the number of ways to choose the set: 15 for one number, 105 for two.
        return lexSubsets(draws::kLastValues, form.size).size();
    }
    std::string itemText(const PatternForm& form, std::size_t index, const GroupingOrders&) const override {
        return numbersText(lexSubsets(draws::kLastValues, form.size)[index]);
    }
    long long betsNeeded(const PatternForm& form, std::size_t) const override {
        // With two numbers excluded, 13 remain, and each goes with every front number.
        return (draws::kLastValues - form.size) * draws::kFrontNumbers;
    }

    void readMatchItem(std::string_view itemText, MatchItem& item) const override {
        // The closing blank of an item leaves an empty piece after the split, which is skipped.
        // The numbers stay text because matches compares them with draw.last, so "1" and "01"
        // would differ.
        for (auto& number : shell::split(itemText, " "))
            if (!number.empty())
                item.lastNumbers.push_back(number);
    }
    bool matches(const MatchItem& item, const DrawDigits&, const draws::DrawRecord& draw,
                 const draws::DrawRecord*) const override {
        for (const auto& number : item.lastNumbers)
            if (number == draw.last)
                return false;
        // An item without numbers excludes nothing and matches every draw.
        return true;
    }

    FormView::Status buildView(const ViewContext& c, FormView::Items& items) const override {
        const FormDescription& d = c.form;
        const ViewBase& base = c.base;
        auto lines = getfsh(d.size);
        // getfsh is empty for a size outside 1..14, so this return also keeps such a size from
        // reaching lexSubsets below.
        if (lines.empty())
            return kViewShown;
        // Built from the bitsets of the last position, as the statistics run tests it: a
        // draw holds an item unless its last number is one of the item's.
        const auto& sets = lexSubsets(draws::kLastValues, d.size);
        const DrawBits& bits = base.bits();
        const std::size_t words = static_cast<std::size_t>(base.words());
        ViewFactor f;
        f.texts = std::move(lines);
        // One flat block with words entries per row, in the order of the texts; row r begins at r
        // * words.
        f.bits.assign(sets.size() * words, 0);
        for (std::size_t row = 0; row < sets.size(); ++row) {
            Word* out = f.bits.data() + row * words;
            for (int w = 0; w < bits.words(); ++w) {
                Word any = 0;
                for (int v = 0; v < draws::kLastValues; ++v)
                    if (sets[row] & (1u << v))
                        any |= bits.last(v)[w];
                // Inverting any also sets bits that stand for no draw, and the AND with all()
                // takes them out again: all 0111 and any 0010 give 0101.
                out[w] = bits.all()[w] & ~any;
            }
        }
        items.factors.push_back(std::move(f));
        items.bets = draws::kNumberCount - d.size * draws::kFrontNumbers;
        return kViewShown;
    }
    // The subsets of the last position, one a line.
    std::optional<std::string> viewScratchText(const FormDescription& form) const override {
        // Every line, the last included, ends in a line break after the subset's own closing
        // blank. A size out of range gives an empty text, not nullopt.
        std::string lines;
        for (const std::string& subset : getfsh(form.size))
            lines += subset + "\r\n";
        return lines;
    }

    void compileTicket(std::string_view, std::string_view itemText, std::string_view,
                       TicketCondition& item) const override {
        // The length is tested first because substr(1, 1) throws on an empty piece, which the
        // closing blank produces. Pieces that are not two digits are passed over here; itemProblem
        // is the one to report them.
        for (const auto& group : shell::split(itemText, " "))
            if (group.size() == 2 && digitOf(group.substr(0, 1)) >= 0 && digitOf(group.substr(1, 1)) >= 0)
                item.killed.push_back(leadingWholeNumber(group));
        item.line = "附加条件：末位杀码" + std::string(itemText);
    }
    std::optional<std::string> itemProblem(std::string_view formText, std::string_view item,
                                           const FormDescription&) const override {
        const int size = matchedForm(formText).size;
        if (size < 1 || size >= draws::kLastValues)
            return unreadableForm(formText);
        // The mask is borrowed for 15 values instead of ten digits, so its type must have at least
        // 15 bits.
        DigitMask seen = 0; // bit v for the last-position number v (0..14)
        int numbers = 0;
        for (const auto& group : shell::split(item, " ")) {
            if (group.empty())
                continue;
            const int value = group.size() == 2 && shell::allAsciiDigits(group) ? leadingWholeNumber(group) : -1;
            // Both range tests come before the shift, so seen is asked for bits 0..14 alone. "1",
            // "15" and a second "03" each end here.
            if (value < 0 || value > draws::kHighestLast || ((seen >> value) & 1u))
                return problemText(formText, size);
            seen |= static_cast<DigitMask>(1u << value);
            ++numbers;
        }
        // Too few or too many numbers fail: "00 01 " is refused for size 3. The order of the
        // numbers is not checked.
        if (numbers != size)
            return problemText(formText, size);
        return std::nullopt;
    }

private:
    static std::string problemText(std::string_view formText, int size) {
        return std::string(formText) + "的组合项目应为" + std::to_string(size) +
               "个不重复的两位数（00至14），以空格分开（如00 01 02 ）";
    }
};

} // namespace lastexcluded

const FamilyRules& lastExcludedFamily() {
    static const lastexcluded::LastExcluded rules;
    return rules;
}

// Line k is the text of set k in lexSubsets; m = 1 gives 15 lines from "00 " to "14 ". Any m
// outside 1..14 gives an empty list, which buildView takes as nothing to show.
std::vector<std::string> getfsh(int m) {
    std::vector<std::string> lines;
    if (m < 1 || m >= draws::kLastValues)
        return lines;
    const auto& sets = lexSubsets(draws::kLastValues, m);
    lines.reserve(sets.size());
    for (const auto set : sets)
        lines.push_back(lastexcluded::numbersText(set));
    return lines;
}

} // namespace qxc::stats
