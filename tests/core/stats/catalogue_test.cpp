/*
 * Fixes the list of forms and what can be derived from each: its place in the list, its candidates
 * with their texts, the bets they need, and the description recognised from its text. The first
 * tests check the list as a whole, later ones look forms up by text and spot-check first, last and
 * turning-point candidates. Expected values are written out as literals, so changing the order of
 * forms or of candidates fails here even if the set stays the same. The last tests cover the
 * subsets of last numbers and the digit orders behind the groupings.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "core/stats/catalogue.h"
#include "core/stats/formmatch.h"

using namespace qxc::stats;

namespace {

// Returns a reference into the catalogue itself, so the list has to outlive the call. ADD_FAILURE
// does not stop the test, hence the static empty form: the caller still gets a valid reference
// after an unknown text.
const PatternForm& formNamed(const std::string& text) {
    for (const auto& form : catalogueForms())
        if (form.text == text)
            return form;
    ADD_FAILURE() << "no form " << text;
    static PatternForm none;
    return none;
}

} // namespace

TEST(Catalogue, FormCountsPerFamilyInRunOrder) {
    const auto& forms = catalogueForms();
    ASSERT_EQ(forms.size(), 3657u);

    // Families appear in contiguous blocks, in this order, with these sizes.
    const std::vector<std::pair<std::string, int>> blocks = {
        {"重号", 2},         {"三重", 1},         {"特征连码", 2},     {"出号再现", 2},     {"不定位", 27},
        {"极限遗漏1位", 30}, {"极限遗漏2位", 75}, {"粘连遗漏3位", 80}, {"粘连遗漏4位", 30}, {"粘连遗漏5位", 12},
        {"末杀", 14},        {"二码跨度", 15},    {"奇偶分布", 42},    {"大小分布", 42},    {"质合分布", 42},
        {"和除", 2337},      {"除", 456},         {"隔", 168},         {"随机", 280}};
    std::size_t at = 0;
    for (const auto& [prefix, count] : blocks) {
        for (int i = 0; i < count; ++i, ++at) {
            // Must come before the indexing below, since a catalogue shorter than the blocks would
            // otherwise be read past its end.
            ASSERT_LT(at, forms.size());
            ASSERT_EQ(forms[at].text.rfind(prefix, 0), 0u)
                << "form " << at << " " << forms[at].text << " in " << prefix;
        }
    }
    EXPECT_EQ(at, forms.size());

    std::set<std::string> texts;
    for (const auto& form : forms)
        texts.insert(form.text);
    // Lookup by text, as in formNamed, stops at the first match, so a repeated text would hide the
    // second form.
    EXPECT_EQ(texts.size(), forms.size()) << "form texts are unique";
}

TEST(Catalogue, FormTextsInOrder) {
    const auto& forms = catalogueForms();
    // Many of these indices are block edges, the running totals of the sizes above: 极限遗漏1位 starts
    // at 2 + 1 + 2 + 2 + 27 = 34. The others show what varies first inside a block, such as the
    // mark moving from index 34 to 39 before the set size changes.
    const std::vector<std::pair<std::size_t, std::string>> expected = {
        {0, "重号1码"},
        {2, "三重"},
        {3, "特征连码2"},
        {5, "出号再现1位"},
        {7, "不定位1码出0-0"},
        {9, "不定位2码出0-0"},
        {33, "不定位6码出6-6"},
        {34, "极限遗漏1位1码●○○○○○"},
        {39, "极限遗漏1位1码○○○○○●"},
        {64, "极限遗漏2位1码●●○○○○"},
        {139, "粘连遗漏3位2码●●●○○○"},
        {219, "粘连遗漏4位4码●●●●○○"},
        {249, "粘连遗漏5位4码●●●●●○"},
        {261, "末杀1码"},
        {274, "末杀14码"},
        {275, "二码跨度●●○○○○"},
        {290, "奇偶分布●●●○○○"},
        {416, "和除10●●○○○○"},
        {2752, "和除50●●●●●●"},
        {2753, "除2和●●○○○○"},
        {3209, "隔1分组2码出0-0"},
        {3212, "隔1分组2码出1-2"},
        {3213, "隔1分组3码出0-0"},
        {3377, "随机1分组2码出0-0"},
        {3656, "随机10分组5码出4-5"},
    };
    for (const auto& [index, text] : expected)
        EXPECT_EQ(forms[index].text, text) << index;
}

TEST(Catalogue, CandidatesItemsAndBets) {
    struct Case {
        std::string form;
        std::size_t count;
        std::string first, last;
        // Bets come out of 15 × 10^6 = 15000000 combinations of six digits and a last number. 奇偶分布
        // with three marks keeps one in 2^3, or 1875000; 末杀3码 leaves 12 of 15 last numbers, or
        // 12000000.
        long long betsFirst;
    } cases[] = {
        {"重号1码", 10, "0", "9", 1713975},
        {"重号2码", 45, "01", "89", 101550},
        {"三重", 10, "0", "9", 237750},
        {"特征连码2", 100, "00", "99", 741015},
        {"特征连码3", 1000, "000", "999", 59985},
        {"出号再现1位", 6, "●○○○○○", "○○○○○●", 1500000},
        {"出号再现2位", 15, "●●○○○○", "○○○○●●", 150000},
        {"不定位3码出1-1", 120, "012", "789", 15LL * 433485},
        {"极限遗漏1位3码○○●○○○", 120, "*-*-012-*-*-*", "*-*-789-*-*-*", 4500000},
        {"极限遗漏2位5码●○○○●○", 63504, "01234-*-*-*-01234-*", "56789-*-*-*-56789-*", 3750000},
        {"极限遗漏2位1码●●○○○○", 100, "0-0-*-*-*-*", "9-9-*-*-*-*", 150000},
        {"粘连遗漏3位2码●○●○○●", 729, "01-*-01-*-*-01", "89-*-89-*-*-89", 120000},
        {"粘连遗漏4位4码●●●●○○", 2401, "0123-0123-0123-0123-*-*", "6789-6789-6789-6789-*-*", 384000},
        {"粘连遗漏5位4码●●●●●○", 16807, "0123-0123-0123-0123-0123-*", "6789-6789-6789-6789-6789-*", 153600},
        {"末杀3码", 455, "00 01 02 ", "12 13 14 ", 12000000},
        {"末杀14码", 15, "00 01 02 03 04 05 06 07 08 09 10 11 12 13 ", "01 02 03 04 05 06 07 08 09 10 11 12 13 14 ",
         1000000},
        {"二码跨度●○○○○●", 10, "0", "9", 1500000},
        {"奇偶分布●●●○○○", 8, "偶偶偶○○○", "奇奇奇○○○", 1875000},
        {"大小分布○●○●○●", 8, "○小○小○小", "○大○大○大", 1875000},
        {"质合分布●●●●●●", 64, "合合合合合合", "质质质质质质", 234375},
        {"和除29●●○○○○", 19, "0", "18", 15LL * 10000},
        {"和除10●●○○○○", 10, "0", "9", 1500000},
        {"除3和●●○○○○", 5, "0", "4", 15LL * 160000},
        {"隔2分组4码出1-2", 10, "0246-0246-0246-0246-0246-0246", "9024-9024-9024-9024-9024-9024", 15LL * 497664},
        {"隔1分组3码出1-2", 10, "012-012-012-012-012-012", "901-901-901-901-901-901", 15LL * 626661},
    };
    for (const auto& c : cases) {
        const auto& form = formNamed(c.form);
        ASSERT_EQ(candidateCount(form), c.count) << c.form;
        // No stored random orders are needed, because the groupings in this table are fixed 隔
        // ones.
        const auto orders = groupingOrders(form.grouping, {});
        EXPECT_EQ(itemText(form, 0, orders), c.first) << c.form;
        // Checking the last item along with the count catches a list that has the right length but
        // is shifted or ordered differently.
        EXPECT_EQ(itemText(form, c.count - 1, orders), c.last) << c.form;
        EXPECT_EQ(betsNeeded(form, 0), c.betsFirst) << c.form;
    }
    // 极限遗漏2位: the first position's set varies slowest.
    const auto& pair = formNamed("极限遗漏2位2码●●○○○○");
    // With two digits there are 45 sets per position, so the second position runs through all of
    // them before item 45 moves the first set on to 02.
    EXPECT_EQ(itemText(pair, 1), "01-02-*-*-*-*");
    EXPECT_EQ(itemText(pair, 45), "02-01-*-*-*-*");
    // 粘连遗漏: the first marked position's run varies slowest.
    const auto& runs = formNamed("粘连遗漏3位2码●○●○○●");
    // Two-digit runs start at 0 to 8, nine per position, so the first marked position changes only
    // after 9 × 9 = 81 items.
    EXPECT_EQ(itemText(runs, 1), "01-*-01-*-*-12");
    EXPECT_EQ(itemText(runs, 81), "12-*-01-*-*-01");
    // Impossible residues are no candidates; the table entry gives the bets.
    const auto& sum = formNamed("和除11●●○○○○");
    EXPECT_EQ(itemText(sum, 9), "9");
    // Two digits reach 18 at most, so residue 9 of 11 comes from the sum 9 alone: 10 pairs × 10^4
    // × 15 = 1500000. Residue 8 has 9 pairs and gives 1350000.
    EXPECT_EQ(betsNeeded(sum, 9), 1500000);
    EXPECT_EQ(betsNeeded(sum, 8), 1350000);
}

TEST(Catalogue, DivisorsByFamily) {
    EXPECT_EQ(divisor(Family::OnePositionSet), 30000);
    EXPECT_EQ(divisor(Family::TwoPositionSets), 30000);
    EXPECT_EQ(divisor(Family::PositionRuns), 20000);
    // Two families give 0, so a caller cannot divide by the result without looking at the family
    // first.
    EXPECT_EQ(divisor(Family::SumModulo), 0);
    EXPECT_EQ(divisor(Family::ResidueSum), 0);
    for (auto family :
         {Family::RepeatDigit, Family::TripleDigit, Family::RunInNumber, Family::RepeatFromPrevious,
          Family::UnplacedDigits, Family::LastExcluded, Family::PositionSpan, Family::OddEven, Family::Grouping})
        EXPECT_EQ(divisor(family), 10000);
}

TEST(Catalogue, EveryFormIsRecognisedFromItsText) {
    for (const auto& form : catalogueForms()) {
        const auto recognized = recognizeForm(form.text);
        // Has to be an ASSERT: the optional is dereferenced in the switch below.
        ASSERT_TRUE(recognized) << form.text;
        // Each case compares only the fields that the family's text is expected to settle: marks
        // give the mask, a number gives the size, and a range gives low and high.
        switch (form.family) {
        case Family::TwoPositionSets:
        case Family::PositionRuns:
            EXPECT_EQ(recognized->family, Family::OnePositionSet) << form.text; // one reading for every 遗漏 form
            EXPECT_EQ(recognized->mask, form.mask) << form.text;
            break;
        case Family::OnePositionSet:
        case Family::OddEven:
        case Family::BigSmall:
        case Family::PrimeComposite:
        case Family::PositionSpan:
            EXPECT_EQ(recognized->family, form.family) << form.text;
            EXPECT_EQ(recognized->mask, form.mask) << form.text;
            break;
        case Family::SumModulo:
        case Family::ResidueSum:
            EXPECT_EQ(recognized->family, form.family) << form.text;
            EXPECT_EQ(recognized->mask, form.mask) << form.text;
            EXPECT_EQ(recognized->size, form.size) << form.text;
            break;
        case Family::UnplacedDigits:
        case Family::Grouping:
            EXPECT_EQ(recognized->family, form.family) << form.text;
            EXPECT_EQ(recognized->size, form.size) << form.text;
            EXPECT_EQ(recognized->low, form.low) << form.text;
            EXPECT_EQ(recognized->high, form.high) << form.text;
            break;
        case Family::LastExcluded:
        case Family::RepeatDigit:
            EXPECT_EQ(recognized->family, form.family) << form.text;
            EXPECT_EQ(recognized->size, form.size) << form.text;
            break;
        default:
            // Reached by 三重, 特征连码 and 出号再现, for which only the family is compared.
            EXPECT_EQ(recognized->family, form.family) << form.text;
        }
    }
    // Here the grouping is kept as text, not as a number.
    EXPECT_EQ(recognizeForm("随机10分组5码出4-5")->grouping, "随机10");
    EXPECT_FALSE(recognizeForm("随便什么"));
    EXPECT_FALSE(recognizeForm(""));
    EXPECT_EQ(recognizeForm("位码")->family, Family::PositionCode);
}

TEST(Getfsh, SubsetsOfLastNumbers) {
    // There are C(15, m) lines, so 7 gives 6435, and 14 gives 15 just as 1 does.
    EXPECT_EQ(getfsh(1).size(), 15u);
    EXPECT_EQ(getfsh(7).size(), 6435u);
    EXPECT_EQ(getfsh(14).size(), 15u);
    EXPECT_EQ(getfsh(3).front(), "00 01 02 ");
    EXPECT_EQ(getfsh(3)[1], "00 01 03 ");
    EXPECT_EQ(getfsh(2).back(), "13 14 ");
    for (int m = 1; m <= 14; ++m)
        for (const auto& line : getfsh(m))
            ASSERT_EQ(line.size(), static_cast<std::size_t>(3 * m));
    // Sizes 0 and 15 give no lines at all, although each has one subset mathematically.
    EXPECT_TRUE(getfsh(0).empty());
    EXPECT_TRUE(getfsh(15).empty());
}

TEST(Groupings, OrdersWindowsAndDamagedValues) {
    // Order 2 steps through the digits by two and is then written twice, which lets the window
    // starting at the tenth digit run on from 9 to 0, 2 and 4.
    const auto fixed = groupingOrders(2, {});
    for (const auto& order : fixed)
        EXPECT_EQ(order, "02468135790246813579");
    EXPECT_EQ(groupWindow(fixed[0], 10, 4), "9024");

    // Slot 0 holds grouping 11, the one that 随机1 uses below, so slots 1 and 2 belong to 12 and 13.
    RandomGroupings stored;
    stored[0] = "9876543210-0123456789-5678901234-1357924680-0246813579-1029384756";
    stored[2] = "12345";
    EXPECT_TRUE(groupingUsable(11, stored));
    EXPECT_FALSE(groupingUsable(12, stored)); // missing
    EXPECT_FALSE(groupingUsable(13, stored)); // damaged
    const auto random = groupingOrders(11, stored);
    EXPECT_EQ(random[0], "98765432109876543210");
    EXPECT_EQ(random[5], "10293847561029384756");
    const auto& form = formNamed("随机1分组3码出1-2");
    // Every position takes its window from its own order. Item 9 starts at the tenth digit, so the
    // first field wraps from 0 to 98.
    EXPECT_EQ(itemText(form, 0, random), "987-012-567-135-024-102");
    EXPECT_EQ(itemText(form, 9, random), "098-901-456-013-902-610");
}
