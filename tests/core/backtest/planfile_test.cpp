// Plan files: written and read back, damaged lines named, names that cannot be files.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "core/backtest/planfile.h"
#include "core/shell/gbk.h"
#include "core/shell/textfile.h"
#include "support/tempdir.h"

using namespace qxc;
using namespace qxc::backtest;

namespace {

// Sets the fields that the round trip compares. The second item ends in a blank, which has to
// survive writing and reading. The plan's text comes to 12 lines, which the damaged-line cases
// rely on when they append a line and expect 13.
Plan samplePlan() {
    Plan plan;
    plan.name = "冷号方案 1";
    plan.items = {{"位码", "0123-*-*-*-*-*"}, {"末杀2码", "00 01 "}};
    plan.pick.count = 3;
    plan.pick.forms = {"大小分布", "位码"};
    plan.pick.minBets = 1000;
    plan.pick.maxBets = 200000;
    plan.pick.window = 2;
    plan.panelShown = true;
    // The flags number 75: 61 ones, then 14 zeros. The result is dereferenced unchecked, so the
    // string has to stay one that panelOfFlags accepts.
    plan.panel = *panelOfFlags(std::string(60, '1') + "1" + std::string(14, '0'));
    plan.tolerance = 1;
    return plan;
}

} // namespace

TEST(PlanFile, WrittenAsGbkAndReadBack) {
    qxc::testing::TempDir temp;
    const shell::AppDir dir(temp.path() + "/");
    const Plan plan = samplePlan();
    ASSERT_TRUE(writePlan(dir, plan));
    // A file that cannot be read becomes an empty string, which then fails the comparison instead
    // of ending the test with an exception.
    const std::string bytes = shell::readFileBytes(planPath(dir, plan.name)).value_or("");
    EXPECT_EQ(bytes, shell::utf8ToGbk(planText(plan)));
    // A tab separates the form from the item, and the item's last blank stays in front of the CR
    // LF.
    EXPECT_NE(bytes.find(shell::utf8ToGbk("item=末杀2码\t00 01 \r\n")), std::string::npos);

    const Result<Plan> read = readPlan(dir, plan.name);
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read.value().items, plan.items);
    EXPECT_EQ(read.value().pick.count, 3u);
    EXPECT_EQ(read.value().pick.forms, plan.pick.forms);
    EXPECT_EQ(read.value().pick.minBets, 1000);
    EXPECT_EQ(read.value().pick.maxBets, 200000);
    EXPECT_EQ(read.value().pick.window, 2);
    EXPECT_TRUE(read.value().panelShown);
    EXPECT_EQ(read.value().panel, plan.panel);
    EXPECT_EQ(read.value().tolerance, 1);

    Plan other;
    other.name = "a";
    ASSERT_TRUE(writePlan(dir, other));
    // "a" was written second but is listed first, so the list does not follow the order of
    // writing.
    EXPECT_EQ(listPlans(dir), (std::vector<std::string>{"a", "冷号方案 1"}));
    EXPECT_TRUE(deletePlan(dir, "a"));
    // Deleting a plan that is already gone fails, and the next line asks for the reason.
    EXPECT_FALSE(deletePlan(dir, "a"));
    EXPECT_EQ(deletePlan(dir, "a").code(), ErrorCode::NotFound);
    EXPECT_EQ(readPlan(dir, "a").code(), ErrorCode::NotFound);
    EXPECT_EQ(readPlan(dir, "../a").code(), ErrorCode::NotFound); // no plan can have that name
    // A plan's name held by something that cannot be removed: told as such, not as missing.
    std::filesystem::create_directories(planPath(dir, "b") + "/inside");
    // The folder has another one inside it, so a plain remove cannot take it away.
    EXPECT_EQ(deletePlan(dir, "b").code(), ErrorCode::Unwritable);
    // Cleared with its contents before the plans are listed again.
    std::filesystem::remove_all(planPath(dir, "b"));
    EXPECT_EQ(listPlans(dir), (std::vector<std::string>{"冷号方案 1"}));
    EXPECT_EQ(readPlan(dir, "a").error(), "没有名为“a”的方案");
}

TEST(PlanFile, DamagedLinesAreNamed) {
    const std::string good = planText(samplePlan());
    const struct {
        std::string text;
        std::size_t line;
    } cases[] = {
        {"", 1},
        {"[方案]\r\n", 1},
        {"[plan]\r\ntolerance=-1\r\n", 2},
        {"[plan]\r\nwindow=0\r\n", 2},
        {"[plan]\r\nwindow=2x\r\n", 2},
        {"[plan]\r\npanel=0101\r\n", 2},
        {"[plan]\r\npanel_shown=2\r\n", 2},
        {"[plan]\r\npick=3\r\npick_bets=9-1\r\n", 3},
        {"[plan]\r\n\r\nitem=位码 0123\r\n", 3},
        {"[plan]\r\ncolour=red\r\n", 2},
        {"[plan]\r\njust words\r\n", 2},
        {good + "item=\tx\r\n", 13},
        // Items checked as --item checks them: never read as something else.
        {good + "item=位码\t1-2-3-4-5-67111\r\n", 13},
        {good + "item=没有这种形态\t1\r\n", 13},
        {"[plan]\r\nitem=末杀3码\tzz\r\nitem=位码\t0123-*-*-*-*-*\r\n", 2},
        {"[plan]\r\nitem=位码\t0123-*-*-*-*-*\r\nitem=大小分布●●●○○○\txyz\r\n", 3},
    };
    for (const auto& c : cases) {
        const Result<Plan> plan = parsePlan(c.text, "p");
        ASSERT_FALSE(plan) << c.text;
        // The plan's name in the message is the second argument of parsePlan, as the text itself
        // holds none.
        EXPECT_NE(plan.error().find("方案“p”第" + std::to_string(c.line) + "行有误"), std::string::npos)
            << c.text << " → " << plan.error();
    }
    EXPECT_TRUE(parsePlan(good, "p"));
    EXPECT_TRUE(parsePlan("[plan]\n", "p")); // LF alone, no items: a plan of defaults
}

// A plan that would be refused when read is never written; a file that is no plan (a
// FIFO, a file beyond any plan's size) is refused at once, naming it.
TEST(PlanFile, WhatCannotBeReadBackIsNeitherWrittenNorRead) {
    qxc::testing::TempDir temp;
    const shell::AppDir dir(temp.path() + "/");
    Plan plan = samplePlan();
    // The plan is otherwise the valid sample, so this item alone is the cause of the refusal.
    plan.items.emplace_back("位码", "1-2-3-4-5-67111");
    const Result<void> written = writePlan(dir, plan);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.code(), ErrorCode::Refused);
    EXPECT_NE(written.error().find("1-2-3-4-5-67111"), std::string::npos) << written.error();
    // The refusal has to come before the file is created, leaving nothing behind.
    EXPECT_FALSE(std::filesystem::exists(planPath(dir, plan.name)));

    // The refused write is not relied on for the folders, and mkfifo needs them to exist.
    ASSERT_TRUE(shell::makeFolder(temp.file("data")) && shell::makeFolder(temp.file("data/qxc")));
    // Opening a FIFO to read normally blocks until a writer comes, and here none does: a reader
    // that simply opened it would hang the test.
    ASSERT_EQ(::mkfifo(planPath(dir, "fifo").c_str(), 0600), 0);
    Result<Plan> read = readPlan(dir, "fifo");
    ASSERT_FALSE(read);
    EXPECT_NE(read.error().find(planPath(dir, "fifo")), std::string::npos) << read.error();

    qxc::testing::writeBytes(planPath(dir, "huge"), planText(samplePlan()));
    // Grown to one byte past the limit, the smallest size that has to be refused as too large.
    std::filesystem::resize_file(planPath(dir, "huge"), kMaxPlanBytes + 1);
    read = readPlan(dir, "huge");
    ASSERT_FALSE(read);
    EXPECT_EQ(read.code(), ErrorCode::TooLarge);
    EXPECT_NE(read.error().find(planPath(dir, "huge")), std::string::npos) << read.error();
}

TEST(PlanFile, NamesThatCannotBeFiles) {
    // The length limit lies between the last cases: 32 characters are usable, 33 are not. Path
    // separators of either kind, a colon, a leading dot, a control character and an empty name are
    // refused.
    const struct {
        std::string name;
        bool usable;
    } cases[] = {{"冷号", true},
                 {"a b", true},
                 {"", false},
                 {".hidden", false},
                 {"../x", false},
                 {"a/b", false},
                 {"a\\b", false},
                 {"a:b", false},
                 {std::string(33, 'x'), false},
                 {"tab\t", false},
                 {std::string(32, 'x'), true}};
    // An empty problem text means that the name can be used.
    for (const auto& c : cases)
        EXPECT_EQ(planNameProblem(c.name).empty(), c.usable) << c.name;
    qxc::testing::TempDir temp;
    Plan plan;
    plan.name = "../escape";
    const Result<void> escaped = writePlan(shell::AppDir(temp.path() + "/"), plan);
    ASSERT_FALSE(escaped);
    EXPECT_EQ(escaped.code(), ErrorCode::Refused);
    // writePlan hands on the text of planNameProblem unchanged, so the same words appear wherever
    // the name is checked.
    EXPECT_EQ(escaped.error(), planNameProblem(plan.name));

    // A folder where the plan's file should be: told with its path, ready to show.
    plan.name = "blocked";
    const shell::AppDir dir(temp.path() + "/");
    // The name itself is valid here, so the failure comes from the file system and has the code
    // Unwritable, not Refused.
    std::filesystem::create_directories(planPath(dir, plan.name));
    const Result<void> blocked = writePlan(dir, plan);
    ASSERT_FALSE(blocked);
    EXPECT_EQ(blocked.code(), ErrorCode::Unwritable);
    EXPECT_EQ(blocked.error(), "无法写入方案文件：" + planPath(dir, plan.name));
}
