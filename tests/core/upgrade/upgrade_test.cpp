#include "core/upgrade/upgrade.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "../shell/tempdir.h"
#include "../../support/releasesigning.h"
#include "core/shell/base64.h"
#include "core/shell/gbk.h"

namespace qxc::upgrade {
namespace {

using qxc::testing::gzipMember;
using qxc::testing::readBytes;
using qxc::testing::TempDir;
using qxc::testing::TestKeyPair;
using qxc::testing::writeBytes;

TEST(Upgrade, ServerPathsAndLocalFiles)
{
    EXPECT_EQ(programArchivePath("qxc"), "/soft/qxc.rar");
    // A renamed program cannot change the shape of the path.
    EXPECT_EQ(programArchivePath("七星 彩/../x?y#"), "/soft/%E4%B8%83%E6%98%9F%20%E5%BD%A9%2F..%2Fx%3Fy%23.rar");
    EXPECT_EQ(signaturePath(kVersionNoticePath), "/soft/gx.rar.sig");

    const auto both = upgradeFiles("qxc", false);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0].path, "/soft/qxc.rar");
    EXPECT_EQ(both[0].signaturePath, "/soft/qxc.rar.sig");
    EXPECT_EQ(both[0].target, newProgramFileName("qxc"));
    EXPECT_EQ(both[1].path, "/soft/Update.rar");
    EXPECT_EQ(both[1].signaturePath, "/soft/Update.rar.sig");
    EXPECT_EQ(both[1].target, kUpdaterFileName);
    // An updater already in place is not replaced.
    const auto programOnly = upgradeFiles("qxc", true);
    ASSERT_EQ(programOnly.size(), 1u);
    EXPECT_EQ(programOnly[0].path, "/soft/qxc.rar");

    EXPECT_EQ(versionNoticeFile().signaturePath, "/soft/gx.rar.sig");
    EXPECT_EQ(versionNoticeFile().target, "temp.ini");
}

TEST(Upgrade, OfferedVersionIsTheProgramsKeyInSectionUpdate)
{
    const std::string notice = "[更新]\r\nqxcx=9.9.9.9\r\nqxc=4.0.0.33\r\n[其他]\r\nzz=1.0.0.0\r\n";
    EXPECT_EQ(offeredVersion(notice, "qxc"), "4.0.0.33");
    EXPECT_EQ(offeredVersion(notice, "zz"), "");  // another section's key
    EXPECT_EQ(offeredVersion(notice, "qx"), "");  // keys are whole
    EXPECT_EQ(offeredVersion("", "qxc"), "");

    TempDir dir;
    writeBytes(dir.file("temp.ini"), shell::utf8ToGbk(notice));
    EXPECT_EQ(readOfferedVersion(dir.file("temp.ini"), "qxc"), "4.0.0.33");
}

TEST(Upgrade, FourPartVersions)
{
    EXPECT_EQ(parseVersion("4.0.0.32"), (Version{{4, 0, 0, 32}}));
    EXPECT_EQ(parseVersion("65535.0.0.0"), (Version{{65535, 0, 0, 0}}));
    for (const char* bad : {"", "4.0.0", "4.0.0.32.1", "4..0.32", "4.0.0.", ".4.0.0", "4.0.0.x", " 4.0.0.32",
                            "4.0.0.32 ", "4.0.0.65536", "4.0.0.-1", "4,0,0,32"})
        EXPECT_FALSE(parseVersion(bad)) << bad;
    // Parts compare as numbers, left to right.
    EXPECT_LT(*parseVersion("4.0.0.32"), *parseVersion("4.0.0.100"));
    EXPECT_LT(*parseVersion("4.0.9.99"), *parseVersion("4.1.0.0"));
    EXPECT_EQ(*parseVersion("4.0.0.032"), *parseVersion("4.0.0.32"));
}

TEST(Upgrade, Decision)
{
    const struct {
        const char* offered;
        UpgradeDecision decision;
        const char* message;
        std::string_view sound;
    } cases[] = {
        {"", UpgradeDecision::NoData, "对不起，不能接收到网络数据，请稍候再试！", "error"},
        {"4.0.0.32", UpgradeDecision::UpToDate, "经查，4.0.0.32是最新版本，无需更新！", "ok"},
        {"4.0.0.33", UpgradeDecision::Upgrade, "", "1"},
        {"5.0.0.0", UpgradeDecision::Upgrade, "", "1"},
        // An older offer does not roll the program back.
        {"4.0.0.31", UpgradeDecision::UpToDate, "经查，4.0.0.32是最新版本，无需更新！", "ok"},
        {"4.0.0.032", UpgradeDecision::UpToDate, "经查，4.0.0.32是最新版本，无需更新！", "ok"},
        {"<html>404</html>", UpgradeDecision::NoData, "对不起，不能接收到网络数据，请稍候再试！", "error"},
    };
    for (const auto& c : cases) {
        const UpgradeVerdict verdict = decideUpgrade(c.offered, "4.0.0.32");
        EXPECT_EQ(verdict.decision, c.decision) << c.offered;
        EXPECT_EQ(verdict.message, c.message) << c.offered;
        EXPECT_EQ(verdict.sound, c.sound) << c.offered;
    }
}

TEST(Upgrade, KeyFromTheSettingsOverridesTheBuiltInOne)
{
    shell::HostSettings settings;
    EXPECT_EQ(releaseKey(settings), builtInReleaseKey());
    settings.updateKey = shell::encodeBase64(std::string(32, 'k'));
    EXPECT_EQ(releaseKey(settings), settings.updateKey);
}

// The downloaded archive and its signature, as the window leaves them in AppDir.
class VerifiedUnpackTest : public ::testing::Test {
protected:
    void publish(std::string_view archive, std::string_view signature)
    {
        writeBytes(m_dir.file("download.rar"), archive);
        writeBytes(m_dir.file("download.sig"), signature);
    }
    VerifiedUnpack unpack(std::string_view key, std::uint64_t limit = shell::kDefaultUnpackLimit)
    {
        return unpackVerified(m_dir.file("download.rar"), m_dir.file("download.sig"), key, m_dir.file("qxcbak"),
                              true, limit);
    }
    std::string target() const { return readBytes(m_dir.file("qxcbak")); }

    TempDir m_dir;
    TestKeyPair m_release;
    const std::string m_program = "\x7f" "ELF the new program " + std::string(50000, 'p');
};

TEST_F(VerifiedUnpackTest, SignedArchiveIsUnpackedAsAProgram)
{
    const std::string archive = gzipMember(m_program);
    publish(archive, shell::encodeBase64(m_release.sign(archive)) + "\n");
    const VerifiedUnpack result = unpack(m_release.publicKeyBase64());
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(target(), m_program);
    struct stat info {};
    ASSERT_EQ(::stat(m_dir.file("qxcbak").c_str(), &info), 0);
    EXPECT_NE(info.st_mode & S_IXUSR, 0u);
}

TEST_F(VerifiedUnpackTest, NothingUnsignedOrDamagedIsUnpacked)
{
    const std::string archive = gzipMember(m_program);
    std::string tampered = archive;
    tampered[archive.size() / 2] = static_cast<char>(tampered[archive.size() / 2] ^ 0x10);
    const TestKeyPair stranger;
    const std::string truncated = archive.substr(0, archive.size() - 10);
    const struct {
        const char* what;
        std::string archive, signature, key;
        UnpackFailure failure;
    } cases[] = {
        {"tampered archive", tampered, m_release.sign(archive), m_release.publicKeyBase64(), UnpackFailure::Signature},
        {"signed by a stranger", archive, stranger.sign(archive), m_release.publicKeyBase64(),
         UnpackFailure::Signature},
        {"no signature", archive, "", m_release.publicKeyBase64(), UnpackFailure::Signature},
        {"an error page for a signature", archive, "<html>404 Not Found</html>", m_release.publicKeyBase64(),
         UnpackFailure::Signature},
        {"no release key", archive, m_release.sign(archive), "", UnpackFailure::Signature},
        // Signed, but not a whole gzip stream: the release itself is broken.
        {"truncated stream, signed", truncated, m_release.sign(truncated), m_release.publicKeyBase64(),
         UnpackFailure::Unpack},
    };
    for (const auto& c : cases) {
        writeBytes(m_dir.file("qxcbak"), "old");
        publish(c.archive, c.signature);
        const VerifiedUnpack result = unpack(c.key);
        EXPECT_EQ(result.failure, c.failure) << c.what;
        EXPECT_FALSE(result.error.empty()) << c.what;
        EXPECT_EQ(target(), "old") << c.what;
    }

    // A missing download or signature file.
    std::filesystem::remove(m_dir.file("download.sig"));
    EXPECT_EQ(unpack(m_release.publicKeyBase64()).failure, UnpackFailure::Signature);
    EXPECT_EQ(target(), "old");

    // A signed archive beyond the limit.
    publish(archive, m_release.sign(archive));
    EXPECT_EQ(unpack(m_release.publicKeyBase64(), 1000).failure, UnpackFailure::Unpack);
    EXPECT_EQ(target(), "old");
}

} // namespace
} // namespace qxc::upgrade
