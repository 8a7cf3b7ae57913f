#include "core/shell/inifile.h"

#include <vector>

#include "core/shell/codepoints.h"
#include "core/shell/datalock.h"
#include "core/shell/gbk.h"
#include "core/shell/textfile.h"
#include "core/shell/textutil.h"

namespace qxc::shell {

namespace {

std::string headerOf(std::string_view section) {
    std::string header;
    header.reserve(section.size() + 2);
    header += '[';
    header += section;
    header += ']';
    return header;
}

// The whole text of a settings file; empty for a missing or empty file, and for one
// that cannot be read.
std::string readIniText(const std::string& path) {
    Result<std::string> text = readIniFile(path);
    return text ? std::move(text).value() : std::string();
}

// True when every line end of text is CR LF.
bool crLfOnly(std::string_view text) {
    for (std::size_t i = text.find_first_of("\r\n"); i != std::string_view::npos; i = text.find_first_of("\r\n", i)) {
        if (text[i] == '\n' || i + 1 == text.size() || text[i + 1] != '\n')
            return false;
        i += 2;
    }
    return true;
}

// text, or its copy with CR LF line ends in buffer when it has others.
std::string_view crLfText(std::string_view text, std::string& buffer) {
    if (crLfOnly(text))
        return text;
    buffer = withCrLfLineEnds(text);
    return buffer;
}

} // namespace

std::string withCrLfLineEnds(std::string_view text) {
    if (crLfOnly(text))
        return std::string(text);
    std::string result;
    result.reserve(text.size() + text.size() / 16);
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            result += c;
            ++i;
            continue;
        }
        // One line end: CRs followed by an LF (CR LF, CR CR LF), a lone LF, a lone CR,
        // or LF CR.
        if (c == '\r') {
            while (i < text.size() && text[i] == '\r')
                ++i;
            if (i < text.size() && text[i] == '\n')
                ++i;
        } else {
            ++i;
            if (i < text.size() && text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))
                ++i;
        }
        result += kCrLf;
    }
    return result;
}

Result<std::string> readIniFile(const std::string& path) {
    Result<std::string> bytes = readFileCapped(path, kMaxIniBytes);
    if (!bytes) {
        if (bytes.code() == ErrorCode::NotFound)
            return std::string();
        if (bytes.code() == ErrorCode::TooLarge)
            return Error{"设置文件" + path + "大于" + byteSizeText(kMaxIniBytes) + "，远超任何设置文件，没有读取。",
                         ErrorCode::TooLarge};
        if (bytes.code() == ErrorCode::Malformed)
            return Error{"设置文件" + path + "不是普通文件，没有读取。", ErrorCode::Malformed};
        return Error{"设置文件" + path + "无法读取。", bytes.code()};
    }
    return withCrLfLineEnds(gbkToUtf8(bytes.value()));
}

namespace {

// The one write of a settings file: from its text as it is now, never over a file
// that cannot be read, leaving one that would not change a byte as it is.
Result<void> rewriteIniFile(const std::string& path, const std::function<std::string(std::string text)>& change) {
    Result<std::string> text = readIniFile(path);
    if (!text)
        return text.failure();
    if (!updateFileAtomic(path, utf8ToGbk(change(std::move(text).value()))))
        return Error{"设置文件无法写入：" + path, ErrorCode::Unwritable};
    return {};
}

} // namespace

Result<void> updateIniFile(const std::string& path, const std::function<std::string(std::string text)>& change) {
    const std::size_t slash = path.rfind('/');
    const DataLock lock((slash == std::string::npos ? std::string(".") : path.substr(0, slash)) + "/" +
                            std::string(kDataLockFileName),
                        kDataLockWait);
    if (!lock.held())
        return Error{std::string(kDataInUseMessage), ErrorCode::Busy};
    return rewriteIniFile(path, change);
}

std::string iniValue(std::string_view fileText, std::string_view section, std::string_view key) {
    if (fileText.empty())
        return {};
    std::string buffer;
    const std::string_view text = crLfText(fileText, buffer);
    const std::size_t header = text.find(headerOf(section));
    if (header == std::string_view::npos)
        return {};

    std::string marker(kCrLf);
    marker += key;
    marker += '=';
    const std::size_t keyLine = text.find(marker, header);
    if (keyLine == std::string_view::npos)
        return {};

    // A key after the next section's header belongs to that section (or a later one).
    const std::size_t nextHeader = text.find("\r\n[", header + 1);
    if (nextHeader != std::string_view::npos && keyLine > nextHeader)
        return {};

    const std::size_t valueStart = keyLine + marker.size();
    std::size_t valueEnd = text.find(kCrLf, valueStart);
    if (valueEnd == std::string_view::npos)
        valueEnd = text.size();
    return std::string(text.substr(valueStart, valueEnd - valueStart));
}

std::string withIniValue(std::string_view fileText, std::string_view section, std::string_view key,
                         std::string_view value) {
    std::string buffer;
    const std::string_view text = crLfText(fileText, buffer);
    const std::string header = headerOf(section);
    std::string keyLine(key);
    keyLine += '=';
    const std::size_t prefixSize = keyLine.size();
    keyLine += value;

    // Views into text, and the key line; nothing is copied until the result is built.
    std::vector<std::string_view> lines;
    if (!text.empty()) {
        lines = splitViews(text, kCrLf);
        // The empty piece after the final line break is not a line.
        if (lines.back().empty())
            lines.pop_back();
    }

    if (text.empty() || text.find(header) == std::string_view::npos) {
        lines.push_back(header);
        lines.push_back(keyLine);
    } else {
        const std::string_view prefix = std::string_view(keyLine).substr(0, prefixSize);
        bool inside = false;
        bool placed = false;
        for (std::size_t i = 0; i < lines.size() && !placed; ++i) {
            if (lines[i] == header) {
                // The header line itself is never taken for the end of the section.
                inside = true;
                continue;
            }
            if (!inside)
                continue;
            if (startsWith(lines[i], prefix)) {
                lines[i] = keyLine;
                placed = true;
            } else if (lines[i].empty() || startsWith(lines[i], "[")) {
                lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(i), keyLine);
                placed = true;
            }
        }
        // Also reached when the header text occurs only inside another line: the key
        // line then simply ends the file, as a key of whatever section is last.
        if (!placed)
            lines.push_back(keyLine);
    }

    std::size_t size = 0;
    for (const std::string_view line : lines)
        size += line.size() + kCrLf.size();
    std::string result;
    result.reserve(size);
    for (const std::string_view line : lines) {
        result += line;
        result += kCrLf;
    }
    return result;
}

std::string iniSection(std::string_view fileText, std::string_view section) {
    if (fileText.empty())
        return {};
    std::string buffer;
    const std::string_view text = crLfText(fileText, buffer);
    const std::string header = headerOf(section);
    const std::size_t headerPos = text.find(header);
    if (headerPos == std::string_view::npos)
        return {};
    const std::size_t afterHeader = headerPos + header.size();

    std::size_t end = text.find("\r\n[", afterHeader);
    if (end == std::string_view::npos)
        end = text.size();
    while (end > 0 && (text[end - 1] == '\r' || text[end - 1] == '\n'))
        --end;

    // The body starts two characters after the header: past the CR LF that ends the
    // header line.
    std::size_t start = afterHeader;
    for (int skipped = 0; skipped < 2 && start < text.size(); ++skipped)
        start += charLengthAt(text, start);
    if (end <= start)
        return {};
    return std::string(text.substr(start, end - start));
}

std::string ReadIniValue(std::string_view section, std::string_view key, const std::string& path) {
    return iniValue(readIniText(path), section, key);
}

Result<void> WriteIniValue(std::string_view section, std::string_view key, std::string_view value,
                           const std::string& path) {
    // A file that exists but cannot be read must not be replaced by two lines.
    return rewriteIniFile(path, [&](std::string text) { return withIniValue(text, section, key, value); });
}

std::string ReadIniSection(std::string_view section, const std::string& path) {
    return iniSection(readIniText(path), section);
}

} // namespace qxc::shell
