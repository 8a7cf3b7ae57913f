#pragma once
// The INI-like settings files. A section starts at the line "[name]"; a key line is
// key=value. Keys are found by the exact text CR LF + key + "=", nothing is trimmed,
// every comparison is exact. Texts in memory are UTF-8; the files are GBK with CR LF.
//
// The text forms work on a file's whole text (an empty text stands for a missing or
// empty file); the file forms read and write through the GBK codec, writing
// atomically. The readers report nothing: missing means empty.

#include <string>
#include <string_view>

namespace qxc::shell {

std::string iniValue(std::string_view text, std::string_view section, std::string_view key);
// The new whole text with key set in section (created as needed), ending with one CR LF.
std::string withIniValue(std::string_view text, std::string_view section, std::string_view key, std::string_view value);
std::string iniSection(std::string_view text, std::string_view section);

std::string ReadIniValue(std::string_view section, std::string_view key, const std::string& path);
// False when the file could not be written (the old file then stays as it was).
bool WriteIniValue(std::string_view section, std::string_view key, std::string_view value, const std::string& path);
std::string ReadIniSection(std::string_view section, const std::string& path);

} // namespace qxc::shell
