/*
 * Rules for two item families that ask how often a digit occurs among the six front digits: at
 * least twice for each digit of the item, or at least three times for its single digit. One group
 * of methods lists the forms and their items, another reads a form back from a text. The
 * occurrence test itself is made in three places, on a past draw (matches), on the rows of a view
 * (buildView) and on a ticket's body (bodyTest), so a change to the condition has to reach all
 * three.
 */
#include "core/stats/families/repeatdigit.h"

#include "core/stats/families/common.h"
#include "core/stats/formviewbuild.h"

namespace qxc::stats {
namespace repeatdigit {

using namespace familytext;

// The six digits as text (ticket generation's bodies hold digits only).
std::array<char, draws::kFrontPositions> bodyText(const DrawDigits& d) {
    // Expects digits 0 to 9: a −1 would come out as '/', which equals no digit of an item.
    std::array<char, draws::kFrontPositions> body{};
    for (std::size_t p = 0; p < draws::kFrontPositions; ++p)
        body[p] = static_cast<char>('0' + d[p]);
    return body;
}

class RepeatDigit final : public FamilyRules {
public:
    RepeatDigit() : FamilyRules(Family::RepeatDigit) {}

    std::string searchName(std::string_view, const FormDescription&) const override { return "重号"; }

    void addForms(std::vector<PatternForm>& forms) const override {
        // The size is both the number of digits in an item and the third character of the text,
        // from which readMatching and readView take it back.
        for (int c = 1; c <= 2; ++c) {
            PatternForm form;
            form.family = family();
            form.text = "重号" + std::to_string(c) + "码";
            form.size = c;
            forms.push_back(std::move(form));
        }
    }
    Reading readMatching(std::string_view text, FormDescription& form) const override {
        if (!shell::startsWith(text, "重号"))
            return Reading::NotThis;
        form.family = family();
        // Characters are counted from 1, so in "重号2码" character 3 is the "2" and the size becomes
        // 2. The prefix alone decides that the text is read, whatever stands in third place.
        form.size = digitOf(shell::charAt(text, 3));
        return Reading::Read;
    }
    Reading readView(std::string_view text, std::string_view, FormDescription& form) const override {
        // Stricter than readMatching: the text must also be exactly four characters long, as the
        // texts made by addForms are.
        if (!(shell::charCount(text) == 4 && shell::startsWith(text, "重号")))
            return Reading::NotThis;
        form.family = family();
        form.size = viewNumber(shell::charAt(text, 3));
        return Reading::Read;
    }
    Reading readTicket(std::string_view text, FormDescription& form) const override {
        // Only the result of the prefix test is handed on, not the text, so no size can be taken
        // from a ticket's text here; itemProblem asks matchedForm for it.
        return readFamily(shell::startsWith(text, "重号"), family(), form);
    }

    std::size_t candidateCount(const PatternForm& form) const override {
        // Ten items for size 1 and 45 for size 2. itemText indexes the same subset list, so its
        // index must stay below this count.
        return lexSubsets(draws::kDigitValues, form.size).size();
    }
    std::string itemText(const PatternForm& form, std::size_t index, const GroupingOrders&) const override {
        return digitsOf(lexSubsets(draws::kDigitValues, form.size)[index]);
    }
    // A given digit occurs at least twice in 1,000,000 − 531,441 − 354,294 = 114,265 of the
    // six-digit bodies, and 1,713,975 is 15 times that. Two given digits both do so in 5,760 + 960
    // + 50 = 6,770 bodies, and 15 times that is 101,550. buildView repeats both figures, so they
    // have to change together.
    long long betsNeeded(const PatternForm& form, std::size_t) const override {
        return form.size == 1 ? 1713975 : 101550;
    }

    void readMatchItem(std::string_view itemText, MatchItem& item) const override { item.digits = digitList(itemText); }
    bool matches(const MatchItem& item, const DrawDigits& d, const draws::DrawRecord&,
                 const draws::DrawRecord*) const override {
        // Without this an item with no digits would pass the loop untested and match every draw.
        if (item.digits.empty())
            return false;
        for (int digit : item.digits)
            if (occurrencesOf(d, digit) < 2)
                return false;
        return true;
    }

    FormView::Status buildView(const ViewContext& c, FormView::Items& items) const override {
        const FormDescription& d = c.form;
        const ViewBase& base = c.base;
        // Another size leaves items without factor and bets, yet the view still counts as shown.
        if (d.size != 1 && d.size != 2)
            return kViewShown;
        const auto& sets = lexSubsets(draws::kDigitValues, d.size);
        // Bit n of a row's set stands for digit n, so the set for "37" has bits 3 and 7, and the
        // row is hit when both digits have a count of 2 or more in the draw of that age.
        c.wholeFactor(items, digitSetTexts(sets), [&](int age, std::size_t row) {
            for (int digit = 0; digit < draws::kDigitValues; ++digit)
                if ((sets[row] & (1u << digit)) && base.countOf(age, digit) < 2)
                    return false;
            return true;
        });
        items.bets = d.size == 1 ? 1713975 : 101550;
        return kViewShown;
    }

    void compileTicket(std::string_view, std::string_view itemText, std::string_view,
                       TicketCondition& item) const override {
        item.text = std::string(itemText);
        item.line = "附加条件：重号条件--" + item.text;
        // The lambda captures nothing and takes the digits from the condition passed to it, so
        // item.text has to be filled in for the test to work.
        item.bodyTest = [](const TicketCondition& self, const DrawDigits& d) {
            const auto body = bodyText(d);
            // Each digit is counted on its own, so order and adjacency play no part: "37" holds
            // for the body 373712, where both digits occur twice.
            for (char c : self.text)
                if (std::count(body.begin(), body.end(), c) < 2)
                    return false;
            return true;
        };
    }
    std::optional<std::string> itemProblem(std::string_view formText, std::string_view item,
                                           const FormDescription&) const override {
        const int size = matchedForm(formText).size;
        // A size read from the form text fixes the number of digits. Without one, up to three are
        // accepted, since three different digits twice each already fill the six places.
        // Distinctness matters because the tests look at each digit separately, so "33" would ask
        // no more than "3".
        if (!distinctDigits(item) || (size > 0 ? static_cast<int>(item.size()) != size : item.size() > 3))
            return std::string(formText) + "的组合项目应为" + (size > 0 ? std::to_string(size) + "个" : "") +
                   "不重复的数字";
        return std::nullopt;
    }
};

// Counts the occurrences of part in text, overlapping ones included.
int occurrences(std::string_view text, std::string_view part) {
    // An empty part is found at every position, the end included: in a six-character body it would
    // count 7 and pass a test for three.
    if (part.empty())
        return 0;
    int count = 0;
    // Searching on from at + 1, not from the end of the match, is what lets matches overlap: "11"
    // is found 5 times in "111111".
    for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class TripleDigit final : public FamilyRules {
public:
    TripleDigit() : FamilyRules(Family::TripleDigit) {}

    std::string searchName(std::string_view, const FormDescription&) const override { return "三重"; }

    void addForms(std::vector<PatternForm>& forms) const override {
        PatternForm form;
        form.family = family();
        form.text = "三重";
        form.size = 1;
        forms.push_back(std::move(form));
    }
    Reading readMatching(std::string_view text, FormDescription& form) const override {
        if (!shell::startsWith(text, "三重"))
            return Reading::NotThis;
        form.family = family();
        form.size = 1;
        return Reading::Read;
    }
    Reading readView(std::string_view text, std::string_view, FormDescription& form) const override {
        // The whole text must be equal here, while the other two readers accept anything that
        // begins with it. The size is left alone, as this class's buildView does not use it.
        if (text != "三重")
            return Reading::NotThis;
        form.family = family();
        return Reading::Read;
    }
    Reading readTicket(std::string_view text, FormDescription& form) const override {
        return readFamily(shell::startsWith(text, "三重"), family(), form);
    }

    std::size_t candidateCount(const PatternForm&) const override { return draws::kDigitValues; } // "000" .. "999"
    // The index is itself the digit, giving the one-character items "0" to "9" that itemProblem
    // accepts.
    std::string itemText(const PatternForm&, std::size_t index, const GroupingOrders&) const override {
        return std::to_string(index);
    }
    // Bodies with a given digit three, four, five or six times number 14,580 + 1,215 + 54 + 1 =
    // 15,850, and 15 times that is 237,750, the figure buildView also sets.
    long long betsNeeded(const PatternForm&, std::size_t) const override { return 237750; }

    void readMatchItem(std::string_view itemText, MatchItem& item) const override {
        item.target = leadingWholeNumber(itemText);
    }
    bool matches(const MatchItem& item, const DrawDigits& d, const draws::DrawRecord&,
                 const draws::DrawRecord*) const override {
        // The range is tested first, so a target outside 0 to 9 matches nothing and never reaches
        // the count.
        return item.target >= 0 && item.target <= 9 && occurrencesOf(d, item.target) >= 3;
    }

    FormView::Status buildView(const ViewContext& c, FormView::Items& items) const override {
        const ViewBase& base = c.base;
        // The labels stand in digit order because the row number is used directly as the digit to
        // count.
        items.factors.push_back(
            base.factor({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}, -1,
                        [&](int age, std::size_t row) { return base.countOf(age, static_cast<int>(row)) >= 3; }));
        items.bets = 237750;
        return kViewShown;
    }

    void compileTicket(std::string_view, std::string_view itemText, std::string_view,
                       TicketCondition& item) const override {
        item.text = std::string(itemText);
        item.line = "附加条件：三重条件--" + item.text;
        item.bodyTest = [](const TicketCondition& self, const DrawDigits& d) {
            const auto body = bodyText(d);
            // With a one-digit text this is a plain count of the digit: "3" is found 4 times in
            // 333345, so the condition holds.
            return occurrences(std::string_view(body.data(), body.size()), self.text) >= 3;
        };
    }
    std::optional<std::string> itemProblem(std::string_view formText, std::string_view item,
                                           const FormDescription&) const override {
        if (!(item.size() == 1 && shell::allAsciiDigits(item)))
            return std::string(formText) + "的组合项目应为一个数字（0至9）";
        return std::nullopt;
    }
};

} // namespace repeatdigit

// The rules object is built on the first call and lives until the program ends, so callers may
// keep the reference.
const FamilyRules& repeatDigitFamily() {
    static const repeatdigit::RepeatDigit rules;
    return rules;
}

const FamilyRules& tripleDigitFamily() {
    static const repeatdigit::TripleDigit rules;
    return rules;
}

} // namespace qxc::stats
