#include "core/draws/newdraws.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "core/draws/drawimport.h"
#include "core/shell/datalock.h"
#include "core/shell/textfile.h"
#include "support/historytext.h"
#include "support/tempdir.h"

namespace qxc::draws {
namespace {

using namespace std::chrono_literals;
using qxc::testing::readBytes;
using qxc::testing::TempDir;
using qxc::testing::writeBytes;

class NewDraws : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(m_dir.file("data/CPdata"));
        std::filesystem::create_directories(m_dir.file("data/qxc"));
        writeBytes(history(), "[h]\r\n2026=1111110122222202\r\n");
    }
    shell::AppDir appDir() const { return shell::AppDir(m_dir.path()); }
    static constexpr shell::LocalTime kToday{2026, 12, 15};
    std::string history() const { return m_dir.file("data/CPdata/qxcdata.h"); }

    TempDir m_dir;
};

// A history file that cannot be read whole is refused before the source is asked
// what to append, by every way in: nothing is written.
TEST_F(NewDraws, DamagedHistoryIsRefusedBeforeAnythingIsChosen) {
    const std::string damaged = "[h]\r\n2025=11111101\r\n2026=22222202x\r\n";
    writeBytes(history(), damaged);
    bool asked = false;
    const NewDrawsOutcome outcome = addNewDraws(appDir(), kToday, [&](const DrawHistory&) {
        asked = true;
        return DrawChoice{{{"2026002", "333333", "03"}}, {}, {}, {}};
    });
    EXPECT_FALSE(asked);
    EXPECT_FALSE(outcome.done());
    ASSERT_TRUE(outcome.append.failure);
    EXPECT_EQ(outcome.append.failure->code, ErrorCode::Malformed);
    EXPECT_EQ(outcome.append.message().rfind("开奖数据文件第3行有误：", 0), 0u) << outcome.append.message();
    EXPECT_EQ(outcome.before.size(), 1u); // the draws before the bad line

    const ImportOutcome import = importDraws("2026002 333333 03\n", appDir(), kToday);
    ASSERT_TRUE(import.refusal);
    EXPECT_EQ(import.refusal->code, ErrorCode::Malformed);
    EXPECT_TRUE(import.appended.empty());
    EXPECT_FALSE(import.clean());
    EXPECT_EQ(importSummaryText(import), import.refusal->message);
    EXPECT_EQ(readBytes(history()), damaged);
}

// The read, the choice and the write happen under the data lock: while another
// program holds it nothing is read, and what it appended meanwhile is what the
// choice sees, so nothing is lost and nothing written twice.
TEST_F(NewDraws, AppendsUnderTheDataLock) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        const shell::DataLock lock(appDir());
        char c = lock.held() ? 'y' : 'n';
        (void)!::write(ready[1], &c, 1);
        std::this_thread::sleep_for(300ms);
        // Another writer's append inside its own hold of the lock.
        const bool written = qxc::testing::appendDraw(history(), {"2026003", "333333", "03"});
        ::_exit(written ? 0 : 1);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');

    // The import of 2026003..2026005 plans against the file as the holder left it.
    const ImportOutcome import =
        importDraws("2026003 333333 03\n2026004 444444 04\n2026005 555555 05\n", appDir(), kToday);
    int status = 0;
    ::waitpid(holder, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(import.clean()) << importSummaryText(import);
    EXPECT_EQ(import.present, 1u);
    ASSERT_EQ(import.appended.size(), 2u);
    EXPECT_EQ(import.appended.front().period, "2026004");
    EXPECT_EQ(readBytes(history()), "[h]\r\n2026=1111110122222202333333034444440455555505\r\n");
    ::close(ready[0]);
    ::close(ready[1]);
}

// What a source offers is checked against the history and the page's periods: the
// outcome says what was appended and which gaps the history has.
TEST_F(NewDraws, OutcomeTellsWhatWasAppendedAndTheGaps) {
    const NewDrawsOutcome outcome = addNewDraws(appDir(), kToday, [](const DrawHistory& history) {
        EXPECT_EQ(history.size(), 2u);
        return DrawChoice{{{"2026003", "333333", "03"}}, {}, {"2026006"}, {}};
    });
    ASSERT_TRUE(outcome.done());
    EXPECT_EQ(outcome.append.written, (DrawHistory{{"2026003", "333333", "03"}}));
    ASSERT_EQ(outcome.check.gaps.size(), 1u);
    EXPECT_EQ(outcome.check.gaps.front(), (PeriodGap{2026, 4, 5}));

    const NewDrawsOutcome refused = addNewDraws(appDir(), kToday, [](const DrawHistory&) {
        return DrawChoice{{}, Error{"no", ErrorCode::Refused}, {}, {}};
    });
    EXPECT_EQ(refused.append.message(), "no");
    EXPECT_TRUE(refused.done() && refused.append.refused());
    EXPECT_TRUE(refused.append.written.empty());
}

// A period that the calendar rules out by today (three draws a week) is refused
// whole, from any source: nothing of the offer is written.
TEST_F(NewDraws, PeriodNotDrawnByTodayRefusesTheOffer) {
    const std::string before = readBytes(history());
    const shell::LocalTime january10{2026, 1, 10}; // 10 × 3 / 7 + 3 = 7 draws at most
    const NewDrawsOutcome hand = addNewDraws(appDir(), january10, [](const DrawHistory&) {
        return DrawChoice{{{"2026003", "333333", "03"}, {"2026008", "888888", "08"}}, {}, {}, {}};
    });
    EXPECT_EQ(hand.append.message(), notYetDrawnMessage("2026008"));
    EXPECT_TRUE(hand.append.written.empty());

    const ImportOutcome import = importDraws("2026003 333333 03\n2027001 111111 01\n", appDir(), january10);
    ASSERT_TRUE(import.refusal);
    EXPECT_EQ(import.refusal->message, notYetDrawnMessage("2027001"));
    EXPECT_EQ(import.refusal->code, ErrorCode::Refused);
    EXPECT_EQ(readBytes(history()), before);

    // A draw that the calendar allows is taken.
    const NewDrawsOutcome later = addNewDraws(appDir(), shell::LocalTime{2026, 1, 12}, [](const DrawHistory&) {
        return DrawChoice{{{"2026003", "333333", "03"}}, {}, {}, {}};
    });
    EXPECT_EQ(later.append.written.size(), 1u);
}

} // namespace
} // namespace qxc::draws

namespace qxc::draws {
namespace {

// An import that offers a period not drawn by today is refused whole, whatever gap
// comes before it, and leaves no warning about periods it named.
TEST_F(NewDraws, PeriodNotDrawnByTodayRefusesTheImportEvenAfterAGap) {
    writeBytes(history(), qxc::testing::historyFileText(qxc::testing::numberedDraws("2026", 138)).value());
    const std::string before = readBytes(history());
    const shell::LocalTime january3{2027, 1, 3}; // 3 × 3 / 7 + 3 = 4 draws of 2027 at most
    const ImportOutcome import =
        importDraws("2026139 111111 01\n2027001 222222 02\n2027005 555555 05\n", appDir(), january3, true);
    ASSERT_TRUE(import.refusal);
    EXPECT_EQ(import.refusal->message, notYetDrawnMessage("2027005"));
    EXPECT_TRUE(import.appended.empty());
    EXPECT_TRUE(import.check.clean());
    EXPECT_EQ(readBytes(history()), before);
}

// The newest draw goes, one at a time, under the lock and in one atomic write; the
// file's other sections stay; a newest draw that is no longer the one asked about stays.
TEST_F(NewDraws, RemovingTheNewestDraw) {
    writeBytes(history(), "[x]\r\nkey=1\r\n[h]\r\n2025=1111110122222202\r\n2026=33333303\r\n[y]\r\nz=2\r\n");
    RemovedDraw removed = removeNewestDrawOf(appDir(), "2026001");
    ASSERT_TRUE(removed.removal.removed) << removed.removal.failure->message;
    EXPECT_EQ(*removed.removal.removed, (DrawRecord{"2026001", "333333", "03"}));
    EXPECT_EQ(readBytes(history()), "[x]\r\nkey=1\r\n[h]\r\n2025=1111110122222202\r\n[y]\r\nz=2\r\n");
    EXPECT_EQ(removed.after, (DrawHistory{{"2025001", "111111", "01"}, {"2025002", "222222", "02"}}));

    const std::string before = readBytes(history());
    removed = removeNewestDrawOf(appDir(), "2026001");
    ASSERT_TRUE(removed.removal.failure);
    EXPECT_EQ(removed.removal.failure->code, ErrorCode::Refused);
    EXPECT_EQ(readBytes(history()), before);

    removed = removeNewestDrawOf(appDir(), "2025002");
    EXPECT_TRUE(removed.removal.removed);
    EXPECT_EQ(readBytes(history()), "[x]\r\nkey=1\r\n[h]\r\n2025=11111101\r\n[y]\r\nz=2\r\n");

    // A damaged file is never written.
    writeBytes(history(), "[h]\r\n2025=1111110x\r\n");
    removed = removeNewestDrawOf(appDir(), "2025001");
    ASSERT_TRUE(removed.removal.failure);
    EXPECT_EQ(removed.removal.failure->code, ErrorCode::Malformed);
    EXPECT_EQ(readBytes(history()), "[h]\r\n2025=1111110x\r\n");
}

} // namespace
} // namespace qxc::draws
