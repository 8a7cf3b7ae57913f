#include "core/draws/resultsdownload.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "core/shell/textfile.h"
#include "support/tempdir.h"

namespace qxc::draws {
namespace {

using qxc::testing::TempDir;
using qxc::testing::writeBytes;

// A data folder whose settings name resultsHost (none when empty), and a downloader
// that records what it was asked and leaves scratch (none when nullptr) with result.
class ResultsDownload : public ::testing::Test {
protected:
    void setHost(std::string_view host) {
        std::filesystem::create_directories(m_dir.path() + "/data/qxc");
        writeBytes(m_appDir.path(shell::paths::kSettings), "[s]\r\nresults_host=" + std::string(host) + "\r\n");
    }
    PageDownload downloader(const char* scratch, Result<void> result) {
        // The lambda captures this and a bare scratch pointer, so the fixture and the text must
        // outlive it. The file is written even when result is a failure, which imitates a download
        // broken off halfway.
        return [this, scratch, result](const shell::HostSettings&, const std::string& url) {
            m_asked.push_back(url);
            if (scratch)
                writeBytes(scratchPath(), scratch);
            return result;
        };
    }
    std::string scratchPath() const { return m_appDir.path(shell::paths::kDownloadScratch); }

    TempDir m_dir;
    // Built from m_dir, so it must stay declared after it.
    shell::AppDir m_appDir{m_dir.path()};
    std::vector<std::string> m_asked;
};

TEST_F(ResultsDownload, WithoutAResultsHostNothingIsContacted) {
    for (const char* host : {"", "user@example.com", "example.com/path"}) {
        setHost(host);
        const Result<std::string> page = downloadResultsPage(m_appDir, downloader("page", {}));
        ASSERT_FALSE(page) << host;
        EXPECT_EQ(page.code(), ErrorCode::NotFound) << host;
        EXPECT_EQ(page.error(), shell::missingHostMessage(shell::HostSetting::Results)) << host;
    }
    // m_asked collects over all three rounds, so one check here covers every host.
    EXPECT_TRUE(m_asked.empty());
}

TEST_F(ResultsDownload, ReadsThePageAndRemovesTheScratchFileWhateverHappened) {
    setHost("results.example.com:8443");
    const Result<std::string> page = downloadResultsPage(m_appDir, downloader("<html>2026001</html>", {}));
    ASSERT_TRUE(page) << page.error();
    EXPECT_EQ(page.value(), "<html>2026001</html>");
    // The port is kept in the URL, and comparing the whole vector also shows that exactly one
    // request was made.
    EXPECT_EQ(m_asked,
              std::vector<std::string>{"https://results.example.com:8443" + std::string(shell::kResultsHistoryPath)});
    EXPECT_FALSE(std::filesystem::exists(scratchPath()));

    const struct {
        const char* what;
        const char* scratch;
        Result<void> result;
        ErrorCode code;
        std::string message;
    } failed[] = {
        {"the downloader's failure, a partial file left", "<html>20",
         Result<void>(Error{"无法连接服务器", ErrorCode::Failed}), ErrorCode::Failed,
         "无法下载开奖数据：无法连接服务器"},
        {"stopped on purpose", nullptr, Result<void>(Error{"已停止", ErrorCode::Cancelled}), ErrorCode::Cancelled,
         "无法下载开奖数据：已停止"},
        {"no file although the downloader says done", nullptr, Result<void>(), ErrorCode::NotFound,
         "无法下载开奖数据：没有收到文件"},
    };
    // The host set above still applies to each row. The last row depends on the first one's
    // partial file being gone: a leftover would be read as the page instead of giving NotFound.
    for (const auto& c : failed) {
        const Result<std::string> none = downloadResultsPage(m_appDir, downloader(c.scratch, c.result));
        ASSERT_FALSE(none) << c.what;
        EXPECT_EQ(none.code(), c.code) << c.what;
        EXPECT_EQ(none.error(), c.message) << c.what;
        EXPECT_FALSE(std::filesystem::exists(scratchPath())) << c.what;
    }
}

} // namespace
} // namespace qxc::draws
