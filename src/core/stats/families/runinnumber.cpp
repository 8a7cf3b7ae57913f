/*
 * Rules for items of two or three digits that must stand side by side, in order, within the six
 * front digits. Draws and ticket bodies are tested by a text search, while the view fills a bit
 * table with one row per possible run. The closing function counts how many of the six-digit
 * bodies hold a given run, and countedChance turns that into the item's own probability, because
 * runs that overlap themselves are rarer than others of the same length.
 */
#include "core/stats/families/runinnumber.h"

#include "core/stats/families/common.h"
#include "core/stats/formviewbuild.h"

namespace qxc::stats {
namespace runinnumber {

using namespace familytext;

class RunInNumber final : public FamilyRules {
public:
    RunInNumber() : FamilyRules(Family::RunInNumber) {}

    std::string searchName(std::string_view, const FormDescription&) const override { return "特征连码"; }

    void addForms(std::vector<PatternForm>& forms) const override {
        // The length is the last character of the form text, which readView and itemProblem read
        // back.
        for (int length = 2; length <= 3; ++length) {
            PatternForm form;
            form.family = family();
            form.text = "特征连码" + std::to_string(length);
            form.size = length;
            forms.push_back(std::move(form));
        }
    }
    Reading readMatching(std::string_view text, FormDescription& form) const override {
        return readFamily(shell::startsWith(text, "特征连码"), family(), form);
    }
    Reading readView(std::string_view text, std::string_view, FormDescription& form) const override {
        if (!shell::startsWith(text, "特征连码"))
            return Reading::NotThis;
        form.family = family();
        // charAt counts from 1, so the character count is the place of the last character.
        // Anything but "2" there is taken as length 3.
        form.size = shell::charAt(text, shell::charCount(text)) == "2" ? 2 : 3;
        return Reading::Read;
    }
    Reading readTicket(std::string_view text, FormDescription& form) const override { return readMatching(text, form); }

    std::size_t candidateCount(const PatternForm& form) const override {
        // 100 items for length 2 and 1,000 for length 3. The index is the run's value, and padding
        // keeps its leading zeros: index 7 at length 3 is "007".
        return static_cast<std::size_t>(power(draws::kDigitValues, form.size));
    }
    std::string itemText(const PatternForm& form, std::size_t index, const GroupingOrders&) const override {
        return shell::zeroPadded(static_cast<long long>(index), form.size);
    }
    // These are the figures for runs that cannot overlap themselves: "12" is in 49,401 bodies, and
    // "123" in 4 × 1,000 − 1 = 3,999, as 123123 holds it twice. Times 15 they give 741,015 and
    // 59,985. buildView uses the same two numbers.
    long long betsNeeded(const PatternForm& form, std::size_t) const override {
        return form.size == 2 ? 741015 : 59985;
    }

    RunRules runRules() const override {
        RunRules rules;
        rules.shortWindowFromN = true;
        return rules;
    }
    // A run with a repeated digit is held by fewer bodies than one without: its
    // chance is counted, not its bets over every number.
    std::optional<double> countedChance(std::string_view itemText) const override {
        // "00" gives 45,739 / 1,000,000 = 0.045739 where "12" gives 0.049401. A text that is not a
        // run of one to six digits gives 0, not an absent value.
        return static_cast<double>(bodiesHoldingRun(itemText)) / static_cast<double>(draws::kFrontNumbers);
    }

    void readMatchItem(std::string_view itemText, MatchItem& item) const override { item.text = std::string(itemText); }
    bool matches(const MatchItem& item, const DrawDigits&, const draws::DrawRecord& draw,
                 const draws::DrawRecord*) const override {
        // An empty text is found in any string, so it has to be refused before the search.
        return !item.text.empty() && draw.digits.find(item.text) != std::string::npos;
    }

    FormView::Status buildView(const ViewContext& c, FormView::Items& items) const override {
        const ViewBase& base = c.base;
        const int length = c.form.size;
        const int values = length == 2 ? 100 : 1000;
        std::vector<std::string> texts;
        for (int v = 0; v < values; ++v)
            texts.push_back(shell::zeroPadded(v, length));
        ViewFactor f;
        f.texts = std::move(texts);
        // The table is one flat block, base.words() words per run value, and the bit within a row
        // is the draw's age. Run 12 starts at word 12 × words. All bits start clear, as only hits
        // are written below.
        f.bits.assign(static_cast<std::size_t>(values) * static_cast<std::size_t>(base.words()), 0);
        // A draw that holds the same run twice merely sets its bit again, so it still counts as
        // one hit.
        forEachRunInNumber(base.bits(), length, [&](int age, int value) {
            setBit(f.bits.data() + static_cast<std::size_t>(value) * static_cast<std::size_t>(base.words()), age);
        });
        items.factors.push_back(std::move(f));
        items.bets = length == 2 ? 741015 : 59985;
        return kViewShown;
    }

    void compileTicket(std::string_view, std::string_view itemText, std::string_view,
                       TicketCondition& item) const override {
        item.text = std::string(itemText);
        item.line = "附加条件：特征连码--" + item.text;
        item.bodyTest = [](const TicketCondition& self, const DrawDigits& d) {
            // The digits must be turned into characters because the item is kept as text; the view
            // over them is used only inside this call, while the array is alive.
            std::array<char, draws::kFrontPositions> body{};
            for (std::size_t p = 0; p < draws::kFrontPositions; ++p)
                body[p] = static_cast<char>('0' + d[p]);
            return !self.text.empty() &&
                   std::string_view(body.data(), body.size()).find(self.text) != std::string_view::npos;
        };
    }
    std::optional<std::string> itemProblem(std::string_view formText, std::string_view item,
                                           const FormDescription&) const override {
        const std::string_view last = shell::charAt(formText, shell::charCount(formText));
        // 0 means that the form text names no length. The item may then have up to six digits, the
        // most a body could hold.
        const int length = last == "2" ? 2 : last == "3" ? 3 : 0;
        if (!shell::allAsciiDigits(item) ||
            (length > 0 ? static_cast<int>(item.size()) != length : item.size() > draws::kFrontPositions))
            return std::string(formText) + "的组合项目应为" +
                   (length > 0 ? std::to_string(length) + "位数字" : "一至六位数字");
        return std::nullopt;
    }
};

} // namespace runinnumber

const FamilyRules& runInNumberFamily() {
    static const runinnumber::RunInNumber rules;
    return rules;
}

// Works on the run's text alone and keeps nothing between calls. For "00" the counts of bodies at
// states 0, 1 and 2 go from 1, 0, 0 to 9, 1, 0 after one digit and to 90, 9, 1 after two.
std::uint64_t bodiesHoldingRun(std::string_view run) {
    // Six digits read left to right by the run's prefix automaton: the state is the
    // longest prefix of the run that the digits read so far end with; reaching the
    // whole run is kept.
    const std::size_t n = run.size();
    // An empty run would start in its finished state and count all 1,000,000 bodies, so it is
    // refused together with runs that are too long or hold other characters.
    if (n == 0 || n > static_cast<std::size_t>(draws::kFrontPositions) ||
        run.find_first_not_of("0123456789") != std::string_view::npos)
        return 0;
    // Tries the longest suffix first, so a failed step falls back no further than needed. For the
    // run "12" in state 1, reading another "1" gives "11", which still ends in "1", so the state
    // stays 1 and does not drop to 0.
    auto next = [&](std::size_t state, char digit) {
        std::string text(run.substr(0, state));
        text += digit;
        for (std::size_t length = std::min(text.size(), n); length > 0; --length)
            if (text.compare(text.size() - length, length, run.substr(0, length)) == 0)
                return length;
        return std::size_t{0};
    };
    std::vector<std::uint64_t> ways(n + 1, 0);
    ways[0] = 1;
    // Each round reads one more digit into a fresh vector, so no count moves on twice in a round.
    // The finished state n sends its ten digits back to itself, which is why a body with several
    // occurrences is counted once.
    for (int p = 0; p < draws::kFrontPositions; ++p) {
        std::vector<std::uint64_t> after(n + 1, 0);
        for (std::size_t state = 0; state <= n; ++state)
            for (char digit = '0'; digit <= '9' && ways[state] > 0; ++digit)
                after[state == n ? n : next(state, digit)] += ways[state];
        ways = std::move(after);
    }
    return ways[n];
}

} // namespace qxc::stats
