#include "core/stats/formsearch.h"

#include <gtest/gtest.h>

#include "core/stats/catalogue.h"

namespace qxc::stats {
namespace {

TEST(FormSearch, KeepsFormsByTextOrFamilyName) {
    const struct {
        std::string_view form, typed;
        bool kept;
    } cases[] = {
        {"极限遗漏2位5码●●○○○○", "2位5码", true},    // part of the text
        {"极限遗漏2位5码●●○○○○", " 2位 5码 ", true}, // blanks ignored
        {"极限遗漏2位5码●●○○○○", "2位5码　", true},  // a full-width blank too
        {"极限遗漏2位5码●●○○○○", "", true},
        {"除3和●●○○○○", "除和", true}, // the family's name, not in the text
        {"除3和●●○○○○", "和除", false},
        {"和除3●●○○○○", "和除", true},
        {"随机4分组2码出1-2", "随机分组", true},
        {"隔2分组2码出1-2", "随机分组", false},
        {"隔2分组2码出1-2", "隔位分组", true},
        {"重号2码", "三重", false},
        {"三重", "三重", true},
        {"★全部形态", "重号", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formMatchesSearch(c.form, c.typed), c.kept) << c.form << " / " << c.typed;
}

// The matching order reads every 遗漏 form as one family; the search still names
// each by its own, so that one family's name keeps none of the other two's forms.
TEST(FormSearch, OmissionFormsGoByTheirOwnFamilysName) {
    const struct {
        std::string_view form, name;
    } cases[] = {
        {"极限遗漏1位3码●○○○○○", "极限遗漏1位"},
        {"极限遗漏2位5码●●○○○○", "极限遗漏2位"},
        {"粘连遗漏3位2码●●●○○○", "粘连遗漏"},
        {"粘连遗漏5位4码●●●●●○", "粘连遗漏"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formFamilyName(c.form), c.name) << c.form;
        for (const auto& other : cases) {
            if (other.name != c.name) {
                EXPECT_FALSE(formMatchesSearch(c.form, other.name)) << c.form << " / " << other.name;
            }
        }
    }
}

// Every form of the catalogue has a family name that finds it, and a text that is
// no part of any form or name finds none.
TEST(FormSearch, EveryCatalogueFormHasAFamilyName) {
    for (const PatternForm& form : catalogueForms()) {
        const std::string family = formFamilyName(form.text);
        ASSERT_FALSE(family.empty()) << form.text;
        EXPECT_TRUE(formMatchesSearch(form.text, family)) << form.text;
        EXPECT_FALSE(formMatchesSearch(form.text, "形态不存在")) << form.text;
    }
}

} // namespace
} // namespace qxc::stats
