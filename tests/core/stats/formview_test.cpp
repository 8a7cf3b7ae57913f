/*
 * Compares the form view with a slow, literal reference and pins the view's special cases.
 * referenceItems lists the items a form must show, referenceRow tests the draws one at a time with
 * ItemMatcher and builds the expected row, and viewOf runs dispatchForm and computeFormView on the
 * same history, window and groupings. Rows are compared by index, so the order of items counts as
 * much as their content. Further tests cover damaged or empty histories, dispatch, unusable forms,
 * the stored result of all forms and cells fetched singly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>

#include "core/shell/codepoints.h"
#include "core/shell/textfile.h"
#include "core/shell/textutil.h"
#include "core/stats/formmatch.h"
#include "core/stats/formview.h"
#include "core/stats/frequencytables.h"
#include "core/stats/omission.h"
#include "support/randomdraws.h"
#include "support/tempdir.h"

using namespace qxc::stats;
using qxc::draws::DrawHistory;
using qxc::draws::DrawRecord;
using qxc::testing::randomDraws;
using qxc::testing::seededGroupings;
namespace shell = qxc::shell;

namespace {

// ---- The literal reference: the items listed from the view's rules with the
// table functions' texts, every draw tested by the text matcher. ----

struct RefItem {
    std::string text;
    // Becomes the BetsNeeded column and is also the factor in the wanted index, so a wrong value
    // shows up in two columns.
    long long bets = 0;
};

// Cuts a run of equal-length items into its parts: "010203" with k = 2 gives "01", "02", "03". It
// counts bytes, which suits digit texts, drops an incomplete tail and gives nothing for k = 0.
std::vector<std::string> pieces(const std::string& text, std::size_t k) {
    std::vector<std::string> out;
    for (std::size_t i = 0; k > 0 && i + k <= text.size(); i += k)
        out.push_back(text.substr(i, k));
    return out;
}

// Characters are counted from 1 and by code point, not by byte: in "重号2码" the digit is character
// 3. A character that is no digit makes std::stoi throw, so the forms given here must be well
// formed.
int digitAt(const std::string& form, std::size_t character) {
    return std::stoi(std::string(shell::charAt(form, character)));
}

// Reads six marks starting at character first (counted from 1) and returns the marked positions
// counted from 0 in rising order: "●○○○●○" gives 0 and 4. Callers rely on that order for front()
// and back().
std::vector<int> marks(const std::string& form, std::size_t first) {
    std::vector<int> out;
    for (std::size_t p = 0; p < 6; ++p)
        if (shell::charAt(form, first + p) == "●")
            out.push_back(static_cast<int>(p));
    return out;
}

// Positions not in the set stay "*". The pairs {0, "12"} and {4, "34"} give "12-*-*-*-34-*".
std::string sixFields(const std::vector<std::pair<int, std::string>>& set) {
    std::vector<std::string> fields(6, "*");
    for (const auto& [p, text] : set)
        fields[static_cast<std::size_t>(p)] = text;
    return shell::join(fields, "-");
}

// Every choice of one text per list, the first list outermost.
void product(const std::vector<std::vector<std::string>>& lists, std::size_t at, std::vector<std::string>& chosen,
             const std::function<void(const std::vector<std::string>&)>& visit) {
    // A full choice has one text per list. The visitor gets a reference to the shared vector,
    // which the pop below changes again, so it must build its item before it returns. With lists
    // {a, b} and {c, d} the visits are ac, ad, bc, bd.
    if (at == lists.size()) {
        visit(chosen);
        return;
    }
    for (const auto& text : lists[at]) {
        chosen.push_back(text);
        product(lists, at + 1, chosen, visit);
        chosen.pop_back();
    }
}

// Picks the branch by the form's text, and the order of the tests matters: 不定位 forms also contain
// 码出, so they must be caught before the grouping branch. A form that fits no branch gives an empty
// list, which the main comparison rejects.
std::vector<RefItem> referenceItems(const std::string& form, const RandomGroupings& groupings) {
    std::vector<RefItem> items;
    const auto starts = [&](const char* prefix) { return form.rfind(prefix, 0) == 0; };
    const std::size_t length = shell::charCount(form);
    if (starts("重号")) {
        const int j = digitAt(form, 3);
        for (const auto& p : pieces(CombinationString("复式", j), static_cast<std::size_t>(j)))
            items.push_back({p, j == 1 ? 1713975 : 101550});
    } else if (form == "三重") {
        for (int d = 0; d < 10; ++d)
            items.push_back({std::to_string(d), 237750});
    } else if (starts("特征连码")) {
        const int k = digitAt(form, 5);
        // The value runs through all numbers of k digits and keeps its leading zeros: with k = 3
        // the eighth item is "007".
        for (int v = 0; v < (k == 2 ? 100 : 1000); ++v)
            items.push_back({shell::zeroPadded(v, k), k == 2 ? 741015 : 59985});
    } else if (starts("出号再现")) {
        if (form == "出号再现1位")
            for (int p = 0; p < 6; ++p) {
                std::string text;
                // Seven marks are written although p stops at the sixth, so the seventh is always
                // ○ in this variant.
                for (int c = 0; c < 7; ++c)
                    text += c == p ? "●" : "○";
                items.push_back({text, 1000000});
            }
        else
            for (const auto& set : pieces(CombinationString("读入奇偶和尾", 2), 2)) {
                std::string text;
                // The digits of a piece name marked characters counted from 1, so a piece "13"
                // becomes "●○●○○○○".
                for (int c = 0; c < 7; ++c)
                    text += set.find(static_cast<char>('1' + c)) != std::string::npos ? "●" : "○";
                items.push_back({text, 100000});
            }
    } else if (starts("不定位")) {
        // The size is read from the front but the two bounds from the end of the text: in
        // "不定位3码出1-2", nine characters long, they are characters 7 and 9.
        const int k = digitAt(form, 4), a = digitAt(form, length - 2), b = digitAt(form, length);
        for (const auto& p : pieces(CombinationString("复式", k), static_cast<std::size_t>(k)))
            items.push_back({p, 15LL * DistinctHitCount(k, a, b)});
    } else if (starts("极限遗漏")) {
        const int m = digitAt(form, 7);
        const auto marked = marks(form, 9);
        const auto sets = pieces(CombinationString("复式", m), static_cast<std::size_t>(m));
        // With one position there is one row per digit set. With two, the sets are paired with
        // each other, the set of the first marked position outermost, so the row count is the
        // square.
        if (digitAt(form, 5) == 1)
            for (const auto& s : sets)
                items.push_back({sixFields({{marked.front(), s}}), m * 1500000LL});
        else
            for (const auto& s : sets)
                for (const auto& t : sets)
                    items.push_back({sixFields({{marked.front(), s}, {marked.back(), t}}), m * m * 150000LL});
    } else if (starts("粘连遗漏")) {
        const int k = digitAt(form, 5), m = digitAt(form, 7);
        const auto marked = marks(form, 9);
        std::vector<std::string> runs;
        // These runs do not wrap past 9, unlike the windows of 位码 below: m = 4 gives seven runs,
        // "0123" to "6789".
        for (int s = 0; s + m <= 10; ++s) {
            std::string run;
            for (int d = s; d < s + m; ++d)
                run += static_cast<char>('0' + d);
            runs.push_back(run);
        }
        // The k marked positions contribute m each and the rest 10: for k = 3 and m = 2 this is 15
        // × 2 × 2 × 2 × 1000 = 120000.
        long long bets = 15;
        for (int i = 0; i < 6; ++i)
            bets *= i < k ? m : 10;
        std::vector<std::string> chosen;
        // The same runs are offered at each of the k positions, so there are runs.size() to the
        // power k rows: nine runs at three positions make 729.
        product(std::vector<std::vector<std::string>>(static_cast<std::size_t>(k), runs), 0, chosen,
                [&](const auto& c) {
                    std::vector<std::pair<int, std::string>> set;
                    for (int i = 0; i < k; ++i)
                        set.push_back({marked[static_cast<std::size_t>(i)], c[static_cast<std::size_t>(i)]});
                    items.push_back({sixFields(set), bets});
                });
    } else if (starts("末")) {
        // The number fills what lies between 末杀 and the closing 码, so it may have one or two
        // digits: "末杀13码" has five characters and gives the two from character 3.
        const int m = std::stoi(std::string(shell::midChars(form, 3, length - 3)));
        for (const auto& line : getfsh(m))
            items.push_back({line, 15000000LL - m * 1000000LL});
    } else if (starts("二码跨度")) {
        for (int s = 0; s < 10; ++s)
            items.push_back({std::to_string(s), 1500000});
    } else if (starts("奇偶分布") || starts("大小分布") || starts("质合分布")) {
        // The form's own first two characters serve as the labels for 1 and 0, which lets one
        // branch handle three families. With marks on the first three positions, pattern "101" of
        // 奇偶分布 gives "奇偶奇○○○○".
        const std::string one(shell::charAt(form, 1)), zero(shell::charAt(form, 2));
        const auto marked = marks(form, 5);
        const std::size_t n = marked.size();
        for (const auto& pattern : pieces(CombinationString("奇偶分布项目", static_cast<int>(n)), n)) {
            std::vector<std::string> text(7, "○");
            for (std::size_t j = 0; j < n; ++j)
                text[static_cast<std::size_t>(marked[j])] = pattern[j] == '1' ? one : zero;
            items.push_back({shell::join(text, ""), 15000000LL >> n});
        }
    } else if (starts("和除")) {
        // Two characters are read as the modulus, so a two-digit number is expected here. Field r
        // of the table belongs to residue r, and residues with a count of zero still get a row,
        // which differs from the 除 branch that follows.
        const int M = std::stoi(std::string(shell::midChars(form, 3, 2)));
        const auto table = shell::split(SumModuloTable(M, static_cast<int>(marks(form, 5).size())), "|");
        for (int r = 0; r < M; ++r)
            items.push_back({std::to_string(r), 15LL * std::stoll(table[static_cast<std::size_t>(r)])});
    } else if (starts("除")) {
        std::string text;
        ResidueSumTable(text, digitAt(form, 2), static_cast<int>(marks(form, 4).size()));
        const auto table = shell::split(text, "|");
        // The field after the last separator is not an entry, so the loop stops one short. Totals
        // whose count is "0" are skipped, yet t stays the item's text, so a skipped total does not
        // renumber later ones.
        for (std::size_t t = 0; t + 1 < table.size(); ++t)
            if (table[t] != "0")
                items.push_back({std::to_string(t), 15LL * std::stoll(table[t])});
    } else if (form.find("码出") != std::string::npos) {
        // The size follows 组, whose place depends on how many digits the grouping's number has: it
        // is character 5 in "隔1分组3码出1-2" and character 7 in "随机10分组5码出4-5".
        const int k = digitAt(form, shell::charCount(form.substr(0, form.find("组"))) + 2);
        const int a = digitAt(form, length - 2), b = digitAt(form, length);
        // Row s − 1 is the digit order for 隔s. For 隔1 to 隔6 the same order serves all six
        // positions, while a random grouping has an order of its own for each.
        static const std::vector<std::string> steps = {"0123456789", "0246813579", "0369147258",
                                                       "0481592637", "0516273849", "0617283945"};
        std::vector<std::string> orders(6);
        // For a random grouping the number starts at byte 6, because 随机 takes six bytes in UTF-8,
        // and std::stoi stops at the character after it. Grouping n is stored at index n − 1 as
        // six orders joined by "-".
        if (starts("隔"))
            orders.assign(6, steps[static_cast<std::size_t>(digitAt(form, 2) - 1)]);
        else
            orders = shell::split(groupings[static_cast<std::size_t>(std::stoi(form.substr(6)) - 1)], "-");
        for (int j = 0; j < 10; ++j) {
            std::vector<std::string> groups;
            for (const auto& order : orders) {
                std::string group;
                // The group is read round the end of the order: in "0123456789" with k = 3, j = 9
                // gives "901". So there are always ten items, one for each starting place.
                for (int i = 0; i < k; ++i)
                    group += order[static_cast<std::size_t>((j + i) % 10)];
                groups.push_back(group);
            }
            items.push_back({shell::join(groups, "-"), 15LL * GroupHitCount(k, std::to_string(a) + std::to_string(b))});
        }
    } else if (starts("位码")) {
        std::vector<std::vector<std::string>> lists;
        long long bets = 15;
        for (std::size_t p = 0; p < 6; ++p) {
            const std::string c(shell::charAt(form, 3 + p));
            // An unrestricted position still needs a list, with the single text "*", so that
            // product keeps six fields. It multiplies the bets by 10 and leaves the number of rows
            // as it is.
            if (c == "*") {
                lists.push_back({"*"});
                bets *= 10;
                continue;
            }
            const int w = std::stoi(c);
            bets *= w;
            std::vector<std::string> windows;
            // Windows wrap, so a numbered position has ten of them whatever its width: w = 3 and s
            // = 9 give "901". The widths change the bets alone: 3*5**2 gives 15 × 3 × 10 × 5 × 10
            // × 10 × 2 = 450000.
            for (int s = 0; s < 10; ++s) {
                std::string window;
                for (int i = 0; i < w; ++i)
                    window += static_cast<char>('0' + (s + i) % 10);
                windows.push_back(window);
            }
            lists.push_back(windows);
        }
        std::vector<std::string> chosen;
        product(lists, 0, chosen, [&](const auto& c) { items.push_back({shell::join(c, "-"), bets}); });
    }
    return items;
}

// Builds the row the view should give from one matcher call per draw, with no shortcut shared
// between items. The form must be one that recognizeForm accepts, since its result is dereferenced
// unchecked.
StatRow referenceRow(const std::string& form, const RefItem& item, const DrawHistory& history, int window) {
    const ItemMatcher matcher(*recognizeForm(form), item.text);
    std::string hits;
    // The matcher also gets the draw before, which 出号再现 needs; the oldest draw has none and passes
    // a null pointer. The hit text runs from the oldest draw to the newest.
    for (std::size_t r = 0; r < history.size(); ++r)
        hits += matcher.matches(history[r], r > 0 ? &history[r - 1] : nullptr) ? '1' : '0';
    const OmissionStats stats = omissionStats(hits);
    long long s = 0;
    // Sums the newest runs backwards from the end and stops at the window or at the last run there
    // is, so a window longer than the list means all runs.
    for (std::size_t k = 0; k < stats.runs.size() && k < static_cast<std::size_t>(window); ++k)
        s += stats.runs[stats.runs.size() - 1 - k];
    StatRow row;
    row[Form] = form;
    row[Item] = item.text;
    // Multiplying before the whole-number division matters: dividing the bets first would lose the
    // part below 10000. OrderKey is not set here, so the view must leave it empty too.
    row[WantedIndex] = std::to_string(s * item.bets / 10000);
    row[BetsNeeded] = std::to_string(item.bets);
    row[Occurrences] = std::to_string(stats.occurrences);
    row[CurrentOmission] = std::to_string(stats.currentOmission);
    row[Legend] = stats.legend;
    return row;
}

FormView viewOf(const std::string& form, const DrawHistory& history, int window, const RandomGroupings& groupings,
                const FormViewProgress& progress = {}) {
    FormViewInput input;
    input.history = &history;
    input.window = window;
    input.groupings = groupings;
    return computeFormView(dispatchForm(form), input, progress);
}

// One form of every family and the awkward variants of each (impossible residues,
// wrapping windows, the outermost positions, a random grouping).
const std::vector<std::string> kForms = {"重号1码",
                                         "重号2码",
                                         "三重",
                                         "特征连码2",
                                         "特征连码3",
                                         "出号再现1位",
                                         "出号再现2位",
                                         "不定位3码出1-2",
                                         "不定位1码出0-0",
                                         "不定位6码出2-5",
                                         "极限遗漏1位3码○○●○○○",
                                         "极限遗漏1位5码●○○○○○",
                                         "极限遗漏2位2码●○○○●○",
                                         "粘连遗漏3位2码●○●○○●",
                                         "粘连遗漏4位4码○●●●●○",
                                         "粘连遗漏5位5码●●●●●○",
                                         "末杀1码",
                                         "末杀2码",
                                         "末杀13码",
                                         "二码跨度○●○○●○",
                                         "二码跨度●○○○○●",
                                         "奇偶分布●●●○○○",
                                         "大小分布●○●○●●",
                                         "质合分布●●●●●●",
                                         "和除10●●○○○○",
                                         "和除29●●○○○○",
                                         "和除50●●●●●●",
                                         "除3和●●○○○○",
                                         "除9和●●●●●●",
                                         "除2和○○○●●●",
                                         "隔1分组3码出1-2",
                                         "隔6分组5码出0-0",
                                         "隔2分组2码出2-2",
                                         "随机3分组4码出2-3",
                                         "随机10分组5码出4-5",
                                         "位码3*5**2",
                                         "位码**1*9*"};

// One generated history and the window to view it with. The digit and last ranges go to the
// generator; narrow ranges make draws resemble each other, which gives more repeats.
struct HistoryCase {
    const char* name;
    int draws;
    unsigned seed;
    int digitRange;
    int lastRange;
    int window;
};

class FormViewAgainstReference : public ::testing::TestWithParam<HistoryCase> {};

TEST_P(FormViewAgainstReference, EveryFamilyGivesTheReferenceRows) {
    const auto& c = GetParam();
    const auto history = randomDraws(c.draws, c.seed, {.digitRange = c.digitRange, .lastRange = c.lastRange});
    // The groupings come from the case's seed as well, and the reference and the view get the same
    // ones, so a failing case can be repeated exactly.
    const auto groupings = seededGroupings(c.seed);
    for (const auto& form : kForms) {
        const auto items = referenceItems(form, groupings);
        // Without this check a form the reference does not know would pass as soon as the view had
        // no rows either.
        ASSERT_FALSE(items.empty()) << form;
        const FormView view = viewOf(form, history, c.window, groupings);
        ASSERT_EQ(view.status(), FormView::Status::Shown) << form;
        ASSERT_EQ(view.rowCount(), items.size()) << form;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const StatRow expected = referenceRow(form, items[i], history, c.window);
            ASSERT_EQ(statRowLine(view.row(i)), statRowLine(expected)) << form << " row " << i;
            // The view also hands out the index as a number and the form and item as separate
            // texts. These must agree with the assembled row, which was compared just before.
            ASSERT_EQ(std::to_string(view.wantedIndex(i)), expected[WantedIndex]) << form << " row " << i;
            ASSERT_EQ(view.formText(i), expected[Form]) << form << " row " << i;
            ASSERT_EQ(view.itemText(i), expected[Item]) << form << " row " << i;
        }
    }
}

// The sizes include a single draw, 64 and 65 draws on either side of a 64-bit word's edge, and a
// window of 40 over 20 draws. The case name becomes part of the test's name.
INSTANTIATE_TEST_SUITE_P(
    RandomHistories, FormViewAgainstReference,
    ::testing::Values(HistoryCase{"OneDraw", 1, 1, 10, 15, 1}, HistoryCase{"Words64", 64, 2, 10, 15, 2},
                      HistoryCase{"Words65", 65, 3, 10, 15, 3}, HistoryCase{"Uniform200Window5", 200, 4, 10, 15, 5},
                      HistoryCase{"NarrowDigits130", 130, 5, 3, 3, 2},
                      HistoryCase{"WindowBeyondHistory", 20, 6, 10, 15, 40}),
    [](const ::testing::TestParamInfo<HistoryCase>& param) { return std::string(param.param.name); });

// Building a million reference rows would be far too slow, so the row count and the progress calls
// are checked in full and the rows by sample.
TEST(FormView, MillionItemPositionCodeMatchesTheReferenceOnSampledRows) {
    const auto history = randomDraws(150, 9);
    const std::string form = "位码123456";
    std::size_t calls = 0, last = 0;
    const FormView view = viewOf(form, history, 2, seededGroupings(9), [&](std::size_t done, std::size_t total) {
        ++calls;
        last = done;
        EXPECT_EQ(total, 1000000u);
    });
    ASSERT_EQ(view.rowCount(), 1000000u);
    EXPECT_EQ(calls, 1000000u);
    EXPECT_EQ(last, 1000000u);
    // Row i takes window (i / 10^(5−p)) mod 10 at position p + 1.
    std::mt19937 rng(3);
    // The fixed rows sit where a decimal place carries (9 to 10, 99999 to 100000) and at both
    // ends. The generator has a fixed seed, so the 200 further rows are the same on each run.
    std::vector<std::size_t> sample = {0, 1, 9, 10, 99999, 100000, 999999};
    for (int n = 0; n < 200; ++n)
        sample.push_back(rng() % 1000000);
    for (std::size_t i : sample) {
        std::vector<std::string> fields;
        std::size_t rest = i;
        // Decimal digits come off from the right, so positions are filled from the last and
        // inserted at the front. Row 10 becomes "0-01-012-0123-12345-012345".
        for (int p = 5; p >= 0; --p) {
            std::string window;
            for (int j = 0; j <= p; ++j)
                window += static_cast<char>('0' + (rest % 10 + static_cast<std::size_t>(j)) % 10);
            fields.insert(fields.begin(), window);
            rest /= 10;
        }
        const RefItem item{shell::join(fields, "-"), 15LL * 1 * 2 * 3 * 4 * 5 * 6};
        ASSERT_EQ(statRowLine(view.row(i)), statRowLine(referenceRow(form, item, history, 2))) << i;
    }
}

TEST(FormView, DamagedDrawsGiveTheReferenceRows) {
    auto history = randomDraws(80, 12);
    // The newest draw is among the damaged ones, so the damage also bears on the current omission
    // and the newest runs.
    history[79].digits[2] = 'x';
    // This text has six bytes but four characters, so a length test on bytes alone would take it
    // for a full number. The literal is split because a hex escape would otherwise swallow the
    // digit 3.
    history[70].digits = "12\xE4\xB8\x80"
                         "3";
    history[60].last = "1a";
    history[50].last = "15";
    history[40].digits = "123";
    const auto groupings = seededGroupings(12);
    for (const auto& form : kForms) {
        const auto items = referenceItems(form, groupings);
        const FormView view = viewOf(form, history, 2, groupings);
        ASSERT_EQ(view.rowCount(), items.size()) << form;
        for (std::size_t i = 0; i < items.size(); ++i)
            ASSERT_EQ(statRowLine(view.row(i)), statRowLine(referenceRow(form, items[i], history, 2)))
                << form << " " << i;
    }
}

// The example HitString 0010000: one hit at draw 3 of 7.
TEST(FormView, WantedIndexSumsTheNewestRunsOrAllOfThem) {
    // The draws are overwritten so that the hits are known by hand: equal digits give span 0, and
    // the third draw alone gives span 7.
    DrawHistory history = randomDraws(7, 1);
    for (auto& draw : history)
        draw.digits = "111111";
    history[2].digits = "000003"; // 二码跨度●○○○○● item 7: 0 − 3 + 10
    // The misses run 2 before the hit and 4 after it. Window 1 takes 4 × 1500000 / 10000 = 600;
    // window 2 takes 6 × 150 = 900, and window 9 finds no more runs to add.
    for (const auto& [window, wanted] : {std::pair{1, "600"}, std::pair{2, "900"}, std::pair{9, "900"}}) {
        const auto rows = viewOf("二码跨度●○○○○●", history, window, {}).rows();
        ASSERT_EQ(rows.size(), 10u);
        EXPECT_EQ(statRowLine(rows[7]), std::string("|二码跨度●○○○○●|7|") + wanted + "|1500000|1|4|2★4|") << window;
        EXPECT_EQ(rows[0][Legend], "★★1★★★★") << "every other draw has span 0";
        EXPECT_EQ(rows[0][CurrentOmission], "0");
    }
}

TEST(FormView, RowsSpecificToTheView) {
    const auto history = randomDraws(300, 21);
    // Every 和除 residue gets a row, the impossible ones with bets 0 and no hit.
    const auto sums = viewOf("和除29●●○○○○", history, 1, {}).rows();
    ASSERT_EQ(sums.size(), 29u);
    // Two digits add up to at most 18, so residues 19 to 28 cannot occur with modulus 29. Their
    // legend is one run of 300 misses, yet the index is 0 because the bets are 0.
    for (std::size_t r = 19; r < 29; ++r) {
        EXPECT_EQ(sums[r][BetsNeeded], "0");
        EXPECT_EQ(sums[r][Occurrences], "0");
        EXPECT_EQ(sums[r][WantedIndex], "0");
        EXPECT_EQ(sums[r][Legend], "300");
    }
    // 除…和 keeps only the possible totals.
    const auto totals = viewOf("除3和●●○○○○", history, 1, {}).rows();
    // Two residues of 0 to 2 add up to 0 to 4, hence five rows.
    ASSERT_EQ(totals.size(), 5u);
    EXPECT_EQ(totals.back()[Item], "4");
    // 出号再现: seven marks and the view's bets; the oldest draw never counts.
    const auto again = viewOf("出号再现1位", history, 1, {}).rows();
    ASSERT_EQ(again.size(), 6u);
    EXPECT_EQ(again.front()[Item], "●○○○○○○");
    EXPECT_EQ(again.back()[Item], "○○○○○●○");
    EXPECT_EQ(again.front()[BetsNeeded], "1000000");
    EXPECT_EQ(viewOf("出号再现2位", history, 1, {}).rows().front()[BetsNeeded], "100000");
    DrawHistory single = {{"2020001", "123456", "01"}};
    for (const auto& row : viewOf("出号再现1位", single, 1, {}).rows())
        EXPECT_EQ(row[Occurrences], "0");
    // The view divides by 10000 also where the run uses 20000 or 30000; no order key.
    const auto one = viewOf("极限遗漏1位1码●○○○○○", history, 1, {}).rows();
    ASSERT_EQ(one.size(), 10u);
    for (const auto& row : one) {
        // With window 1 the newest run is the current omission itself, so the index can be worked
        // out from another column: an omission of 4 gives 600.
        EXPECT_EQ(std::stoll(row[WantedIndex]), std::stoll(row[CurrentOmission]) * 1500000 / 10000);
        EXPECT_EQ(row[OrderKey], "");
    }
}

// No draws is a valid input, not a failure: the items depend on the form alone, so the view is
// still shown, with zero counts and an empty legend.
TEST(FormView, EmptyHistoryGivesEveryItemWithoutStatistics) {
    const DrawHistory none;
    for (const std::string form : {"重号2码", "末杀3码", "和除29●●○○○○", "位码1*****", "隔1分组3码出1-2"}) {
        const FormView view = viewOf(form, none, 3, {});
        ASSERT_EQ(view.status(), FormView::Status::Shown) << form;
        ASSERT_GT(view.rowCount(), 0u) << form;
        for (const auto& row : view.rows()) {
            EXPECT_EQ(row[Occurrences], "0") << form;
            EXPECT_EQ(row[CurrentOmission], "0") << form;
            EXPECT_EQ(row[Legend], "") << form;
            EXPECT_EQ(row[WantedIndex], "0") << form;
        }
    }
}

TEST(FormView, DispatchFollowsTheViewsOrderOfTests) {
    using Kind = FormDispatch::Kind;
    struct Case {
        const char* text;
        Kind kind;
        Family family;
    };
    const Case cases[] = {
        {"不定位3码出1-1", Kind::Items, Family::UnplacedDigits},
        {"隔3分组4码出0-0", Kind::Items, Family::Grouping},
        {"★全部形态", Kind::AllForms, Family::PositionCode},
        {"末杀3码", Kind::Items, Family::LastExcluded},
        {"三重", Kind::Items, Family::TripleDigit},
        {"重号2码", Kind::Items, Family::RepeatDigit},
        {"出号再现2位", Kind::Items, Family::RepeatFromPrevious},
        {"极限遗漏2位5码●●○○○○", Kind::Items, Family::TwoPositionSets},
        {"粘连遗漏4位5码●●●●○○", Kind::Items, Family::PositionRuns},
        {"特征连码3", Kind::Items, Family::RunInNumber},
        {"二码跨度○●○○●○", Kind::Items, Family::PositionSpan},
        {"质合分布●●●○○○", Kind::Items, Family::PrimeComposite},
        {"和除17●●○●○○", Kind::Items, Family::SumModulo},
        {"除3和●●○○○○", Kind::Items, Family::ResidueSum},
        {"位码3*5**2", Kind::PositionCode, Family::PositionCode},
        // Tests the run's recognizer passes differently:
        {"三重码出1-2", Kind::Items, Family::Grouping},     // 码出 comes before 三重
        {"重号1码x", Kind::NoFamily, Family::PositionCode}, // 重号 needs four characters
        {"二码跨度●○○○○", Kind::NoFamily, Family::PositionCode},
        {"XX遗漏1位2码●○○○○○", Kind::NoFamily, Family::PositionCode},
        {"随便12*3*4", Kind::PositionCode, Family::PositionCode}, // any text with a code
        {"", Kind::NoFamily, Family::PositionCode},
        {"位码0*****", Kind::NoFamily, Family::PositionCode},
        {"位码12345", Kind::NoFamily, Family::PositionCode},
    };
    for (const auto& c : cases) {
        const auto d = dispatchForm(c.text);
        EXPECT_EQ(d.kind, c.kind) << c.text;
        // The family is compared for item forms only; in the other cases the table's PositionCode
        // is a filler that nothing checks.
        if (d.kind == Kind::Items) {
            EXPECT_EQ(d.family, c.family) << c.text;
        }
    }
    const auto grouping = dispatchForm("随机10分组5码出4-5");
    EXPECT_EQ(grouping.grouping, 20);
    EXPECT_EQ(grouping.size, 5);
    EXPECT_EQ(grouping.low, 4);
    EXPECT_EQ(grouping.high, 5);
    EXPECT_EQ(dispatchForm("末杀14码").size, 14);
    // The first position is the lowest bit: marks at positions 1, 2 and 4 give 1 + 2 + 8.
    EXPECT_EQ(dispatchForm("和除17●●○●○○").mask, 0b001011);
    // An unrestricted position is stored as width 10, so no separate flag marks the "*".
    EXPECT_EQ(dispatchForm("位码3*5**2").widths, (std::array<int, 6>{3, 10, 5, 10, 10, 2}));
    // A code given apart replaces characters 3..8 of the text.
    const auto answered = dispatchForm("位码", "1*****");
    EXPECT_EQ(answered.kind, Kind::PositionCode);
    EXPECT_EQ(answered.widths, (std::array<int, 6>{1, 10, 10, 10, 10, 10}));
}

TEST(FormView, BadInputGivesAnEmptyResult) {
    const auto history = randomDraws(50, 2);
    auto groupings = seededGroupings(2);
    // Indexes 2 and 3 hold the groupings that 随机3 and 随机4 name, so the damage hits exactly the two
    // random forms below.
    groupings[2] = "0123456789-damaged";
    groupings[3] = "";
    struct Case {
        const char* text;
        FormView::Status status;
    };
    // Two outcomes without rows are kept apart: a recognised form with numbers or marks that allow
    // no items is still Shown, while a grouping that cannot be used has a status of its own.
    const Case cases[] = {
        {"", FormView::Status::NoFamily},
        {"什么也不是", FormView::Status::NoFamily},
        {"随机3分组4码出2-3", FormView::Status::UnusableGrouping}, // damaged key
        {"随机4分组4码出2-3", FormView::Status::UnusableGrouping}, // empty key
        {"隔7分组4码出2-3", FormView::Status::UnusableGrouping},   // no such grouping
        {"隔1分组4码出2-", FormView::Status::UnusableGrouping},
        {"重号3码", FormView::Status::Shown},
        {"末杀15码", FormView::Status::Shown},
        {"除1和●●○○○○", FormView::Status::Shown},
        {"和除ab●●○○○○", FormView::Status::Shown},
        {"奇偶分布●●○○○○", FormView::Status::Shown},
        {"极限遗漏2位2码●○○○○○", FormView::Status::Shown},
        {"粘连遗漏3位2码●○●○○○", FormView::Status::Shown},
    };
    for (const auto& c : cases) {
        const FormView view = viewOf(c.text, history, 2, groupings);
        EXPECT_EQ(view.status(), c.status) << c.text;
        EXPECT_EQ(view.rowCount(), 0u) << c.text;
    }
    // "三重" does give rows with a usable window, so it is the window of 0 that decides the status
    // here. A negative window gives no rows either.
    EXPECT_EQ(viewOf("三重", history, 0, groupings).status(), FormView::Status::ZeroWindow);
    EXPECT_EQ(viewOf("三重", history, -3, groupings).rowCount(), 0u);
    EXPECT_EQ(formViewWindow(""), 0);
    EXPECT_EQ(formViewWindow("2.5次"), 2);
}

TEST(FormView, AllFormsShowsTheResultFile) {
    // Empty text gives one blank row, not an empty list.
    EXPECT_EQ(allFormsRows(""), std::vector<StatRow>{StatRow{}});
    // A last line without a line break is not taken as a row, so this text counts as empty.
    EXPECT_EQ(allFormsRows("|三重|3|71|237750|0|3|3|00001"), std::vector<StatRow>{StatRow{}});
    // Fields past the ninth are dropped and a short line is filled up with empty ones; the mark
    // before the first separator is a field too and is kept.
    const auto rows = allFormsRows("|三重|3|71|237750|0|3|3|00002|extra\r\n√|短行|x\r\n");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(statRowLine(rows[0]), "|三重|3|71|237750|0|3|3|00002");
    EXPECT_EQ(statRowLine(rows[1]), "√|短行|x||||||");

    const qxc::testing::TempDir temp;
    const std::filesystem::path dir = temp.path();
    const std::string path = (dir / "all").string();
    ASSERT_TRUE(shell::writeTextFile(
        path, "|重号1码|3|1|2|3|4|5★|00003\r\n|三重|7|1|2|3|4||00002\r\n|b|c|1|2|3|4|5|00001\r\n"));
    // Neither a history nor a window is set, since this view takes its rows from the stored
    // result. Zero draws and a zero window must not stop it.
    FormViewInput input;
    input.resultFilePath = path;
    std::size_t progressCalls = 0;
    const FormView view =
        computeFormView(dispatchForm("★全部形态"), input, [&](std::size_t, std::size_t) { ++progressCalls; });
    ASSERT_EQ(view.rowCount(), 3u);
    EXPECT_EQ(progressCalls, 3u);
    EXPECT_EQ(view.row(0)[Legend], "5★");
    EXPECT_EQ(view.row(2)[OrderKey], "00001");
    EXPECT_EQ(view.itemText(2), view.row(2)[Item]); // the file's rows give their texts as they are
    EXPECT_EQ(view.formText(2), view.row(2)[Form]);
    // A missing result file looks the same as an empty one: a single blank row.
    input.resultFilePath = (dir / "missing").string();
    EXPECT_EQ(computeFormView(dispatchForm("★全部形态"), input).rows(), std::vector<StatRow>{StatRow{}});

    EXPECT_EQ(formViewShownText("★全部形态", 3657), "▲当前显示项目：全部形态 共3657条");
    EXPECT_EQ(formViewShownText("和除17●●○●○○", 17), "▲当前显示项目：和除17●●○●○○ 共17条");
}

} // namespace

// A cell made alone is the row's cell; a legend cut short is a prefix of the whole
// one, at least as long as asked for.
TEST(FormView, CellsMadeAloneMatchTheRow) {
    const auto history = randomDraws(300, 17);
    for (const std::string form : {"位码9999**", "特征连码2", "重号1码"}) {
        const FormView view = viewOf(form, history, 3, seededGroupings(4));
        ASSERT_GT(view.rowCount(), 0u) << form;
        // The step keeps the number of rows tested below a hundred: 10000 rows are taken 104
        // apart, while a view of 10 rows is tested whole.
        for (std::size_t i = 0; i < view.rowCount(); i += 1 + view.rowCount() / 97) {
            const StatRow row = view.row(i);
            for (int column = 0; column < StatColumnCount; ++column)
                EXPECT_EQ(view.text(i, column), row[column]) << form << " row " << i << " column " << column;
            // Lengths of 40 and 41 bytes cannot both end on a character edge inside a row of ★,
            // which takes three bytes. So the prefix may be longer than asked for, and the check
            // below sets a lower bound.
            for (const std::size_t bytes : {std::size_t(0), std::size_t(1), std::size_t(40), std::size_t(41),
                                            std::size_t(200), row[Legend].size()}) {
                const std::string prefix = view.text(i, Legend, bytes);
                EXPECT_EQ(row[Legend].compare(0, prefix.size(), prefix), 0) << form << " row " << i;
                // A legend shorter than the requested length can only come back whole, hence the
                // smaller of the two.
                EXPECT_GE(prefix.size(), std::min(bytes, row[Legend].size())) << form << " row " << i;
            }
        }
    }
}
