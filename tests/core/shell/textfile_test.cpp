#include "core/shell/textfile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <optional>

#include "core/shell/gbk.h"
#include "support/tempdir.h"

namespace qxc::shell {
namespace {

using qxc::testing::readBytes;
using qxc::testing::TempDir;
using qxc::testing::writeBytes;

std::size_t entriesIn(const std::string& folder) {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++count;
    return count;
}

TEST(TextFile, ReadsBytesAndDecodesGbk) {
    TempDir dir;
    const std::string bytes = "\xC6\xDF\xD0\xC7\xB2\xCA\r\n\xFF";
    writeBytes(dir.file("t"), bytes);
    EXPECT_EQ(readFileBytes(dir.file("t")), bytes);
    EXPECT_EQ(ReadTextFile(dir.file("t")), "七星彩\r\n\xED\xB3\xBF");
    EXPECT_EQ(fileLength(dir.file("t")), 9);

    EXPECT_EQ(readFileBytes(dir.file("missing")).code(), ErrorCode::NotFound);
    EXPECT_EQ(readFileBytes(dir.path()).code(), ErrorCode::Malformed); // a folder is no file
    EXPECT_EQ(ReadTextFile(dir.file("missing")), "");
    EXPECT_EQ(fileLength(dir.file("missing")), -1);
}

TEST(TextFile, AtomicWriteReplacesTheFileAndLeavesNothingElse) {
    TempDir dir;
    const std::string path = dir.file("sz.ini");
    writeBytes(path, "old contents");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);

    std::vector<std::size_t> progress;
    const std::string bytes(3 * 1024 * 1024 + 5, 'x');
    ASSERT_TRUE(writeFileAtomic(path, bytes, [&](std::size_t written) { progress.push_back(written); }));
    EXPECT_EQ(readBytes(path), bytes);
    EXPECT_EQ(entriesIn(dir.path()), 1u);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), bytes.size());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));

    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u) << "the new file keeps the old one's permissions";

    ASSERT_TRUE(writeTextFile(dir.file("new"), "七星彩"));
    EXPECT_EQ(readBytes(dir.file("new")), "\xC6\xDF\xD0\xC7\xB2\xCA");
    ASSERT_TRUE(writeFileAtomic(dir.file("new"), ""));
    EXPECT_EQ(fileLength(dir.file("new")), 0);
}

TEST(TextFile, FailedAtomicWriteLeavesTheOldStateAndNoTemporaryFile) {
    TempDir dir;
    EXPECT_FALSE(writeFileAtomic(dir.file("no-such-folder/file"), "x"));

    // Renaming a file over a folder fails after the bytes are written.
    ASSERT_TRUE(makeFolder(dir.file("folder")));
    EXPECT_FALSE(writeFileAtomic(dir.file("folder"), "x"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("folder")));
    EXPECT_EQ(entriesIn(dir.path()), 1u);
}

// A file written piece by piece holds the pieces in order, converted to GBK; one that
// gives up half-way leaves the old file and no temporary file.
TEST(TextFile, StreamedWriteIsAtomicToo) {
    TempDir dir;
    const std::string path = dir.file("data");
    ASSERT_TRUE(writeTextFileStreamed(path, [](const ByteSink& sink) {
        return sink("统计\r\n") && sink(std::string(3 << 20, 'x')) && sink("√\r\n");
    }));
    EXPECT_EQ(readBytes(path), utf8ToGbk("统计\r\n" + std::string(3 << 20, 'x') + "√\r\n"));

    writeBytes(path, "old");
    EXPECT_FALSE(writeFileAtomicStreamed(path, [](const ByteSink& sink) { return sink("new") && false; }));
    EXPECT_EQ(readBytes(path), "old");
    EXPECT_EQ(entriesIn(dir.path()), 1u);
}

// The inode and the modification time of a file, to the nanosecond: what tells a file
// left alone from one written again with the same bytes.
std::pair<ino_t, long long> identity(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return {0, -1};
    return {info.st_ino, info.st_mtim.tv_sec * 1'000'000'000LL + info.st_mtim.tv_nsec};
}

// An update that would write the bytes the file holds leaves it untouched and no
// temporary file; any difference, in any piece, replaces it as a write does.
TEST(TextFile, UpdateLeavesAFileWithTheSameBytesAlone) {
    TempDir dir;
    const std::string path = dir.file("data");
    const std::string big(3 << 20, 'x');
    const std::string old = "head\r\n" + big + "tail\r\n";
    const auto pieces = [&](std::vector<std::string> parts) {
        return [parts](const ByteSink& sink) {
            for (const std::string& part : parts)
                if (!sink(part))
                    return false;
            return true;
        };
    };
    const struct {
        const char* what;
        std::vector<std::string> pieces;
        bool same;
    } cases[] = {
        {"the same bytes in other pieces", {"he", "ad\r\n" + big, "tail\r", "\n"}, true},
        {"one byte changed in the middle", {"head\r\n" + big.substr(1) + "y", "tail\r\n"}, false},
        {"the last byte changed", {"head\r\n" + big + "tail\r\r"}, false},
        {"one byte shorter", {"head\r\n" + big + "tail\r"}, false},
        {"one byte longer", {"head\r\n" + big, "tail\r\n", "!"}, false},
        {"empty", {}, false},
    };
    for (const auto& c : cases) {
        writeBytes(path, old);
        const auto before = identity(path);
        std::string expected;
        for (const std::string& piece : c.pieces)
            expected += piece;
        bool unchanged = !c.same;
        ASSERT_TRUE(updateFileAtomicStreamed(path, pieces(c.pieces), &unchanged)) << c.what;
        EXPECT_EQ(unchanged, c.same) << c.what;
        EXPECT_TRUE(readBytes(path) == expected) << c.what;
        EXPECT_EQ(identity(path) == before, c.same) << c.what;
        EXPECT_EQ(entriesIn(dir.path()), 1u) << c.what;
    }

    // A missing file is written; a link is replaced by a file, its target left as it was.
    bool unchanged = true;
    ASSERT_TRUE(updateFileAtomic(dir.file("new"), "", &unchanged));
    EXPECT_FALSE(unchanged);
    EXPECT_EQ(fileLength(dir.file("new")), 0);
    writeBytes(dir.file("target"), "same");
    ASSERT_EQ(::symlink(dir.file("target").c_str(), dir.file("link").c_str()), 0);
    ASSERT_TRUE(updateFileAtomic(dir.file("link"), "same", &unchanged));
    EXPECT_FALSE(unchanged);
    EXPECT_FALSE(std::filesystem::is_symlink(dir.file("link")));
    EXPECT_EQ(readBytes(dir.file("link")), "same");

    // A fill that gives up leaves the file and nothing else, whatever it compared.
    writeBytes(path, old);
    const auto before = identity(path);
    EXPECT_FALSE(updateFileAtomicStreamed(path, [](const ByteSink& sink) { return sink("head") && false; }));
    EXPECT_EQ(identity(path), before);
    EXPECT_EQ(readBytes(path), old);

    // Text pieces are compared as the GBK they become.
    writeBytes(path, utf8ToGbk("统计\r\n√\r\n"));
    const auto gbkBefore = identity(path);
    ASSERT_TRUE(updateTextFileStreamed(
        path, [](const ByteSink& sink) { return sink("统计\r\n") && sink("√\r\n"); }, &unchanged));
    EXPECT_TRUE(unchanged);
    EXPECT_EQ(identity(path), gbkBefore);
}

// A process killed half-way through a write leaves the old file whole.
TEST(TextFile, KilledWriterLeavesTheOldFileWhole) {
    TempDir dir;
    const std::string path = dir.file("qxcdata.h");
    const std::string old = "[h]\r\n2006=12345614\r\n";
    writeBytes(path, old);
    const std::string bytes(16 * 1024 * 1024, '7');

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        (void)writeFileAtomic(path, bytes, [&](std::size_t written) { // the child is killed half-way
            if (written >= bytes.size() / 2)
                ::raise(SIGKILL);
        });
        ::_exit(0); // reached only when the write never got half-way
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer was not killed";
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    EXPECT_EQ(readBytes(path), old);
}

TEST(TextFile, FoldersAndRemoval) {
    TempDir dir;
    const std::string folder = dir.file("data");
    EXPECT_TRUE(makeFolder(folder));
    EXPECT_TRUE(makeFolder(folder)) << "an existing folder is fine";
    EXPECT_FALSE(makeFolder(dir.file("a/b"))) << "parents are not created";
    EXPECT_FALSE(fileExists(folder));

    const std::string file = folder + "/temp.txt";
    writeBytes(file, "x");
    EXPECT_TRUE(fileExists(file));
    EXPECT_FALSE(makeFolder(file));
    EXPECT_TRUE(removeFile(file));
    EXPECT_FALSE(fileExists(file));
    EXPECT_FALSE(removeFile(file));
}

// The bounded reader: whole files up to the cap; a FIFO, a folder, a larger file or a
// missing one refused at once with its own code and the file's name.
TEST(TextFile, CappedReadRefusesWhatIsNoFileOrTooLarge) {
    TempDir dir;
    writeBytes(dir.file("ten"), "0123456789");
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    std::filesystem::create_directory(dir.file("folder"));
    const struct {
        const char* name;
        std::uint64_t cap;
        std::optional<ErrorCode> code; // nullopt: read
    } cases[] = {
        {"ten", 10, std::nullopt},
        {"ten", 9, ErrorCode::TooLarge},
        {"ten", 0, ErrorCode::TooLarge},
        {"fifo", 1 << 20, ErrorCode::Malformed},
        {"folder", 1 << 20, ErrorCode::Malformed},
        {"missing", 1 << 20, ErrorCode::NotFound},
    };
    for (const auto& c : cases) {
        const Result<std::string> read = readFileCapped(dir.file(c.name), c.cap);
        if (!c.code) {
            ASSERT_TRUE(read) << c.name << ": " << read.error();
            EXPECT_EQ(read.value(), "0123456789");
            continue;
        }
        ASSERT_FALSE(read) << c.name << " " << c.cap;
        EXPECT_EQ(read.code(), *c.code) << c.name << " " << c.cap;
        EXPECT_NE(read.error().find(dir.file(c.name)), std::string::npos) << read.error();
    }
    // The unbounded reader does not wait for a FIFO's writer either.
    EXPECT_FALSE(readFileBytes(dir.file("fifo")));
    EXPECT_EQ(byteSizeText(64u << 20), "64MB");
    EXPECT_EQ(byteSizeText(1u << 20), "1MB");
}

// A link to a folder is not a folder to write into.
TEST(TextFile, LinkToAFolderIsNoFolder) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("real"));
    std::filesystem::create_directory_symlink(dir.file("real"), dir.file("link"));
    EXPECT_FALSE(makeFolder(dir.file("link")));
    EXPECT_TRUE(isLink(dir.file("link")));
    EXPECT_FALSE(isLink(dir.file("real")));
    EXPECT_TRUE(makeFolder(dir.file("real")));
}

// A file written over a link gets the usual mode, never that of the link's target
// (a secret file's 0600, an executable's bits); a file written over a file keeps its.
TEST(TextFile, NewFileTakesTheModeOfTheFileItReplacesNotOfALinksTarget) {
    TempDir dir;
    const std::string target = dir.file("target");
    writeBytes(target, "secret");
    std::filesystem::permissions(target, std::filesystem::perms(0751));
    const std::string link = dir.file("link");
    std::filesystem::create_symlink(target, link);
    const mode_t mask = ::umask(022);
    ::umask(mask);

    ASSERT_TRUE(writeFileAtomic(link, "new"));
    struct stat info {};
    ASSERT_EQ(::lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 07777, 0666 & ~mask);
    EXPECT_EQ(readBytes(target), "secret");

    std::filesystem::permissions(target, std::filesystem::perms(0640));
    ASSERT_TRUE(writeFileAtomic(target, "x"));
    ASSERT_EQ(::lstat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST(TextFile, TemporaryFileNames) {
    const struct {
        std::string_view entry;
        std::string_view owner;
    } cases[] = {
        {".data.Ab12Cd", "data"}, {".sz.ini.000000", "sz.ini"}, {".a.b.c.zzzzzz", "a.b.c"},
        {".data.Ab12C", ""},      {"data.Ab12Cd", ""},          {".data-Ab12Cd", ""},
        {"..Ab12Cd", ""},         {".data.Ab-2Cd", ""},         {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(temporaryFileOwner(c.entry), c.owner) << c.entry;
}

} // namespace
} // namespace qxc::shell
