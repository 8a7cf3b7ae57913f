#pragma once
// The INI-like settings files. A section starts at the line "[name]"; a key line is
// key=value. Nothing is trimmed, every comparison is exact. Texts in memory are UTF-8;
// the files are GBK with CR LF, and are read whatever ends their lines (CR LF, LF,
// CR, LF CR, and the CR CR LF of a file converted to CR LF twice): the text forms take
// every such line end for a CR LF, and every text they make ends its lines with CR LF.
//
// The text forms work on a file's whole text (an empty text stands for a missing or
// empty file); the file forms read and write through the GBK codec, writing
// atomically. The readers report nothing: missing means empty, and so does a file
// that is not a regular file or is larger than kMaxIniBytes (readIniFile says why).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/shell/result.h"

namespace qxc::shell {

// Far above any settings file the program writes (a few KB).
inline constexpr std::uint64_t kMaxIniBytes = 1u << 20;

// text with every line end made CR LF (text itself when it has no other).
std::string withCrLfLineEnds(std::string_view text);

// The whole text of a settings file, UTF-8 with CR LF line ends; empty for a missing
// or empty file. An error naming the file when it is not a regular file, is larger
// than kMaxIniBytes or cannot be read.
Result<std::string> readIniFile(const std::string& path);

// A read-modify-write of a settings file of the data folder (data\qxc\sz.ini) under
// the data lock: change gets the file's whole text (readIniFile) and returns the new
// one, written atomically (and not at all when it would not change a byte). Busy when
// another program held the lock for its whole wait; readIniFile's error when the file
// cannot be read (nothing is written then); Unwritable when the write failed.
Result<void> updateIniFile(const std::string& path, const std::function<std::string(std::string text)>& change);

std::string iniValue(std::string_view text, std::string_view section, std::string_view key);
// The new whole text with key set in section (created as needed), ending with one CR LF.
std::string withIniValue(std::string_view text, std::string_view section, std::string_view key, std::string_view value);
std::string iniSection(std::string_view text, std::string_view section);

std::string ReadIniValue(std::string_view section, std::string_view key, const std::string& path);
// The same write as updateIniFile's, without the data lock (a file outside data\qxc):
// readIniFile's error or Unwritable, the old file then staying as it was.
Result<void> WriteIniValue(std::string_view section, std::string_view key, std::string_view value,
                           const std::string& path);
std::string ReadIniSection(std::string_view section, const std::string& path);

} // namespace qxc::shell
