#pragma once
// Whole-file reading and writing. Every file the system rewrites goes through
// writeFileAtomic: the bytes go to a temporary file in the same folder, are flushed
// to the disk, and the temporary file is renamed over the old one, so that a crash
// or a full disk leaves either the old file or the new one, never a torn one.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/shell/result.h"

namespace qxc::shell {

// Every file is opened without blocking (a FIFO or a device put at a file's name
// hangs nothing) and read only when it is a regular file.

// Every byte of the file; an Error as readFileCapped gives it when it is missing, not
// a regular file or cannot be read.
Result<std::string> readFileBytes(const std::string& path);

// Every byte of the file when it holds at most cap bytes. Otherwise an Error naming
// the file: NotFound when it is missing, Malformed when it is not a regular file (a
// folder, a FIFO, a device), TooLarge beyond cap (found before anything is read, and
// also for a file that grows past it meanwhile), Unreadable for a failed read.
Result<std::string> readFileCapped(const std::string& path, std::uint64_t cap);

// Up to size bytes from an open file, fewer only at its end, retried through
// interruptions: from the file's position, or from offset when it is 0 or more (the
// position then stays). -1 on an error.
long long readUpTo(int fd, char* out, std::size_t size, std::int64_t offset = -1);
// "1MB", "64MB", "16KB", "800B": a cap for a message.
std::string byteSizeText(std::uint64_t bytes);

// The whole file converted from GBK to UTF-8; empty when missing or unreadable.
// No line-break handling and no trimming.
std::string ReadTextFile(const std::string& path);

// Called after each chunk written to the temporary file with the bytes written so
// far; tests use it to stop a write half-way.
using WriteProgress = std::function<void(std::size_t written)>;

// Replaces path with bytes atomically. Unwritable, naming the file and why, when
// anything failed; the old file is then untouched and the temporary file removed.
Result<void> writeFileAtomic(const std::string& path, std::string_view bytes, const WriteProgress& progress = {});

// The same for a file made piece by piece, too large to hold whole: fill hands every
// piece to the sink it is given, in order, and returns false (as the sink does when a
// write fails) to give up, which leaves the old file as it was.
using ByteSink = std::function<bool(std::string_view bytes)>;
Result<void> writeFileAtomicStreamed(const std::string& path, const std::function<bool(const ByteSink&)>& fill,
                                     const WriteProgress& progress = {});

// The same, but a file that already holds exactly the bytes fill makes is left as it
// is: the bytes are compared with it as they go to the temporary file, and when they
// are all of its bytes the temporary file is dropped, unflushed, and the file keeps
// its time and inode. unchanged, when given, says whether that happened. A file that
// differs anywhere, is longer or shorter, is missing or is a link is replaced as
// writeFileAtomicStreamed replaces it. For files written again and again with the
// same content (the exit's settings and state): two flushes to the disk are saved.
Result<void> updateFileAtomicStreamed(const std::string& path, const std::function<bool(const ByteSink&)>& fill,
                                      bool* unchanged = nullptr);
Result<void> updateFileAtomic(const std::string& path, std::string_view bytes, bool* unchanged = nullptr);

// UTF-8 text converted to GBK and written atomically.
Result<void> writeTextFile(const std::string& path, std::string_view utf8Text);
// The same piece by piece: fill hands UTF-8 pieces that each end on a whole character.
Result<void> writeTextFileStreamed(const std::string& path, const std::function<bool(const ByteSink&)>& fill);
// The same, leaving a file that holds these bytes already as it is (updateFileAtomicStreamed).
Result<void> updateTextFileStreamed(const std::string& path, const std::function<bool(const ByteSink&)>& fill,
                                    bool* unchanged = nullptr);

// The temporary files of writeFileAtomic are "." + NAME + "." + six letters or
// digits beside the file NAME they replace. NAME for such an entry name, or empty.
std::string temporaryFileOwner(std::string_view entry);

// Removes the temporary files that killed writes left in folder: regular files (not
// links, not folders) whose name is that of a temporary file of a file NAME for which
// ownFile(NAME) holds, and that no write has touched for minAge (a write going on in
// another program changes its file as it goes). The number removed.
std::size_t removeLeftoverTemporaries(const std::string& folder, const std::function<bool(std::string_view)>& ownFile,
                                      std::chrono::seconds minAge = std::chrono::seconds(60));

// The same for the files themselves: plain files of folder named NAME for which
// ownFile(NAME) holds, untouched for minAge (a scratch file that a killed command left).
std::size_t removeLeftoverFiles(const std::string& folder, const std::function<bool(std::string_view)>& ownFile,
                                std::chrono::seconds minAge = std::chrono::seconds(60));

bool fileExists(const std::string& path);
// Length in bytes; -1 when the file does not exist.
std::int64_t fileLength(const std::string& path);
// NotFound when there is no such file, Unwritable when it cannot be removed.
Result<void> removeFile(const std::string& path);
// Moves from over to (replacing it) in one step; both in the same file system.
// NotFound when from is missing, Unwritable otherwise.
Result<void> renameFile(const std::string& from, const std::string& to);
// Creates one folder (not its parents); ok when it exists afterwards as a folder
// (a link to one does not count), Unwritable otherwise.
Result<void> makeFolder(const std::string& path);
// True when path names a symbolic link (to anything, or dangling).
bool isLink(const std::string& path);

} // namespace qxc::shell
