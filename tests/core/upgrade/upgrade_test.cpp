/*
 * Covers the decisions and file handling around an upgrade: names and server paths, the version a
 * manifest offers, comparing it with the running version, choosing the release key and unpacking
 * the archive. The first tests call plain functions and compare values. The UnpackCheckedTest
 * fixture writes an archive to temp.txt and has unpackChecked compare the unpacked content with a
 * manifest entry before qxcbak is written. Its refusal cases also check that an existing target
 * keeps its content.
 */
#include "core/upgrade/upgrade.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "../../support/releasesigning.h"
#include "core/shell/base64.h"
#include "core/shell/sha256.h"
#include "support/tempdir.h"

namespace qxc::upgrade {
namespace {

using qxc::testing::gzipMember;
using qxc::testing::readBytes;
using qxc::testing::TempDir;
using qxc::testing::writeBytes;

TEST(Upgrade, ServerPathsAndLocalFiles) {
    EXPECT_EQ(programArchiveName("qxc"), "qxc.rar");
    // The archive name is percent-encoded as one path segment. Each Chinese character becomes its
    // three UTF-8 bytes, and the slash turns into %2F, so the ".." cannot act as a step up.
    EXPECT_EQ(serverPath(programArchiveName("qxc")), "/soft/qxc.rar");
    // A renamed program cannot change the shape of the path.
    EXPECT_EQ(serverPath(programArchiveName("七星 彩/../x?y#")),
              "/soft/%E4%B8%83%E6%98%9F%20%E5%BD%A9%2F..%2Fx%3Fy%23.rar");
    EXPECT_EQ(serverPath(kUpdaterArchiveName), "/soft/Update.rar");

    // The flag tells whether an updater is already present. With false both files are listed, the
    // program first.
    const auto both = upgradeFiles("qxc", false);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0].role, FileRole::Program);
    EXPECT_EQ(both[0].name, "qxc.rar");
    EXPECT_EQ(both[0].target, newProgramFileName("qxc"));
    EXPECT_EQ(both[1].role, FileRole::Updater);
    EXPECT_EQ(both[1].name, "Update.rar");
    EXPECT_EQ(both[1].target, kUpdaterFileName);
    // An updater already in place is not replaced.
    const auto programOnly = upgradeFiles("qxc", true);
    ASSERT_EQ(programOnly.size(), 1u);
    EXPECT_EQ(programOnly[0].role, FileRole::Program);

    EXPECT_EQ(newProgramHashFileName("qxc"), newProgramFileName("qxc") + ".sha256");
}

TEST(Upgrade, OfferedVersionIsTheManifestsWhenItNamesThisProgram) {
    // "qxcpro.rar" appears only under the updater role, which lets the test tell a match by name
    // from a match by name and role.
    Manifest manifest;
    manifest.version = "4.0.0.33";
    manifest.files = {{FileRole::Program, "qxc.rar", 10, std::string(64, 'a')},
                      {FileRole::Updater, "qxcpro.rar", 10, std::string(64, 'b')}};
    EXPECT_EQ(offeredVersion(manifest, "qxc"), "4.0.0.33");
    EXPECT_EQ(offeredVersion(manifest, "qxcpro"), ""); // only as an updater
    // The beginning of a listed name is not a match.
    EXPECT_EQ(offeredVersion(manifest, "qx"), "");
    EXPECT_EQ(offeredVersion(Manifest{}, "qxc"), "");
}

TEST(Upgrade, FourPartVersions) {
    EXPECT_EQ(parseVersion("4.0.0.32"), (Version{{4, 0, 0, 32}}));
    // 65535 is the largest value a part may have; 65536 is among the refused texts below.
    EXPECT_EQ(parseVersion("65535.0.0.0"), (Version{{65535, 0, 0, 0}}));
    for (const char* bad : {"", "4.0.0", "4.0.0.32.1", "4..0.32", "4.0.0.", ".4.0.0", "4.0.0.x", " 4.0.0.32",
                            "4.0.0.32 ", "4.0.0.65536", "4.0.0.-1", "4,0,0,32"})
        EXPECT_FALSE(parseVersion(bad)) << bad;
    // Parts compare as numbers, left to right.
    EXPECT_LT(*parseVersion("4.0.0.32"), *parseVersion("4.0.0.100"));
    EXPECT_LT(*parseVersion("4.0.9.99"), *parseVersion("4.1.0.0"));
    // A leading zero is accepted in a version part and does not change its value.
    EXPECT_EQ(*parseVersion("4.0.0.032"), *parseVersion("4.0.0.32"));
}

TEST(Upgrade, Decision) {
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

TEST(Upgrade, KeyFromTheSettingsOverridesTheBuiltInOne) {
    shell::HostSettings settings;
    // With settings left at their defaults, the built-in key is used.
    EXPECT_EQ(releaseKey(settings), builtInReleaseKey());
    settings.updateKey = shell::encodeBase64(std::string(32, 'k'));
    EXPECT_EQ(releaseKey(settings), settings.updateKey);
}

// The downloaded archive, as the window leaves it in AppDir, checked against the
// manifest's entry for the role it was fetched for.
class UnpackCheckedTest : public ::testing::Test {
protected:
    // Size and hash describe the unpacked content, not the archive, so a test can pair an archive
    // with an entry that does not belong to it.
    ManifestFile entry(FileRole role, std::string_view content) const {
        return {role, role == FileRole::Program ? "qxc.rar" : "Update.rar", content.size(), shell::sha256Hex(content)};
    }
    // Each call overwrites temp.txt but leaves qxcbak to unpackChecked, so a target prepared
    // beforehand shows whether it was touched.
    Result<void> unpack(std::string_view archive, const ManifestFile& expected) {
        writeBytes(m_dir.file("temp.txt"), archive);
        return unpackChecked(m_dir.file("temp.txt"), expected, m_dir.file("qxcbak"), true);
    }
    std::string target() const { return readBytes(m_dir.file("qxcbak")); }

    TempDir m_dir;
    // The literal is split after \x7f because a hex escape takes in all hex digits that follow,
    // and the E of ELF is one.
    const std::string m_program = "\x7f"
                                  "ELF the new program " +
                                  std::string(50000, 'p');
};

TEST_F(UnpackCheckedTest, TheFileTheManifestNamesIsUnpackedAsAProgram) {
    const Result<void> result = unpack(gzipMember(m_program), entry(FileRole::Program, m_program));
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(target(), m_program);
    struct stat info {};
    ASSERT_EQ(::stat(m_dir.file("qxcbak").c_str(), &info), 0);
    // The owner's execute bit must be set, since gzip content carries no file mode that could
    // supply it.
    EXPECT_NE(info.st_mode & S_IXUSR, 0u);
}

TEST_F(UnpackCheckedTest, AnyOtherFileIsRefusedAndNothingIsWritten) {
    const std::string updater = "\x7f"
                                "ELF the updater " +
                                std::string(20000, 'u');
    const std::string olderProgram = "\x7f"
                                     "ELF the older program " +
                                     std::string(50000, 'o');
    const std::string archive = gzipMember(m_program);
    std::string tampered = m_program;
    // Index 100 lies in the run of 'p', past the 21 bytes before it. The length stays the same, so
    // the size alone cannot reveal the change.
    tampered[100] = 'X';
    // Compresses to a small archive but unpacks to ten times the size the entry states.
    const std::string bomb = gzipMember(std::string(10 * m_program.size(), 'p'));
    const ManifestFile program = entry(FileRole::Program, m_program);
    const struct {
        const char* what;
        std::string archive;
    } cases[] = {
        // The updater, genuinely released, served where the program is fetched.
        {"the updater served as the program", gzipMember(updater)},
        {"an older release of the program", gzipMember(olderProgram)},
        {"one byte changed", gzipMember(tampered)},
        {"one byte more", gzipMember(m_program + "!")},
        {"one byte less", gzipMember(m_program.substr(1))},
        {"much larger", bomb},
        {"cut short", archive.substr(0, archive.size() - 10)},
        {"not gzip", m_program},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        // Written anew for each case, so that finding "old" afterwards says something about this
        // case alone.
        writeBytes(m_dir.file("qxcbak"), "old");
        const Result<void> result = unpack(c.archive, program);
        EXPECT_EQ(result.code(), ErrorCode::Refused) << c.what;
        EXPECT_FALSE(result.error().empty()) << c.what;
        EXPECT_EQ(target(), "old") << c.what;
    }
    // And the program where the updater is expected.
    EXPECT_EQ(unpack(archive, entry(FileRole::Updater, updater)).code(), ErrorCode::Refused);
    EXPECT_EQ(target(), "old");
    // A missing download.
    std::filesystem::remove(m_dir.file("temp.txt"));
    // Called directly, because unpack() would create temp.txt again.
    EXPECT_EQ(unpackChecked(m_dir.file("temp.txt"), program, m_dir.file("qxcbak"), true).code(), ErrorCode::Refused);
    EXPECT_EQ(target(), "old");
}

TEST_F(UnpackCheckedTest, AFileThatCannotBeWrittenSaysSo) {
    // A folder under the target's name cannot be replaced by a file. The archive itself matches
    // its entry, so the code is Unwritable and not Refused, and the folder must still be there
    // afterwards.
    std::filesystem::create_directory(m_dir.file("qxcbak"));
    EXPECT_EQ(unpack(gzipMember(m_program), entry(FileRole::Program, m_program)).code(), ErrorCode::Unwritable);
    EXPECT_TRUE(std::filesystem::is_directory(m_dir.file("qxcbak")));
}

} // namespace
} // namespace qxc::upgrade
