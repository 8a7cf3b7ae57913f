#include <gtest/gtest.h>

#include "core/stats/catalogue.h"
#include "core/stats/formdescription.h"

using namespace qxc::stats;

namespace {

bool isOmission(Family family) {
    return family == Family::OnePositionSet || family == Family::TwoPositionSets || family == Family::PositionRuns;
}

// The families whose size the view reads from the text (the others need none).
bool viewReadsSize(Family family) {
    return family != Family::TripleDigit && family != Family::PositionSpan && family != Family::OddEven &&
           family != Family::BigSmall && family != Family::PrimeComposite;
}

} // namespace

// The three orders of tests differ only on texts the catalogue never makes: on every
// form of the catalogue each reading gives the catalogue's own description of it.
TEST(FormDescription, EveryReadingGivesTheCataloguesDescription) {
    for (const auto& form : catalogueForms()) {
        const auto view = readViewForm(form.text);
        ASSERT_TRUE(view) << form.text;
        EXPECT_EQ(view->family, form.family) << form.text;
        EXPECT_EQ(view->mask, form.mask) << form.text;
        EXPECT_EQ(view->low, form.low) << form.text;
        EXPECT_EQ(view->high, form.high) << form.text;
        EXPECT_EQ(view->grouping, form.grouping) << form.text;
        EXPECT_EQ(view->positions, form.positions) << form.text;
        if (viewReadsSize(form.family)) {
            EXPECT_EQ(view->size, form.size) << form.text;
        }

        const auto ticket = readTicketForm(form.text);
        ASSERT_TRUE(ticket) << form.text;
        EXPECT_EQ(ticket->family, isOmission(form.family) ? Family::OnePositionSet : form.family) << form.text;
        switch (form.family) {
        case Family::SumModulo:
        case Family::ResidueSum:
            EXPECT_EQ(ticket->size, form.size) << form.text;
            EXPECT_EQ(ticket->mask, form.mask) << form.text;
            break;
        case Family::PositionSpan:
            EXPECT_EQ(ticket->mask, form.mask) << form.text;
            break;
        case Family::UnplacedDigits:
        case Family::Grouping:
            EXPECT_EQ(ticket->low, form.low) << form.text;
            EXPECT_EQ(ticket->high, form.high) << form.text;
            break;
        default:
            break;
        }

        const auto matching = recognizeForm(form.text);
        ASSERT_TRUE(matching) << form.text;
        if (form.family == Family::Grouping) {
            EXPECT_EQ(matching->grouping, form.grouping) << form.text;
        }
    }
}

// Where the orders part: each command keeps its own reading of unusual texts.
TEST(FormDescription, OrdersDifferOnTextsTheCatalogueNeverMakes) {
    struct Case {
        const char* text;
        std::optional<Family> matching, view, ticket;
    };
    const Case cases[] = {
        // The view wants four characters for 重号 and the exact text "三重".
        {"重号1码x", Family::RepeatDigit, std::nullopt, Family::RepeatDigit},
        {"三重x", Family::TripleDigit, std::nullopt, Family::TripleDigit},
        // 不定位 anywhere for matching and tickets, at the start for the view.
        {"x不定位3码出1-1", Family::UnplacedDigits, Family::Grouping, Family::UnplacedDigits},
        // 位码 before 遗漏 for matching and tickets; the view wants a named 遗漏 family.
        {"位码遗漏", Family::PositionCode, std::nullopt, Family::PositionCode},
        // Tickets test 和除 before 遗漏, matching tests 遗漏 first.
        {"和除遗漏", Family::OnePositionSet, std::nullopt, Family::SumModulo},
        // 末 is tested before 遗漏 by matching and the view, last by tickets.
        {"末遗漏", Family::LastExcluded, Family::LastExcluded, Family::OnePositionSet},
        {"二码跨度●○○○○", Family::PositionSpan, std::nullopt, Family::PositionSpan},
        {"", std::nullopt, std::nullopt, std::nullopt},
    };
    auto familyOf = [](const std::optional<FormDescription>& d) {
        return d ? std::optional<Family>(d->family) : std::nullopt;
    };
    for (const auto& c : cases) {
        EXPECT_EQ(familyOf(recognizeForm(c.text)), c.matching) << c.text;
        EXPECT_EQ(familyOf(readViewForm(c.text)), c.view) << c.text;
        EXPECT_EQ(familyOf(readTicketForm(c.text)), c.ticket) << c.text;
    }
    // A grouping is numbered only when the view finds the whole text well formed.
    EXPECT_EQ(readViewForm("随机10分组5码出4-5")->grouping, 20);
    EXPECT_EQ(readViewForm("随机11分组5码出4-5")->grouping, 0);
    EXPECT_EQ(readViewForm("隔2分组3码出1-2x")->grouping, 0);
    // Numbers that are not digits: −1 for matching and tickets, 0 for the view.
    EXPECT_EQ(recognizeForm("不定位x码出a-b")->low, -1);
    EXPECT_EQ(readTicketForm("不定位x码出a-b")->high, -1);
    EXPECT_EQ(readViewForm("不定位x码出a-b")->size, 0);
    // Tickets read the 除和 mask from the last six characters.
    EXPECT_EQ(readTicketForm("除3和x●○○○○●")->mask, 0b100001);
    EXPECT_EQ(recognizeForm("除3和x●○○○○●")->mask, 0b000010);
}
