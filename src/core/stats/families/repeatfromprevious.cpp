/*
 * Rules for items that mark one or two of the six front positions and hold when the draw repeats
 * the preceding draw's digit at each marked position. An item is a mask text of "●" and "○". For
 * past draws and views the mask is compared against the preceding draw, while for a ticket it is
 * turned at once into fixed digits per position, using the newest draw, so no body test is needed.
 * Missing digits never count as repeated.
 */
#include "core/stats/families/repeatfromprevious.h"

#include "core/stats/families/common.h"
#include "core/stats/formviewbuild.h"

namespace qxc::stats {
namespace repeatfromprevious {

using namespace familytext;

class RepeatFromPrevious final : public FamilyRules {
public:
    RepeatFromPrevious() : FamilyRules(Family::RepeatFromPrevious) {}

    std::string searchName(std::string_view, const FormDescription&) const override { return "出号再现"; }

    void addForms(std::vector<PatternForm>& forms) const override {
        // The size is the number of marked positions, giving C(6,1) = 6 items for one and C(6,2) =
        // 15 for two.
        for (int c = 1; c <= 2; ++c) {
            PatternForm form;
            form.family = family();
            form.text = "出号再现" + std::to_string(c) + "位";
            form.size = c;
            forms.push_back(std::move(form));
        }
    }
    // The positions come from the item's mask.
    Reading readMatching(std::string_view text, FormDescription& form) const override {
        return readFamily(shell::startsWith(text, "出号再现"), family(), form);
    }
    Reading readView(std::string_view text, std::string_view, FormDescription& form) const override {
        if (!shell::startsWith(text, "出号再现"))
            return Reading::NotThis;
        form.family = family();
        // Only the exact one-position text gives size 1; anything else with the prefix is shown as
        // two positions.
        form.size = text == "出号再现1位" ? 1 : 2;
        return Reading::Read;
    }
    Reading readTicket(std::string_view text, FormDescription& form) const override { return readMatching(text, form); }

    std::size_t candidateCount(const PatternForm& form) const override {
        return lexSubsets(draws::kFrontPositions, form.size).size();
    }
    std::string itemText(const PatternForm& form, std::size_t index, const GroupingOrders&) const override {
        // A six-position subset uses bits 0 to 5, so the narrowing to eight bits loses nothing.
        return maskText(static_cast<std::uint8_t>(lexSubsets(draws::kFrontPositions, form.size)[index]));
    }
    // Each marked position fixes one digit, so one mark leaves a tenth of the numbers and two
    // marks leave a hundredth.
    long long betsNeeded(const PatternForm& form, std::size_t) const override {
        return form.size == 1 ? draws::kNumberCount / draws::kDigitValues
                              : draws::kNumberCount / (draws::kDigitValues * draws::kDigitValues);
    }

    // The mask goes into the item's own form, which is where matches looks for it.
    void readMatchItem(std::string_view itemText, MatchItem& item) const override { item.form.mask = maskOf(itemText); }
    bool matches(const MatchItem& item, const DrawDigits& d, const draws::DrawRecord&,
                 const draws::DrawRecord* previous) const override {
        // Without a previous draw nothing can repeat, and an empty mask would otherwise pass the
        // loop and match every draw.
        if (!previous || item.form.mask == 0)
            return false;
        for (int p = 0; p < draws::kFrontPositions; ++p)
            if (item.form.mask & (1u << p)) {
                const int mine = d[static_cast<std::size_t>(p)];
                // The negative test is needed as well as the comparison: two missing digits, both
                // −1, would otherwise count as a repeat.
                if (mine < 0 || mine != drawDigit(*previous, p))
                    return false;
            }
        return true;
    }
    // Has to stay true, since matches returns false for every item when it is given no previous
    // draw.
    bool readsPreviousDraw() const override { return true; }

    FormView::Status buildView(const ViewContext& c, FormView::Items& items) const override {
        const ViewBase& base = c.base;
        // The row number indexes both this list and the texts built from it, so the order must be
        // the same. Each text is the six-character mask with one more "○" after it.
        const auto& sets = lexSubsets(draws::kFrontPositions, c.form.size);
        std::vector<std::string> texts;
        for (auto set : sets)
            texts.push_back(maskText(static_cast<std::uint8_t>(set)) + "○");
        c.wholeFactor(items, std::move(texts), [&](int age, std::size_t row) {
            if (age + 1 >= base.draws())
                return false; // the oldest draw has no previous one
            for (int p = 0; p < draws::kFrontPositions; ++p)
                if (sets[row] & (1u << p)) {
                    // Ages grow towards older draws, so age + 1 is the draw before this one; the
                    // check above keeps that index in range.
                    const int digit = base.digit(age, p);
                    if (digit < 0 || digit != base.digit(age + 1, p))
                        return false;
                }
            return true;
        });
        items.bets = c.form.size == 1 ? draws::kFrontNumbers : draws::kFrontNumbers / draws::kDigitValues;
        return kViewShown;
    }

    // The newest draw's digits are put in place of the "●".
    void compileTicket(std::string_view, std::string_view itemText, std::string_view latestDigits,
                       TicketCondition& item) const override {
        std::string mask;
        const auto characters = shell::splitChars(itemText);
        for (std::size_t p = 0; p < characters.size(); ++p) {
            std::string_view character = characters[p];
            if (character == "●") {
                // charAt counts from 1 while p counts from 0. With latest digits beginning 482915,
                // the item "●○○○○○" gives the line text "4○○○○○" and positions[0] = 1 << 4 = 16.
                const std::string_view latest = shell::charAt(latestDigits, p + 1);
                // If the latest digits are too short the "●" stays in the line.
                if (!latest.empty())
                    character = latest;
            }
            mask += character;
            // The bound keeps a longer item text from writing past the six positions. Positions
            // marked "○" are left as they were, so they add no restriction from here.
            if (p < draws::kFrontPositions && character != "○") {
                const int digit = digitOf(character);
                item.positions[p] = digit < 0 ? 0 : static_cast<DigitMask>(1u << digit);
            }
        }
        item.line = "附加条件：出号再现--" + mask;
    }
    std::optional<std::string> itemProblem(std::string_view formText, std::string_view item,
                                           const FormDescription&) const override {
        const auto characters = shell::splitChars(item);
        int marked = 0;
        // The length is counted in characters, not bytes, as "●" and "○" take several bytes each
        // in UTF-8.
        bool ok = characters.size() == draws::kFrontPositions;
        for (std::string_view c : characters) {
            ok = ok && (c == "●" || c == "○");
            marked += c == "●";
        }
        // 0 means that the form text names no count; then any number of marks from one upwards is
        // accepted. For a text ending in "1位", "●●○○○○" is refused because two marks are not one.
        const int wanted = formText.ends_with("1位") ? 1 : formText.ends_with("2位") ? 2 : 0;
        if (!ok || marked == 0 || (wanted > 0 && marked != wanted))
            return std::string(formText) + "的组合项目应为六个“●”“○”，“●”标出" +
                   (wanted > 0 ? std::to_string(wanted) + "个" : "") + "与上期相同的位置（如●○○○○○）";
        return std::nullopt;
    }
};

} // namespace repeatfromprevious

// One shared object, built on the first call and kept until the program ends.
const FamilyRules& repeatFromPreviousFamily() {
    static const repeatfromprevious::RepeatFromPrevious rules;
    return rules;
}

} // namespace qxc::stats
