#include "core/tickets/ticketfile.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "core/shell/codepoints.h"
#include "core/shell/gbk.h"
#include "core/shell/textfile.h"

namespace qxc::tickets {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The six digits of body into out.
void putBody(char* out, std::uint32_t body) {
    for (int p = 5; p >= 0; --p) {
        out[p] = static_cast<char>('0' + body % 10);
        body /= 10;
    }
}

void putNumber(char* out, TicketNumber number) {
    putBody(out, number.body);
    out[6] = '+';
    out[7] = static_cast<char>('0' + number.last / 10 % 10);
    out[8] = static_cast<char>('0' + number.last % 10);
}

} // namespace

std::string numberText(TicketNumber number) {
    std::string text(9, ' ');
    putNumber(text.data(), number);
    return text;
}

bool isPlainTicketName(std::string_view name) {
    if (name.empty() || name == "." || name.find("..") != std::string_view::npos) return false;
    for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || c == ':' || byte < 0x20 || byte == 0x7F) return false;
    }
    return true;
}

std::optional<std::string> ticketPath(const shell::AppDir& dir, std::string_view name) {
    if (!isPlainTicketName(name)) return std::nullopt;
    return dir.path("data\\qxc\\") + std::string(name) + ".t";
}

std::optional<std::string> nextTicketName(const shell::AppDir& dir, std::string_view period, TicketKind kind) {
    const std::string stem = std::string(period) + (kind == TicketKind::Full ? "期完全投注单-" : "期随机投注单-");
    for (long long k = 1;; ++k) {
        const std::string name = stem + std::to_string(k);
        const auto path = ticketPath(dir, name);
        if (!path) return std::nullopt;
        std::error_code error;
        if (!std::filesystem::exists(*path, error) && !error) return name;
        if (error) return std::nullopt;
    }
}

std::string madeAtText(const shell::LocalTime& time) {
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", time.year, time.month, time.day, time.hour,
                  time.minute, time.second);
    return text;
}

std::string ticketHeaderText(const TicketHeader& header) {
    std::string text;
    auto line = [&](std::string_view content) {
        text += content;
        text += "\r\n";
    };
    line("中国体育彩票七星彩投注单");
    line(kRuleLine);
    line("投注彩种：中国体育彩票七星彩");
    line("投注期号：第" + header.period + "期");
    line(header.kind == TicketKind::Full ? "投注方式：根据指定条件进行完全投注" : "投注方式：根据指定条件进行随机投注");
    if (!header.panelCondition.empty()) line("组号条件：号码" + header.panelCondition);
    for (const auto& condition : header.conditionLines) line(condition);
    line("投注金额：" + std::to_string(header.count) + "注×2元/注=" + std::to_string(2 * header.count) + "元");
    line("投单制作：" + header.user);
    line("技术支持：中国体育彩票七星彩Velqor");
    line("制单时间：" + header.madeAt);
    line(kRuleLine);
    return text;
}

std::string ticketFileBytes(const TicketHeader& header, const NumberAt& numberAt) {
    std::string bytes = shell::utf8ToGbk(ticketHeaderText(header));
    const std::size_t count = header.count;
    const std::size_t headerSize = bytes.size();
    bytes.resize(headerSize + count * 11 + count / 5 * 2);
    char* out = bytes.data() + headerSize;
    std::uint32_t lastBody = 0xFFFFFFFFu;
    char bodyDigits[6] = {};
    for (std::size_t i = 0; i < count; ++i) {
        const TicketNumber number = numberAt(i);
        if (number.body != lastBody) {
            putBody(bodyDigits, number.body);
            lastBody = number.body;
        }
        std::copy(bodyDigits, bodyDigits + 6, out);
        out[6] = '+';
        out[7] = static_cast<char>('0' + number.last / 10 % 10);
        out[8] = static_cast<char>('0' + number.last % 10);
        out[9] = '\r';
        out[10] = '\n';
        out += 11;
        if ((i + 1) % 5 == 0) {
            out[0] = '\r';
            out[1] = '\n';
            out += 2;
        }
    }
    return bytes;
}

bool writeTicketFile(const std::string& path, const TicketHeader& header, const NumberAt& numberAt) {
    return shell::writeFileAtomic(path, ticketFileBytes(header, numberAt));
}

// --- reading ---------------------------------------------------------------------

void TicketContents::addLine(std::string_view gbk) {
    if (gbk.empty()) {
        m_codes.push_back(kEmpty);
        return;
    }
    if (gbk.size() == 9 && gbk[6] == '+' && isDigit(gbk[0]) && isDigit(gbk[1]) && isDigit(gbk[2]) &&
        isDigit(gbk[3]) && isDigit(gbk[4]) && isDigit(gbk[5]) && isDigit(gbk[7]) && isDigit(gbk[8])) {
        std::uint32_t body = 0;
        for (int p = 0; p < 6; ++p) body = body * 10 + static_cast<std::uint32_t>(gbk[p] - '0');
        m_codes.push_back(body * 100 + static_cast<std::uint32_t>((gbk[7] - '0') * 10 + (gbk[8] - '0')));
        return;
    }
    // GBK never uses "=" (0x3D) inside a multi-byte character, so a byte search is safe.
    const bool rule = gbk.find('=') != std::string_view::npos;
    m_codes.push_back(kTextFlag | static_cast<std::uint32_t>(m_textEnds.size()));
    m_textPool.append(gbk);
    m_textEnds.push_back(m_textPool.size());
    if (rule) m_bodyStart = m_codes.size();
}

std::string_view TicketContents::rawText(std::uint32_t code) const {
    const std::size_t index = code & ~kTextFlag;
    const std::size_t begin = index == 0 ? 0 : m_textEnds[index - 1];
    return std::string_view(m_textPool).substr(begin, m_textEnds[index] - begin);
}

std::string TicketContents::line(std::size_t i) const {
    const std::uint32_t code = m_codes.at(i);
    if (code == kEmpty) return {};
    if (code & kTextFlag) return shell::gbkToUtf8(rawText(code));
    return numberText(TicketNumber{code / 100, static_cast<std::uint8_t>(code % 100)});
}

namespace {

// The number that ends a line of text: six digits, any one character, two digits.
std::optional<std::pair<TicketNumber, std::size_t>> trailingNumber(std::string_view utf8) {
    const auto characters = shell::splitChars(utf8);
    if (characters.size() < 9) return std::nullopt;
    const std::size_t start = characters.size() - 9;
    auto digitAt = [&](std::size_t k) {
        const std::string_view c = characters[start + k];
        return c.size() == 1 && isDigit(c[0]) ? c[0] - '0' : -1;
    };
    TicketNumber number;
    for (std::size_t k = 0; k < 6; ++k) {
        const int d = digitAt(k);
        if (d < 0) return std::nullopt;
        number.body = number.body * 10 + static_cast<std::uint32_t>(d);
    }
    const int tens = digitAt(7), ones = digitAt(8);
    if (tens < 0 || ones < 0) return std::nullopt;
    number.last = static_cast<std::uint8_t>(tens * 10 + ones);
    return std::make_pair(number, start);
}

} // namespace

std::optional<TicketNumber> TicketContents::number(std::size_t i) const {
    if (i < m_bodyStart || i >= m_codes.size()) return std::nullopt;
    const std::uint32_t code = m_codes[i];
    if (code == kEmpty) return std::nullopt;
    if (!(code & kTextFlag)) return TicketNumber{code / 100, static_cast<std::uint8_t>(code % 100)};
    const auto found = trailingNumber(shell::gbkToUtf8(rawText(code)));
    if (!found) return std::nullopt;
    return found->first;
}

std::size_t TicketContents::numberOffset(std::size_t i) const {
    if (i >= m_codes.size() || !(m_codes[i] & kTextFlag) || m_codes[i] == kEmpty) return 0;
    const auto found = trailingNumber(shell::gbkToUtf8(rawText(m_codes[i])));
    return found ? found->second : 0;
}

std::size_t TicketContents::numberCount() const {
    std::size_t count = 0;
    for (std::size_t i = m_bodyStart; i < m_codes.size(); ++i) count += number(i).has_value();
    return count;
}

std::vector<ColourSpan> viewLineColours(const TicketContents& ticket, std::size_t i) {
    if (!ticket.number(i)) return {};
    const std::size_t offset = ticket.numberOffset(i);
    return {ColourSpan{offset, 6, kViewDigits}, ColourSpan{offset + 7, 2, kViewLast}};
}

namespace {

// Feeds the complete lines of chunk to contents; an unfinished line waits in pending.
void feedLines(TicketContents& contents, std::string& pending, std::string_view chunk) {
    std::size_t begin = 0;
    for (std::size_t at = chunk.find('\n'); at != std::string_view::npos; at = chunk.find('\n', begin)) {
        std::string_view piece = chunk.substr(begin, at - begin);
        std::string_view whole = piece;
        if (!pending.empty()) {
            pending.append(piece);
            whole = pending;
        }
        if (!whole.empty() && whole.back() == '\r') whole.remove_suffix(1);
        contents.addLine(whole);
        pending.clear();
        begin = at + 1;
    }
    pending.append(chunk.substr(begin));
}

void finish(TicketContents& contents, std::string& pending) {
    // A last line without a line break still counts (a file cut short, or edited).
    if (!pending.empty()) {
        std::string_view whole = pending;
        if (whole.back() == '\r') whole.remove_suffix(1);
        contents.addLine(whole);
    }
}

} // namespace

TicketContents parseTicket(std::string_view bytes) {
    TicketContents contents;
    std::string pending;
    feedLines(contents, pending, bytes);
    finish(contents, pending);
    return contents;
}

std::optional<TicketContents> readTicketFile(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    TicketContents contents;
    std::string pending;
    std::vector<char> buffer(1 << 20);
    while (file) {
        file.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        const auto got = static_cast<std::size_t>(file.gcount());
        if (got == 0) break;
        feedLines(contents, pending, std::string_view(buffer.data(), got));
    }
    if (file.bad()) return std::nullopt;
    finish(contents, pending);
    return contents;
}

std::optional<TicketContents> loadTicket(const shell::AppDir& dir, std::string_view name) {
    const auto path = ticketPath(dir, name);
    if (!path) return std::nullopt;
    return readTicketFile(*path);
}

std::vector<TicketListEntry> clearUncheckedTickets(const shell::AppDir& dir, const std::vector<TicketListEntry>& list) {
    std::vector<TicketListEntry> kept;
    for (const auto& entry : list) {
        if (entry.checked) {
            kept.push_back(entry);
            continue;
        }
        if (const auto path = ticketPath(dir, entry.name); path && shell::fileExists(*path)) shell::removeFile(*path);
    }
    return kept;
}

} // namespace qxc::tickets
