/*
 * Serves three families that limit the digits at marked front positions: a free set at one
 * position, a free set at each of two, or a run of consecutive digits at each of three to five.
 * addForms lists the forms, candidateCount and itemText number the items of one form, and
 * buildView lays out the same sets as one factor for each marked position. An item's index must
 * decode here in the same order as in the hit visitors of the header, or hits and texts would
 * belong to different items. Matching and tickets share the field tests of the base class.
 */
#include "core/stats/families/positionsets.h"

#include "core/stats/families/common.h"
#include "core/stats/formviewbuild.h"

namespace qxc::stats {
namespace positionsets {

using namespace familytext;

// The families' names, as the form list's search knows them.
constexpr std::string_view kOneSetName = "极限遗漏1位";
constexpr std::string_view kTwoSetsName = "极限遗漏2位";
constexpr std::string_view kRunsName = "粘连遗漏";

// The caller must keep start + length within 10, or characters after '9' would be written.
std::string runText(int start, int length) {
    std::string out;
    for (int d = start; d < start + length; ++d)
        out += static_cast<char>('0' + d);
    return out;
}

// The view's reading of the three: "极限遗漏1位", "极限遗漏2位", "粘连遗漏n位", then
// the set size and the mask.
Reading readOmissionView(std::string_view text, bool named, int positions, Family family, FormDescription& form) {
    if (!named)
        return Reading::NotThis;
    form.family = family;
    // Characters count from 1: in "极限遗漏2位3码" the seventh is the set size 3 and the eighth is "码",
    // so the mask starts at the ninth. Neither value is checked here; itemProblem and buildView
    // test them before use.
    form.size = viewNumber(shell::charAt(text, 7));
    form.mask = maskOf(shell::midChars(text, 9, draws::kFrontPositions));
    form.positions = positions;
    return Reading::Read;
}

bool omissionText(std::string_view text) { return shell::midChars(text, 3, 2) == "遗漏"; }

// What the three share: items of six fields, one reading in the matching and ticket
// orders, one condition line.
class PositionSetsBase : public FamilyRules {
public:
    using FamilyRules::FamilyRules;

    void readMatchItem(std::string_view itemText, MatchItem& item) const override {
        item.allowed = fieldDigits(itemText);
    }
    bool matches(const MatchItem& item, const DrawDigits& d, const draws::DrawRecord&,
                 const draws::DrawRecord*) const override {
        return fieldsAllow(item, d);
    }

    void compileTicket(std::string_view, std::string_view itemText, std::string_view,
                       TicketCondition& item) const override {
        const auto parts = shell::split(itemText, "-");
        item.positions = partMasks(parts);
        item.line = "附加条件：遗漏--" + firstSix(parts);
    }
    std::optional<std::string> itemProblem(std::string_view formText, std::string_view item,
                                           const FormDescription&) const override {
        const auto view = readViewForm(formText);
        // If the form text reads as a view, its mask and size rule the item. If not, both stay 0
        // and the item's own fields show which positions are marked.
        const std::uint8_t mask = view ? view->mask : 0;
        const int size = view ? view->size : 0;
        // The number of marks must agree with the number in the name: a 极限遗漏2位 form with three
        // marks is unreadable, whatever the item says.
        if (view && (mask == 0 || markedCount(mask) != view->positions || size < 1))
            return unreadableForm(formText);
        const auto fields = sixFields(item);
        bool ok = !fields.empty();
        bool anyDigits = false;
        for (std::size_t p = 0; ok && p < fields.size(); ++p) {
            // Take size 3 with only the third position marked: "*-*-012-*-*-*" passes,
            // "*-*-01-*-*-*" fails on size, and "0-*-012-*-*-*" fails at once because an unmarked
            // field must be "*".
            const bool marked = view ? (mask >> p) & 1u : fields[p] != "*";
            if (marked)
                ok = distinctDigits(fields[p]) && (!view || static_cast<int>(fields[p].size()) == size);
            else
                ok = fields[p] == "*";
            // Without a view, six "*" fields pass each test above; this flag is what rejects them.
            anyDigits = anyDigits || marked;
        }
        if (!ok || !anyDigits)
            return std::string(formText) + "的组合项目应为以“-”连接的六段：标●的位置写" +
                   (view ? withLength(size) : "") + "不重复的数字，其余写“*”（如*-*-012-*-*-*）";
        return std::nullopt;
    }

protected:
    // Bit p of set stands for position p. The positions count is taken from the mask, so the two
    // cannot disagree, and six positions fit the eight-bit mask without loss.
    void add(std::vector<PatternForm>& forms, std::string text, int size, std::uint32_t set) const {
        PatternForm form;
        form.family = family();
        form.text = std::move(text) + maskText(static_cast<std::uint8_t>(set));
        form.size = size;
        form.mask = static_cast<std::uint8_t>(set);
        form.positions = markedCount(form.mask);
        forms.push_back(std::move(form));
    }
};

class OnePositionSet final : public PositionSetsBase {
public:
    OnePositionSet() : PositionSetsBase(Family::OnePositionSet) {}

    // The matching order reads every 遗漏 form as this one: the name is the one the
    // text's own family goes by.
    std::string searchName(std::string_view formText, const FormDescription& form) const override {
        // The call goes to the family that owns the name. Those two return constants, so it cannot
        // come back here; any other text gets this family's name.
        if (shell::startsWith(formText, kTwoSetsName))
            return twoPositionSetsFamily().searchName(formText, form);
        if (shell::startsWith(formText, kRunsName))
            return positionRunsFamily().searchName(formText, form);
        return std::string(kOneSetName);
    }

    void addForms(std::vector<PatternForm>& forms) const override {
        // Five sizes at six positions make 30 forms.
        for (int m = 1; m <= 5; ++m)
            for (auto set : lexSubsets(draws::kFrontPositions, 1))
                add(forms, "极限遗漏1位" + std::to_string(m) + "码", m, set);
    }
    // Every 遗漏 form is read as this one in the matching and ticket orders: its items
    // are six fields like 位码's.
    Reading readMatching(std::string_view text, FormDescription& form) const override {
        // The word may stand anywhere in the text here, while the view wants it at characters 3
        // and 4. Only family and mask are filled; size and positions keep what the caller had.
        if (!contains(text, "遗漏"))
            return Reading::NotThis;
        form.family = family();
        form.mask = maskOf(shell::midChars(text, 9, draws::kFrontPositions));
        return Reading::Read;
    }
    Reading readView(std::string_view text, std::string_view, FormDescription& form) const override {
        return readOmissionView(text, omissionText(text) && shell::startsWith(text, "极限遗漏1位"), 1, family(), form);
    }
    Reading readTicket(std::string_view text, FormDescription& form) const override {
        return readFamily(contains(text, "遗漏"), family(), form);
    }

    std::size_t candidateCount(const PatternForm& form) const override {
        // One candidate for each way to choose size digits out of ten: size 3 gives 120. The index
        // is a place in this same list, which itemText uses to write the digits.
        return lexSubsets(draws::kDigitValues, form.size).size();
    }
    std::string itemText(const PatternForm& form, std::size_t index, const GroupingOrders&) const override {
        return fieldsText(form.mask, {digitsOf(lexSubsets(draws::kDigitValues, form.size)[index])});
    }
    long long betsNeeded(const PatternForm& form, std::size_t) const override {
        // Each digit at a position takes a tenth of all numbers, so a set of 3 needs three tenths.
        return form.size * (draws::kNumberCount / draws::kDigitValues);
    }
    int divisor() const override { return 30000; }

    FormView::Status buildView(const ViewContext& c, FormView::Items& items) const override {
        const FormDescription& d = c.form;
        // The view takes sizes up to 7, beyond the 5 that addForms lists. Outside the range, or
        // without a mark, the view is shown with no factors, and front() is not called on an empty
        // list.
        if (d.size < 1 || d.size > 7 || c.marked.empty())
            return kViewShown;
        items.factors.push_back(setFactor(c.base, lexSubsets(draws::kDigitValues, d.size), c.marked.front()));
        items.bets = d.size * (draws::kNumberCount / draws::kDigitValues);
        return kViewShown;
    }
};

class TwoPositionSets final : public PositionSetsBase {
public:
    TwoPositionSets() : PositionSetsBase(Family::TwoPositionSets) {}

    std::string searchName(std::string_view, const FormDescription&) const override {
        return std::string(kTwoSetsName);
    }

    void addForms(std::vector<PatternForm>& forms) const override {
        // Five sizes with 15 pairs of positions make 75 forms.
        for (int m = 1; m <= 5; ++m)
            for (auto set : lexSubsets(draws::kFrontPositions, 2))
                add(forms, "极限遗漏2位" + std::to_string(m) + "码", m, set);
    }
    Reading readView(std::string_view text, std::string_view, FormDescription& form) const override {
        return readOmissionView(text, omissionText(text) && shell::startsWith(text, "极限遗漏2位"), 2, family(), form);
    }

    std::size_t candidateCount(const PatternForm& form) const override {
        const auto n = lexSubsets(draws::kDigitValues, form.size).size();
        return n * n;
    }
    std::string itemText(const PatternForm& form, std::size_t index, const GroupingOrders&) const override {
        const auto& sets = lexSubsets(draws::kDigitValues, form.size);
        // The index is a two-digit number in base sets.size(), with the first marked position as
        // the high digit. At size 3 there are 120 sets, so index 121 is set 1 at both positions
        // and index 120 is set 1 with set 0.
        return fieldsText(form.mask, {digitsOf(sets[index / sets.size()]), digitsOf(sets[index % sets.size()])});
    }
    long long betsNeeded(const PatternForm& form, std::size_t) const override {
        // Two independent positions allow size * size of the 100 digit pairs: size 3 needs 9
        // hundredths of all numbers.
        return static_cast<long long>(form.size) * form.size *
               (draws::kNumberCount / (draws::kDigitValues * draws::kDigitValues));
    }
    int divisor() const override { return 30000; }

    FormView::Status buildView(const ViewContext& c, FormView::Items& items) const override {
        const FormDescription& d = c.form;
        // Equal ends mean a single marked position, which would put both factors on the same
        // digit.
        if (d.size < 1 || d.size > 7 || c.marked.empty() || c.marked.front() == c.marked.back())
            return kViewShown;
        const auto& sets = lexSubsets(draws::kDigitValues, d.size);
        items.factors.push_back(setFactor(c.base, sets, c.marked.front()));
        items.factors.push_back(setFactor(c.base, sets, c.marked.back()));
        items.bets = static_cast<long long>(d.size) * d.size *
                     (draws::kNumberCount / (draws::kDigitValues * draws::kDigitValues));
        return kViewShown;
    }
};

class PositionRuns final : public PositionSetsBase {
public:
    PositionRuns() : PositionSetsBase(Family::PositionRuns) {}

    std::string searchName(std::string_view, const FormDescription&) const override { return std::string(kRunsName); }

    void addForms(std::vector<PatternForm>& forms) const override {
        // Each pair is the number of positions and the shortest run listed. Lengths go up to 5,
        // which gives 80 forms for three positions, 30 for four and 12 for five.
        const std::array<std::pair<int, int>, 3> runFamilies = {{{3, 2}, {4, 4}, {5, 4}}};
        for (auto [positions, firstLength] : runFamilies)
            for (int m = firstLength; m <= 5; ++m)
                for (auto set : lexSubsets(draws::kFrontPositions, positions))
                    add(forms, "粘连遗漏" + std::to_string(positions) + "位" + std::to_string(m) + "码", m, set);
    }
    // The last of the view's 遗漏 tests: a 遗漏 text that none of the three names is
    // no form at all.
    Reading readView(std::string_view text, std::string_view, FormDescription& form) const override {
        if (!omissionText(text))
            return Reading::NotThis;
        if (!(shell::startsWith(text, "粘连遗漏3位") || shell::startsWith(text, "粘连遗漏4位") ||
              shell::startsWith(text, "粘连遗漏5位")))
            return Reading::Refused;
        // The fifth character is the 3, 4 or 5 just tested, so it can serve as the number of
        // positions.
        return readOmissionView(text, true, viewNumber(shell::charAt(text, 5)), family(), form);
    }

    std::size_t candidateCount(const PatternForm& form) const override {
        // Runs do not wrap, so a run of 4 can start at 0 to 6: seven starts, and 7 * 7 * 7 = 343
        // candidates for three positions.
        return static_cast<std::size_t>(power(draws::kDigitValues + 1 - form.size, markedCount(form.mask)));
    }
    std::string itemText(const PatternForm& form, std::size_t index, const GroupingOrders&) const override {
        const int base = draws::kDigitValues + 1 - form.size;
        const int marked = markedCount(form.mask);
        std::vector<std::string> runs(static_cast<std::size_t>(marked));
        std::size_t rest = index;
        // The index is decoded from its lowest digit, so the last marked position changes fastest.
        // With size 4 and three marks, index 50 is 1, 0, 1 in base 7 and gives the runs 1234, 0123
        // and 1234.
        for (int i = marked - 1; i >= 0; --i) {
            runs[static_cast<std::size_t>(i)] =
                runText(static_cast<int>(rest % static_cast<std::size_t>(base)), form.size);
            rest /= static_cast<std::size_t>(base);
        }
        return fieldsText(form.mask, runs);
    }
    long long betsNeeded(const PatternForm& form, std::size_t) const override {
        const int marked = markedCount(form.mask);
        // Marked positions take size digits each, the others all ten, and the last number is free.
        // Size 4 at three positions gives 64 * 1000 times kLastValues.
        return power(form.size, marked) * draws::kLastValues *
               power(draws::kDigitValues, draws::kFrontPositions - marked);
    }
    int divisor() const override { return 20000; }

    FormView::Status buildView(const ViewContext& c, FormView::Items& items) const override {
        const FormDescription& d = c.form;
        const int n = static_cast<int>(c.marked.size());
        // The loop below indexes marked up to d.positions, so a mask with fewer marks must stop
        // here.
        if (d.size < 1 || d.size > 9 || n < d.positions)
            return kViewShown;
        std::vector<std::uint32_t> runs;
        // The lowest size bits are moved up by start. For size 4 the last start is 6, covering
        // digits 6 to 9, so the order and number of runs agree with itemText.
        for (int start = 0; start + d.size <= draws::kDigitValues; ++start)
            runs.push_back(((1u << d.size) - 1) << start);
        for (int j = 0; j < d.positions; ++j)
            items.factors.push_back(setFactor(c.base, runs, c.marked[static_cast<std::size_t>(j)]));
        items.bets = power(d.size, d.positions) * draws::kLastValues *
                     power(draws::kDigitValues, draws::kFrontPositions - d.positions);
        return kViewShown;
    }
};

} // namespace positionsets

const FamilyRules& onePositionSetFamily() {
    static const positionsets::OnePositionSet rules;
    return rules;
}

const FamilyRules& twoPositionSetsFamily() {
    static const positionsets::TwoPositionSets rules;
    return rules;
}

const FamilyRules& positionRunsFamily() {
    static const positionsets::PositionRuns rules;
    return rules;
}

} // namespace qxc::stats
