/*
 * Checks each front digit of a draw against the item's field for that position, and builds a form
 * view from a code of six widths. It offers no candidates: addForms adds nothing and
 * candidateCount is 0, so items come from text. For matching, readMatchItem fills the allowed
 * digits that matches then tests; a ticket keeps its masks in positions instead. For a view,
 * readView must fill the form's widths before buildView turns them into one factor for each
 * position.
 */
#include "core/stats/families/positioncode.h"

#include "core/stats/families/common.h"
#include "core/stats/formviewbuild.h"

namespace qxc::stats {
namespace positioncode {

using namespace familytext;

// Six code characters: "*" (width 10) or a digit 1..9; false for anything else.
bool readPositionCode(std::string_view code, std::array<int, draws::kFrontPositions>& widths) {
    // The text is split by characters, not bytes, so the count of six holds for non-ASCII input
    // too. The widths are stored as they are read: "3*0111" leaves 3 and 10 behind before the "0"
    // makes the result false.
    const auto characters = shell::splitChars(code);
    if (characters.size() != draws::kFrontPositions)
        return false;
    for (std::size_t p = 0; p < draws::kFrontPositions; ++p) {
        const auto c = characters[p];
        if (c == "*")
            widths[p] = draws::kDigitValues;
        else if (c.size() == 1 && c[0] >= '1' && c[0] <= '9')
            widths[p] = c[0] - '0';
        else
            return false;
    }
    return true;
}

class PositionCode final : public FamilyRules {
public:
    PositionCode() : FamilyRules(Family::PositionCode) {}

    std::string searchName(std::string_view, const FormDescription&) const override { return "位码"; }

    void addForms(std::vector<PatternForm>&) const override {}
    Reading readMatching(std::string_view text, FormDescription& form) const override {
        return readFamily(shell::startsWith(text, "位码"), family(), form);
    }
    // The view's last test: any text is a position code, read from characters 3..8 or
    // from positionCode when that is not empty.
    Reading readView(std::string_view text, std::string_view positionCode, FormDescription& form) const override {
        form.family = family();
        // Characters count from 1, so "位码3*5**2" gives "3*5**2" and the widths 3, 10, 5, 10, 10
        // and 2.
        if (!readPositionCode(positionCode.empty() ? shell::midChars(text, 3, draws::kFrontPositions) : positionCode,
                              form.widths))
            return Reading::Refused;
        return Reading::Read;
    }
    Reading readTicket(std::string_view text, FormDescription& form) const override { return readMatching(text, form); }

    std::size_t candidateCount(const PatternForm&) const override { return 0; }
    std::string itemText(const PatternForm&, std::size_t, const GroupingOrders&) const override { return {}; }
    long long betsNeeded(const PatternForm&, std::size_t) const override { return 0; }

    void readMatchItem(std::string_view itemText, MatchItem& item) const override {
        item.allowed = fieldDigits(itemText);
    }
    bool matches(const MatchItem& item, const DrawDigits& d, const draws::DrawRecord&,
                 const draws::DrawRecord*) const override {
        return fieldsAllow(item, d);
    }

    bool asksBeforeView() const override { return true; }
    FormView::Status buildView(const ViewContext& c, FormView::Items& items) const override {
        const ViewBase& base = c.base;
        // The code leaves the last number free, so the count starts from all its values and is
        // multiplied by each width. Widths 3, 10, 5, 10, 10 and 2 give 30000 times kLastValues.
        long long bets = draws::kLastValues;
        for (int p = 0; p < draws::kFrontPositions; ++p) {
            const int width = c.form.widths[static_cast<std::size_t>(p)];
            bets *= width;
            // Ten digits make the same set from any start, so one entry that accepts every draw
            // replaces ten equal windows.
            if (width == draws::kDigitValues) {
                items.factors.push_back(base.factor({"*"}, p, [](int, std::size_t) { return true; }));
                continue;
            }
            std::vector<std::uint32_t> windows;
            // Windows wrap past 9, so there are ten for any width and each digit falls in exactly
            // width of them. Width 3 from start 9 sets bits 9, 0 and 1.
            for (int start = 0; start < draws::kDigitValues; ++start) {
                std::uint32_t set = 0;
                for (int j = 0; j < width; ++j)
                    set |= 1u << ((start + j) % draws::kDigitValues);
                windows.push_back(set);
            }
            ViewFactor f = setFactor(base, windows, p);
            // The window's text runs in cyclic order from its start ("901").
            for (int start = 0; start < draws::kDigitValues; ++start) {
                std::string text;
                for (int j = 0; j < width; ++j)
                    text += static_cast<char>('0' + (start + j) % draws::kDigitValues);
                // Texts are matched to windows by start, so both loops must run in the same order.
                f.texts[static_cast<std::size_t>(start)] = text;
            }
            items.factors.push_back(std::move(f));
        }
        items.bets = bets;
        return kViewShown;
    }

    void compileTicket(std::string_view, std::string_view itemText, std::string_view,
                       TicketCondition& item) const override {
        item.positions = partMasks(shell::split(itemText, "-"));
        item.line = "组号条件：位码--" + std::string(itemText);
    }
    // "位码" + six widths ("位码111111") fixes each field's size; "位码" alone does not.
    std::optional<std::string> itemProblem(std::string_view formText, std::string_view item,
                                           const FormDescription&) const override {
        const auto view = readViewForm(formText);
        // Sizes are enforced only if the form text reads as a view of this family; otherwise
        // view->widths is not touched and a field may have its own length.
        const bool widths = view && view->family == family();
        const auto fields = sixFields(item);
        bool ok = !fields.empty();
        for (std::size_t p = 0; ok && p < fields.size(); ++p) {
            const int width = widths ? view->widths[p] : 0;
            // With "位码3*5**2" the first field needs three digits, so "*" fails there, while the
            // second may be "*" because its width is ten.
            if (fields[p] == "*")
                ok = !widths || width == draws::kDigitValues;
            else
                ok = distinctDigits(fields[p]) && (!widths || static_cast<int>(fields[p].size()) == width);
        }
        if (!ok)
            return std::string(formText) + "的组合项目应为以“-”连接的六段，每段为“*”或不重复的数字" +
                   (widths ? "，各段的位数依形态所写" : "") + "（如1-2-3-4-5-67）";
        return std::nullopt;
    }
};

} // namespace positioncode

const FamilyRules& positionCodeFamily() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const positioncode::PositionCode rules;
    return rules;
}

} // namespace qxc::stats
