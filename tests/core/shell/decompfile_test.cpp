/*
 * Checks unpacking of gzip data in memory with gunzip and from file to file with DecompFile.
 * gunzip joins consecutive members, refuses damaged, cut or trailing data, and holds the total
 * output to a limit. DecompFile gives the byte count on success, and on failure an error code with
 * the old target left in place. Damaged inputs start from gzipMember output that is then cut,
 * altered or extended.
 */
#include "core/shell/decompfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "../../support/releasesigning.h"
#include "support/tempdir.h"

namespace qxc::shell {
namespace {

using qxc::testing::gzipMember;
using qxc::testing::readBytes;
using qxc::testing::TempDir;
using qxc::testing::writeBytes;

// The fixed seed gives the same bytes on each run, so a failure can be repeated; only the low
// eight bits of each draw are kept.
std::string randomBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random() & 0xFF);
    return bytes;
}

TEST(Gunzip, UnpacksOneOrMoreMembers) {
    const std::string binary = randomBytes(3 << 20, 7); // larger than any buffer inside
    const std::string text = std::string(200000, 'a') + "版本";
    const struct {
        const char* what;
        std::string packed;
        std::string expected;
    } cases[] = {
        {"empty content", gzipMember(""), ""},
        {"text", gzipMember(text), text},
        {"incompressible bytes", gzipMember(binary), binary},
        {"two members are joined", gzipMember("first ") + gzipMember("second"), "first second"},
        {"an empty member between", gzipMember("a") + gzipMember("") + gzipMember("b"), "ab"},
    };
    for (const auto& c : cases) {
        const auto result = gunzip(c.packed);
        ASSERT_TRUE(result) << c.what << ": " << result.error();
        EXPECT_EQ(result.value(), c.expected) << c.what;
    }
}

TEST(Gunzip, RefusesWhatIsNotOneWholeStream) {
    // The random half hardly compresses while the run of x shrinks to almost nothing, so the
    // middle of the packed stream falls among the random bytes.
    const std::string packed = gzipMember(std::string(5000, 'x') + randomBytes(5000, 3));
    std::string flippedData = packed;
    flippedData[packed.size() / 2] = static_cast<char>(flippedData[packed.size() / 2] ^ 0x40);
    std::string flippedCrc = packed;
    // A gzip member ends with a four-byte checksum and then a four-byte length, so size - 6 lands
    // in the checksum and size - 2 below lands in the length. Both flips leave the packed data
    // itself intact.
    flippedCrc[packed.size() - 6] = static_cast<char>(flippedCrc[packed.size() - 6] ^ 0x01);
    std::string flippedSize = packed;
    flippedSize[packed.size() - 2] = static_cast<char>(flippedSize[packed.size() - 2] ^ 0x01);
    // The zlib sample contains zero bytes, so its length of 8 is given explicitly; a plain literal
    // would end at the first zero.
    const struct {
        const char* what;
        std::string packed;
    } cases[] = {
        {"empty file", ""},
        {"not gzip", "PK\x03\x04 a zip file, or plain text"},
        {"a raw zlib stream", std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8)},
        {"damaged data", flippedData},
        {"wrong checksum", flippedCrc},
        {"wrong length", flippedSize},
        {"garbage after the member", packed + "garbage"},
        {"zeros after the member", packed + std::string(16, '\0')},
        {"a truncated second member", packed + packed.substr(0, packed.size() - 3)},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(gunzip(c.packed)) << c.what;

    // Every cut of the stream is a truncated download.
    for (std::size_t length = 1; length < packed.size(); ++length)
        ASSERT_FALSE(gunzip(std::string_view(packed).substr(0, length))) << "cut at " << length;
}

TEST(Gunzip, RefusesOutputBeyondTheLimit) {
    const std::string content(1 << 20, 'z');
    const std::string packed = gzipMember(content);
    // The limit is inclusive: 1 MiB of content passes with a limit of 1 MiB, and a limit one byte
    // lower refuses it.
    EXPECT_TRUE(gunzip(packed, content.size()));
    const auto over = gunzip(packed, content.size() - 1);
    ASSERT_FALSE(over);
    EXPECT_NE(over.error().find("larger"), std::string::npos);
    // Members add up against the limit.
    EXPECT_FALSE(gunzip(packed + packed, content.size() + content.size() / 2));

    // A small file that would unpack to 300 MB stops at the limit, long before.
    const std::string chunk = gzipMember(std::string(30u << 20, '\0'));
    std::string bomb;
    for (int i = 0; i < 10; ++i)
        bomb += chunk;
    // Ten members of 30 MiB of zeros pack into less than 1 MiB, so the refusal below comes from
    // the unpacked size, not from the size of the input.
    EXPECT_LT(bomb.size(), 1u << 20);
    EXPECT_FALSE(gunzip(bomb, 8u << 20));
}

// The files in folder other than the given ones.
std::vector<std::string> strayFiles(const std::string& folder, std::initializer_list<std::string> known) {
    std::vector<std::string> stray;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (std::find(known.begin(), known.end(), name) == known.end())
            stray.push_back(name);
    }
    return stray;
}

TEST(DecompFile, WritesTheTargetOrLeavesItAsItWas) {
    TempDir dir;
    const std::string source = dir.file("temp.txt");
    const std::string target = dir.file("temp.ini");
    const std::string notice = "[更新]\r\nqxc=4.0.0.33\r\n";

    writeBytes(source, gzipMember(notice));
    const auto written = DecompFile(target, source);
    ASSERT_TRUE(written) << written.error();
    EXPECT_EQ(written.value(), notice.size());
    EXPECT_EQ(readBytes(target), notice);

    // A truncated download, an oversized one and a missing one leave the target
    // untouched and nothing beside it.
    writeBytes(source, gzipMember("something else entirely").substr(0, 20));
    EXPECT_FALSE(DecompFile(target, source));
    // This valid stream stays in place for the last check too, so there only the missing target
    // folder can cause the failure.
    writeBytes(source, gzipMember(std::string(4096, 'y')));
    EXPECT_FALSE(DecompFile(target, source, 4095));
    EXPECT_FALSE(DecompFile(target, dir.file("missing.txt")));
    EXPECT_EQ(readBytes(target), notice);
    EXPECT_TRUE(strayFiles(dir.path(), {"temp.txt", "temp.ini"}).empty());

    // A target that cannot be written is an error, not a crash.
    EXPECT_FALSE(DecompFile(dir.file("no/such/folder/file"), source));
}

// What kind of failure each one is, for a caller that reacts to the kind.
TEST(DecompFile, SaysWhichKindOfFailureItWas) {
    TempDir dir;
    const std::string source = dir.file("temp.txt");
    const std::string target = dir.file("temp.ini");
    // Stores the packed bytes as the source, runs DecompFile and returns the error code. An
    // unexpected success is reported by the EXPECT and mapped to Failed, so no code is read from a
    // good result and the caller's comparison fails as well.
    const auto kindOf = [&](const std::string& packed, std::uint64_t limit, const std::string& to) {
        writeBytes(source, packed);
        const auto result = DecompFile(to, source, limit);
        EXPECT_FALSE(result);
        return result ? ErrorCode::Failed : result.code();
    };
    // The first twelve bytes hold the ten-byte gzip header and barely any data, so this is a
    // recognisable stream that breaks off.
    EXPECT_EQ(kindOf(gzipMember("abc").substr(0, 12), 100, target), ErrorCode::Malformed);
    EXPECT_EQ(kindOf("not gzip at all", 100, target), ErrorCode::Malformed);
    EXPECT_EQ(kindOf(gzipMember(std::string(200, 'y')), 100, target), ErrorCode::TooLarge);
    EXPECT_EQ(kindOf(gzipMember("abc"), 100, dir.file("no/such/folder/file")), ErrorCode::Unwritable);
    // kindOf cannot serve here because it writes the source file first.
    const auto missing = DecompFile(target, dir.file("missing.txt"));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.code(), ErrorCode::Unreadable);
}

} // namespace
} // namespace qxc::shell
