#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/tickets/ticketfile.h"
#include "core/tickets/ticketlist.h"
#include "support/tempdir.h"

namespace fs = std::filesystem;
using namespace qxc;
using namespace qxc::tickets;

namespace {

class TicketList : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(m_dir / "data" / "qxc"); }
    shell::AppDir appDir() const { return shell::AppDir(m_dir.string()); }
    fs::path ticket(const std::string& name) const { return m_dir / "data" / "qxc" / (name + ".t"); }
    void make(const std::string& name) const { std::ofstream(ticket(name)) << "x"; }
    qxc::testing::TempDir m_temp;
    fs::path m_dir = m_temp.path();
};

} // namespace

// A listed entry whose file went away keeps its name: the next ticket of that period
// and kind takes another, so that the list never names one file twice. A link takes
// its name too, even when it points nowhere.
TEST_F(TicketList, NewNamesAreNeitherListedNorOnDisk) {
    const std::string stem = "2026130期完全投注单-";
    EXPECT_EQ(nextTicketName(appDir(), "2026130", TicketKind::Full, {stem + "1"}), stem + "2");
    make(stem + "2");
    EXPECT_EQ(nextTicketName(appDir(), "2026130", TicketKind::Full, {stem + "1", stem + "3"}), stem + "4");
    fs::create_symlink(m_dir / "nowhere", ticket(stem + "1"));
    EXPECT_EQ(nextTicketName(appDir(), "2026130", TicketKind::Full), stem + "3");
    EXPECT_EQ(nextTicketName(appDir(), "2026130", TicketKind::Random, {stem + "1"}), "2026130期随机投注单-1");
}

// What 清除未选 deletes, for list states that a backup or a hand edit can leave.
TEST_F(TicketList, ClearingNeverDeletesAFileACheckedEntryNames) {
    make("a");
    make("b");
    make("c");
    fs::create_symlink(ticket("c"), ticket("link")); // a link counts as a missing file
    const struct {
        const char* what;
        std::vector<TicketListEntry> list;
        std::vector<std::string> deleted;
    } cases[] = {
        {"a stale unchecked copy of a checked entry", {{"a", false}, {"a", true}, {"b", false}}, {"b"}},
        {"the same name unchecked twice", {{"b", false}, {"b", false}}, {"b"}},
        {"entries without files", {{"gone", false}, {"a", true}}, {}},
        {"a link", {{"link", false}, {"c", true}}, {}},
        {"all unchecked", {{"a", false}, {"b", false}, {"c", false}}, {"a", "b", "c"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> expected;
        for (const auto& name : c.deleted)
            expected.push_back(ticket(name).string());
        EXPECT_EQ(ticketFilesToClear(appDir(), c.list), expected) << c.what;
    }

    const auto left = clearUncheckedTickets(appDir(), {{"a", false}, {"link", false}, {"a", true}, {"b", false}});
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].name, "a");
    EXPECT_TRUE(fs::exists(ticket("a")));
    EXPECT_FALSE(fs::exists(ticket("b")));
    EXPECT_TRUE(fs::is_symlink(ticket("link")));
    EXPECT_TRUE(fs::exists(ticket("c")));
    EXPECT_EQ(clearTicketsQuestion(3), "将删除3份投注单文件，确定吗？");
}

// Ticket files the list lacks (lost by a crash) come back after the listed ones, in
// the order of period, kind and counter; other files, links and listed names do not.
TEST_F(TicketList, UnlistedTicketFilesAreFound) {
    for (const char* name : {"2026130期完全投注单-10", "2026130期完全投注单-2", "2026129期随机投注单-1",
                             "2026130期随机投注单-1", "2026129期完全投注单-1", "listed", "2026130期完全投注单-01",
                             "x2026130期完全投注单-1", "2026130期完全投注单-"})
        make(name);
    std::ofstream(m_dir / "data" / "qxc" / "2026131期完全投注单-1") << "no .t";
    fs::create_symlink(ticket("listed"), ticket("2026131期完全投注单-2"));
    fs::create_directory(ticket("2026131期完全投注单-3"));
    EXPECT_EQ(unlistedTicketNames(appDir(), {"listed", "2026129期完全投注单-1"}),
              (std::vector<std::string>{"2026129期随机投注单-1", "2026130期完全投注单-2", "2026130期完全投注单-10",
                                        "2026130期随机投注单-1"}));
    EXPECT_TRUE(unlistedTicketNames(shell::AppDir((m_dir / "none").string()), {}).empty());
}
