/*
 * Tests how many of the six front digits fall into a group of digits chosen for their position,
 * and whether that count lies within the form's bounds. The grouping's name leads to a number, the
 * number to one digit order per position, and a window of the form's width, cut from each order at
 * the same start, gives the six groups. Orders are stored written twice, so a window can run past
 * the end and begin again at the front. The same steps serve the catalogue, the form view and the
 * statistics run, while a ticket takes its groups directly from the item text. Random orders have
 * to pass groupingUsable before they are used.
 */
#include "core/stats/families/grouping.h"

#include "core/stats/families/common.h"
#include "core/stats/formviewbuild.h"

namespace qxc::stats {
namespace groupingfamily {

using namespace familytext;

// The fixed cyclic orders of 隔 s 分组: the digits sorted by (digit mod s), then value.
constexpr std::array<std::string_view, 6> kStepOrders = {"0123456789", "0246813579", "0369147258",
                                                         "0481592637", "0516273849", "0617283945"};

// The catalogue's number of a grouping name: "隔1".."隔6" and "随机1".."随机10".
int groupingNumber(std::string_view name) {
    // The whole name is compared, so 随机1 is not taken for 随机10. Numbers 1..6 and 11..20 are the
    // ones groupingOrders and groupingUsable work with; 0 stands for an unknown name.
    for (int s = 1; s <= 6; ++s)
        if (name == "隔" + std::to_string(s))
            return s;
    for (int n = 1; n <= 10; ++n)
        if (name == "随机" + std::to_string(n))
            return 10 + n;
    return 0;
}

// The text before the first "分组" (empty when there is none).
std::string groupingName(std::string_view text) {
    const std::size_t name = text.find("分组");
    return std::string(text.substr(0, name == std::string_view::npos ? 0 : name));
}

// The character right after the first "组", as read by readNumber; fallback without one.
template <class ReadNumber>
int afterFirstGroup(std::string_view text, int fallback, ReadNumber&& readNumber) {
    // find gives a byte offset, so the byte length of 组 is added before one character is read:
    // 隔2分组4码出1-3 gives 4. Just one character is taken, which is enough for the widths 2..5 of the
    // catalogue.
    const std::size_t group = text.find("组");
    if (group == std::string_view::npos)
        return fallback;
    return readNumber(shell::charAt(text.substr(group + std::string_view("组").size()), 1));
}

// How many positions hold a digit of their group (bit d of groups[p] for digit d); a
// character that is not a digit is in no group. The draw test, the ticket's body test
// and the form view all count so.
template <class Groups>
int inGroupCount(const Groups& groups, const DrawDigits& d) {
    // The sign test guards the shift. A "*" field read by fieldDigits has just the kAnyCharacter
    // bit, which lies above all digits, so its position adds nothing to the count.
    int count = 0;
    for (std::size_t p = 0; p < draws::kFrontPositions; ++p)
        count += d[p] >= 0 && ((groups[p] >> d[p]) & 1u);
    return count;
}

class Grouping final : public FamilyRules {
public:
    Grouping() : FamilyRules(Family::Grouping) {}

    std::string searchName(std::string_view, const FormDescription& form) const override {
        // Numbers above 10 are the random groupings; an unknown name, with number 0, falls under
        // 隔位分组.
        return form.grouping.number > 10 ? "随机分组" : "隔位分组";
    }

    void addForms(std::vector<PatternForm>& forms) const override {
        for (int s = 1; s <= 6; ++s)
            addGrouping(forms, s, "隔" + std::to_string(s));
        for (int n = 1; n <= 10; ++n)
            addGrouping(forms, 10 + n, "随机" + std::to_string(n));
    }
    Reading readMatching(std::string_view text, FormDescription& form) const override {
        if (!contains(text, "码出"))
            return Reading::NotThis;
        form.family = family();
        // For 隔2分组4码出1-3 this yields size 4, low 1, high 3, name 隔2 and number 2. An unreadable
        // character becomes -1, and the text still counts as read.
        form.size = afterFirstGroup(text, -1, digitOf);
        boundsFromEnd(text, 3, form, digitOf);
        form.grouping.name = groupingName(text);
        form.grouping.number = groupingNumber(form.grouping.name);
        return Reading::Read;
    }
    // The digit orders only when the whole text is a grouping form's text.
    Reading readView(std::string_view text, std::string_view, FormDescription& form) const override {
        if (!contains(text, "码出"))
            return Reading::NotThis;
        form.family = family();
        form.size = afterFirstGroup(text, 0, viewNumber);
        boundsFromEnd(text, 2, form, viewNumber);
        form.grouping.name = groupingName(text);
        // The text is rebuilt from the values just read and compared whole. Any extra character,
        // or a value that could not be read, makes the two differ, and the grouping number is then
        // left as it came in.
        const std::string tail =
            "分组" + std::to_string(form.size) + "码出" + std::to_string(form.low) + "-" + std::to_string(form.high);
        if (text == form.grouping.name + tail)
            form.grouping.number = groupingNumber(form.grouping.name);
        return Reading::Read;
    }
    Reading readTicket(std::string_view text, FormDescription& form) const override {
        if (!contains(text, "码出"))
            return Reading::NotThis;
        form.family = family();
        // Width and grouping are not needed to test a ticket, since the item text spells out its
        // groups; itemProblem gets the width through matchedForm.
        boundsFromEnd(text, 3, form, digitOf);
        return Reading::Read;
    }

    // One window per start in the cyclic digit order.
    std::size_t candidateCount(const PatternForm&) const override { return draws::kDigitValues; }
    std::string itemText(const PatternForm& form, std::size_t index, const GroupingOrders& orders) const override {
        std::string out;
        for (std::size_t q = 0; q < draws::kFrontPositions; ++q) {
            if (q > 0)
                out += '-';
            // index counts from 0 and the window's start from 1. For 隔2 with width 4, index 0
            // gives 0246, and index 8 starts at the ninth digit and wraps round to 7902.
            out += groupWindow(orders[q], static_cast<int>(index) + 1, form.size);
        }
        return out;
    }
    long long betsNeeded(const PatternForm& form, std::size_t) const override {
        // The key is the two bounds side by side, "13" for 1-3. The last number is not part of the
        // condition, so the front count is multiplied by the number of last values.
        const std::string key = std::to_string(form.low) + std::to_string(form.high);
        return static_cast<long long>(draws::kLastValues) * GroupHitCount(form.size, key);
    }

    RunRules runRules() const override {
        RunRules rules;
        rules.needsPositiveScore = true;
        rules.stepsWithoutRow = true;
        return rules;
    }
    // The range keys with b > p have no form but count on the progress bar; "00" opens
    // every (grouping, width) block.
    int stepsBefore(const PatternForm& form) const override {
        // The steps are 6, 4, 2 and 0 for widths 2, 3, 4 and 5. They are added at one form per
        // block, the one with bounds 0-0, so that they count once.
        return form.low == 0 && form.high == 0 ? std::max(0, 10 - 2 * form.size) : 0;
    }
    bool prepareRun(const PatternForm& form, const RandomGroupings& groupings, GroupingOrders& orders) const override {
        // Checked first because groupingOrders does not validate a random grouping: a missing
        // field would become an empty order and give empty groups. On false the caller's orders
        // stay untouched.
        if (!groupingUsable(form.grouping, groupings))
            return false;
        orders = groupingOrders(form.grouping, groupings);
        return true;
    }

    void readMatchItem(std::string_view itemText, MatchItem& item) const override {
        item.allowed = fieldDigits(itemText);
    }
    bool matches(const MatchItem& item, const DrawDigits& d, const draws::DrawRecord&,
                 const draws::DrawRecord*) const override {
        const int inGroup = inGroupCount(item.allowed, d);
        // The bounds are not in the item text, so item.form has to be filled in before this test.
        return inGroup >= item.form.low && inGroup <= item.form.high;
    }

    FormView::Status buildView(const ViewContext& c, FormView::Items& items) const override {
        const FormDescription& d = c.form;
        const ViewBase& base = c.base;
        const FormViewInput& input = c.input;
        // This has to come before the windows are cut, because their characters serve as shift
        // counts below.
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
                // The mask comes from the same window as the text, so the row shown is the row
                // tested: 0246 sets bits 0, 2, 4 and 6. Starts run from 1 and rows from 0.
                for (char digit : group)
                    groups[static_cast<std::size_t>(start - 1)][q] |= 1u << (digit - '0');
            }
            texts.push_back(std::move(text));
        }
        // The draws' digits read once, not once per row.
        std::vector<DrawDigits> digits(static_cast<std::size_t>(base.draws()));
        for (int age = 0; age < base.draws(); ++age)
            digits[static_cast<std::size_t>(age)] = base.digitsAt(age);
        // A draw can hold in several rows at once, since neighbouring windows share digits, so
        // every row is tested instead of computing one row number per draw.
        c.wholeFactor(items, std::move(texts), [&](int age, std::size_t row) {
            const int inGroup = inGroupCount(groups[row], digits[static_cast<std::size_t>(age)]);
            return inGroup >= d.low && inGroup <= d.high;
        });
        items.bets = static_cast<long long>(draws::kLastValues) *
                     GroupHitCount(d.size, std::to_string(d.low) + std::to_string(d.high));
        return kViewShown;
    }

    void compileTicket(std::string_view formText, std::string_view itemText, std::string_view,
                       TicketCondition& item) const override {
        const auto groups = shell::split(itemText, "-");
        // partMasks reads "*" as all ten digits, which would count the position for every draw.
        // The loop below sets such a group to 0, so it adds nothing, as in matches.
        item.groups = partMasks(groups);
        for (std::size_t p = 0; p < draws::kFrontPositions && p < groups.size(); ++p)
            if (groups[p] == "*")
                item.groups[p] = 0; // a group is a set of digits, never a wildcard
        item.line = "附加条件：定位出球 " + boundsText(formText) + " " + firstSix(groups);
        // The test captures nothing and reads groups and bounds from the condition passed to it,
        // so it holds no reference to item or to the texts.
        item.bodyTest = [](const TicketCondition& self, const DrawDigits& d) {
            const int count = inGroupCount(self.groups, d);
            return count >= self.form.low && count <= self.form.high;
        };
    }
    std::optional<std::string> itemProblem(std::string_view formText, std::string_view item,
                                           const FormDescription& ticketForm) const override {
        const int size = matchedForm(formText).size;
        // An unreadable bound is -1: a bad low fails the first comparison and a bad high the
        // second, because it is below any low that passed.
        if (ticketForm.low < 0 || ticketForm.high < ticketForm.low || ticketForm.high > draws::kFrontPositions)
            return unreadableForm(formText);
        const auto fields = sixFields(item);
        // sixFields returns nothing unless there are exactly six fields. With width 4 the field
        // 2468 passes, while 2446 (a repeat) and 246 (too short) fail; a width of 0 or less drops
        // the length check.
        bool ok = !fields.empty();
        for (const auto& field : fields)
            ok = ok && distinctDigits(field) && (size <= 0 || static_cast<int>(field.size()) == size);
        if (!ok)
            return std::string(formText) + "的组合项目应为以“-”连接的六组" + withLength(size) +
                   "不重复的数字（如2468-2468-2468-2468-2468-2468）";
        return std::nullopt;
    }

private:
    void addGrouping(std::vector<PatternForm>& forms, int number, const std::string& name) const {
        // An upper bound above the width gets no form, so at width 2 any range ending at 3 or more
        // is left out. stepsBefore makes up for these on the progress bar.
        for (int p = 2; p <= 5; ++p)
            for (auto [a, b] : kRangeKeys)
                if (b <= p) {
                    PatternForm form;
                    form.family = family();
                    form.text =
                        name + "分组" + std::to_string(p) + "码出" + std::to_string(a) + "-" + std::to_string(b);
                    form.size = p;
                    form.low = a;
                    form.high = b;
                    form.grouping = FormGrouping{name, number};
                    forms.push_back(std::move(form));
                }
    }
};

} // namespace groupingfamily

const FamilyRules& groupingFamily() {
    static const groupingfamily::Grouping rules;
    return rules;
}

// Writing each order twice is what makes the wrap work: the last start, 10, with width 5 reaches
// character 14 of 20. Random number 11 reads entry 0 and 20 reads entry 9. Any other number leaves
// the orders as they were constructed.
GroupingOrders groupingOrders(int number, const RandomGroupings& groupings) {
    GroupingOrders orders;
    if (number >= 1 && number <= 6) {
        const std::string order(groupingfamily::kStepOrders[static_cast<std::size_t>(number - 1)]);
        orders.fill(order + order);
    } else if (number >= 11 && number <= 20) {
        const auto fields = shell::split(groupings[static_cast<std::size_t>(number - 11)], "-");
        for (std::size_t q = 0; q < draws::kFrontPositions; ++q) {
            const std::string field = q < fields.size() ? fields[q] : std::string();
            orders[q] = field + field;
        }
    }
    return orders;
}

// The step orders are constants and need no check, while a random one depends on the stored text.
// The numbers 0 and 7..10 belong to no grouping and are refused.
bool groupingUsable(int number, const RandomGroupings& groupings) {
    if (number >= 1 && number <= 6)
        return true;
    if (number >= 11 && number <= 20)
        return isValidGrouping(groupings[static_cast<std::size_t>(number - 11)]);
    return false;
}

// Expects an order already doubled and a start from 1; start 10 with width 5 on 隔1 gives 90123.
std::string groupWindow(const std::string& doubledOrder, int start, int width) {
    return std::string(shell::midChars(doubledOrder, static_cast<std::size_t>(start), static_cast<std::size_t>(width)));
}

} // namespace qxc::stats
