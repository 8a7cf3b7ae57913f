#include "core/tickets/ticketfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unordered_set>

#include "core/draws/game.h"
#include "core/shell/codepoints.h"
#include "core/shell/gbk.h"
#include "core/shell/textfile.h"
#include "core/shell/textutil.h"

namespace qxc::tickets {
namespace {

// A number line "DDDDDD+LL": the front digits, a plus, the last position's two digits.
constexpr std::size_t kPlusAt = draws::kFrontPositions;
constexpr std::size_t kLastAt = kPlusAt + 1;
// The plus sits at index 6 and the last position at 7 and 8, which makes nine characters.
constexpr std::size_t kNumberChars = kLastAt + draws::kLastChars;

// The six digits of body into out.
void putBody(char* out, std::uint32_t body) {
    // Filling from the right always writes six digits, so leading zeros survive: body 1234 becomes
    // "001234".
    for (int p = draws::kFrontPositions - 1; p >= 0; --p) {
        out[p] = static_cast<char>('0' + body % draws::kDigitValues);
        body /= draws::kDigitValues;
    }
}

void putLast(char* out, std::uint8_t last) {
    // Two digits come out for every value: 7 gives "07", and a value above 99 loses its hundreds,
    // 123 giving "23".
    out[0] = static_cast<char>('0' + last / 10 % 10);
    out[1] = static_cast<char>('0' + last % 10);
}

void putNumber(char* out, TicketNumber number) {
    putBody(out, number.body);
    out[kPlusAt] = '+';
    putLast(out + kLastAt, number.last);
}

} // namespace

std::string numberText(TicketNumber number) {
    std::string text(kNumberChars, ' ');
    putNumber(text.data(), number);
    return text;
}

bool isPlainTicketName(std::string_view name) {
    // The name becomes part of a path, so it must not climb out of the folder. Two dots in a row
    // are refused anywhere, which also rules out a name like "a..b".
    if (name.empty() || name == "." || name.find("..") != std::string_view::npos)
        return false;
    for (char c : name) {
        // Compared as unsigned, the bytes of Chinese characters lie above 0x7F and pass; as signed
        // values they would count as control characters.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || c == ':' || byte < 0x20 || byte == 0x7F)
            return false;
    }
    return true;
}

std::optional<std::string> ticketPath(const shell::AppDir& dir, std::string_view name) {
    if (!isPlainTicketName(name))
        return std::nullopt;
    return dir.path(shell::paths::kQxcFolder) + "/" + std::string(name) + ".t";
}

std::optional<std::string> nextTicketName(const shell::AppDir& dir, std::string_view period, TicketKind kind,
                                          const std::vector<std::string>& listed) {
    const std::string stem = std::string(period) + (kind == TicketKind::Full ? "期完全投注单-" : "期随机投注单-");
    // The set holds views into listed, so it must not outlive that vector.
    const std::unordered_set<std::string_view> taken(listed.begin(), listed.end());
    // Takes the lowest free number: with -1 in the list and -2 on disk, the name ends in -3.
    for (long long k = 1;; ++k) {
        const std::string name = stem + std::to_string(k);
        const auto path = ticketPath(dir, name);
        if (!path)
            return std::nullopt;
        if (taken.contains(name))
            continue;
        // The link itself, not what it points at: a dangling link still takes its name.
        std::error_code error;
        const auto status = std::filesystem::symlink_status(*path, error);
        // The type is looked at before the error, because a missing file may set the error as well
        // and yet is the outcome wanted here.
        if (status.type() == std::filesystem::file_type::not_found)
            return name;
        // Any other failure ends the search; going on could repeat the same error for every k
        // without end.
        if (error)
            return std::nullopt;
    }
}

std::optional<std::string> ticketPeriod(std::string_view name) {
    if (name.size() < draws::kPeriodChars)
        return std::nullopt;
    const std::string_view period = name.substr(0, draws::kPeriodChars);
    if (!std::all_of(period.begin(), period.end(), shell::isAsciiDigit))
        return std::nullopt;
    return std::string(period);
}

bool isRuleLine(std::string_view gbk) { return !gbk.empty() && gbk.find_first_not_of('=') == std::string_view::npos; }

bool isMadeTicketName(std::string_view name) {
    if (name.size() <= draws::kPeriodChars)
        return false;
    // Once these bytes are known to be ASCII digits, byte and character positions agree, and the
    // rest can be cut off by bytes.
    for (std::size_t i = 0; i < draws::kPeriodChars; ++i)
        if (!shell::isAsciiDigit(name[i]))
            return false;
    std::string_view rest = name.substr(draws::kPeriodChars);
    bool kind = false;
    for (std::string_view word : {std::string_view("期完全投注单-"), std::string_view("期随机投注单-")})
        if (rest.starts_with(word)) {
            rest.remove_prefix(word.size());
            kind = true;
            break;
        }
    // The running number has one to nine digits and no leading zero, so "1" and "120" pass while
    // "01" and "0" do not.
    if (!kind || rest.empty() || rest.size() > 9 || rest[0] == '0')
        return false;
    for (char c : rest)
        if (!shell::isAsciiDigit(c))
            return false;
    return true;
}

std::string madeAtText(const shell::LocalTime& time) {
    // An ordinary time takes 19 characters; for odd field values snprintf shortens the text
    // instead of overrunning the array.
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
    // The condition lines are optional, so the head has no fixed number of lines and a reader
    // cannot find the numbers by counting.
    if (!header.panelCondition.empty())
        line("组号条件：号码" + header.panelCondition);
    for (const auto& condition : header.conditionLines)
        line(condition);
    line("投注金额：" + std::to_string(header.count) + "注×" + std::to_string(draws::kBetPrice) +
         "元/注=" + std::to_string(draws::kBetPrice * header.count) + "元");
    line("投单制作：" + header.user);
    line("技术支持：中国体育彩票七星彩Velqor");
    line("制单时间：" + header.madeAt);
    // Must stay the last line of the head. The amount line above holds "=" too, and the reader
    // starts the body after the last such line.
    line(kRuleLine);
    return text;
}

namespace {

// The file's bytes handed to sink in pieces of about a megabyte: the head, then the
// number lines. A ticket of every number is never held whole (171 MB). False when the
// sink gave up.
bool emitTicketBytes(const TicketHeader& header, const NumberAt& numberAt, const shell::ByteSink& sink) {
    constexpr std::size_t kLineBytes = kNumberChars + 2; // and CR LF
    // A multiple of five lets every full piece end after an empty line and hold exactly 12,000 of
    // them: 660,000 bytes of numbers and 24,000 of empty lines.
    constexpr std::size_t kPieceNumbers = 5 * 12'000;    // whole groups of five: about 660 KB
    if (!sink(shell::utf8ToGbk(ticketHeaderText(header))))
        return false;
    const std::size_t count = header.count;
    // Reused for every piece. The loop writes through a bare pointer without a bounds check, so
    // this size has to follow any change in line length or grouping.
    std::string piece(kPieceNumbers * kLineBytes + kPieceNumbers / 5 * 2, '\0');
    // Larger than any six-digit body, so the first number always has its digits made. After that,
    // neighbours that share a body reuse them.
    std::uint32_t lastBody = 0xFFFFFFFFu;
    char bodyDigits[draws::kFrontPositions] = {};
    for (std::size_t first = 0; first < count; first += kPieceNumbers) {
        const std::size_t end = std::min(count, first + kPieceNumbers);
        char* out = piece.data();
        for (std::size_t i = first; i < end; ++i) {
            const TicketNumber number = numberAt(i);
            if (number.body != lastBody) {
                putBody(bodyDigits, number.body);
                lastBody = number.body;
            }
            std::copy(bodyDigits, bodyDigits + draws::kFrontPositions, out);
            out[kPlusAt] = '+';
            putLast(out + kLastAt, number.last);
            out[kNumberChars] = '\r';
            out[kNumberChars + 1] = '\n';
            out += kLineBytes;
            // Counts over the whole ticket, not the piece. Seven numbers get one empty line, after
            // the fifth, and none at the end.
            if ((i + 1) % 5 == 0) {
                out[0] = '\r';
                out[1] = '\n';
                out += 2;
            }
        }
        // The last piece is usually shorter than the buffer, so only the part up to out is passed
        // on.
        if (!sink(std::string_view(piece.data(), static_cast<std::size_t>(out - piece.data()))))
            return false;
    }
    return true;
}

} // namespace

std::string ticketFileBytes(const TicketHeader& header, const NumberAt& numberAt) {
    std::string bytes;
    // This sink never refuses a piece, so the result needs no check.
    emitTicketBytes(header, numberAt, [&bytes](std::string_view piece) {
        bytes += piece;
        return true;
    });
    return bytes;
}

bool writeTicketFile(const std::string& path, const TicketHeader& header, const NumberAt& numberAt) {
    return shell::writeFileAtomicStreamed(
               path, [&](const shell::ByteSink& sink) { return emitTicketBytes(header, numberAt, sink); })
        .ok();
}

// --- reading ---------------------------------------------------------------------

namespace {

// The length of the longest run of whole characters at the start of gbk that is at
// most limit bytes: a lead byte 0x81..0xFE takes two bytes, four when the next one is
// a digit (GB18030).
std::size_t gbkPrefixLength(std::string_view gbk, std::size_t limit) {
    std::size_t at = 0;
    while (at < gbk.size()) {
        const auto byte = static_cast<unsigned char>(gbk[at]);
        std::size_t width = 1;
        // A lead byte that is the very last byte has no partner and counts as one.
        if (byte >= 0x81 && byte <= 0xFE && at + 1 < gbk.size())
            width = gbk[at + 1] >= '0' && gbk[at + 1] <= '9' ? 4 : 2;
        // Stops before a character that would cross the limit: with two-byte characters and a
        // limit of 5, the result is 4.
        if (at + width > limit)
            break;
        at += width;
    }
    // A four-byte character cut off by the end of the text can carry the count past it.
    return std::min(at, gbk.size());
}

} // namespace

namespace {

// body * 100 + last of a line that is exactly a number, "DDDDDD+LL".
std::optional<std::uint32_t> plainNumberCode(std::string_view gbk) {
    if (gbk.size() != kNumberChars || gbk[kPlusAt] != '+')
        return std::nullopt;
    const auto* c = reinterpret_cast<const unsigned char*>(gbk.data());
    unsigned d[kNumberChars];
    bool digits = true;
    for (std::size_t k = 0; k < kNumberChars; ++k) {
        d[k] = static_cast<unsigned>(c[k]) - '0';
        digits &= k == kPlusAt || d[k] <= 9;
    }
    if (!digits)
        return std::nullopt;
    const std::uint32_t body = ((((d[0] * 10 + d[1]) * 10 + d[2]) * 10 + d[3]) * 10 + d[4]) * 10 + d[5];
    return body * 100 + d[kLastAt] * 10 + d[kLastAt + 1];
}

} // namespace

void TicketContents::addLine(std::string_view gbk) {
    if (const auto code = plainNumberCode(gbk)) {
        m_codes.push_back(*code);
        return;
    }
    // Hands on one byte more than the limit, enough to show that the line is too long, while "="
    // is looked for in the whole line, even past the cut.
    addLine(gbk.substr(0, kMaxTicketLineBytes + 1), gbk.size() > kMaxTicketLineBytes,
            gbk.find('=') != std::string_view::npos);
}

void TicketContents::addLine(std::string_view gbk, bool cut, bool hasRule) {
    // A caller may hold one byte over the limit without having set cut, because that byte could
    // have been a CR. If it was not, the line is cut here.
    cut = cut || gbk.size() > kMaxTicketLineBytes;
    if (gbk.empty() && !cut) {
        m_codes.push_back(kEmpty);
        return;
    }
    if (!cut)
        if (const auto code = plainNumberCode(gbk)) {
            m_codes.push_back(*code);
            return;
        }
    // The index is the number of texts stored so far, so it must be taken before this line's end
    // is pushed below.
    m_codes.push_back(kTextFlag | static_cast<std::uint32_t>(m_textEnds.size()));
    if (cut) {
        static const std::string mark = shell::utf8ToGbk(kCutLineMark);
        // Leaves room for the mark, so the shortened line with its mark stays within the limit,
        // and no character is split.
        m_textPool.append(gbk.substr(0, gbkPrefixLength(gbk, kMaxTicketLineBytes - mark.size())));
        m_textPool.append(mark);
    } else {
        m_textPool.append(gbk);
    }
    m_textEnds.push_back(static_cast<std::uint32_t>(m_textPool.size()));
    // GBK never uses "=" (0x3D) inside a multi-byte character, so a byte search is safe.
    if (hasRule)
        m_bodyStart = m_codes.size();
}

void TicketContents::addNumber(TicketNumber number) {
    // As its text reads: six digits of the body, two of the last position.
    m_codes.push_back(number.body % static_cast<std::uint32_t>(draws::kFrontNumbers) * 100 + number.last % 100u);
}

std::string_view TicketContents::rawText(std::uint32_t code) const {
    const std::size_t index = code & ~kTextFlag;
    // Only the ends are stored; a text begins where the previous one ended. With ends 4 and 9,
    // index 1 covers bytes 4 to 8. The view lasts only until the pool changes.
    const std::size_t begin = index == 0 ? 0 : m_textEnds[index - 1];
    return std::string_view(m_textPool).substr(begin, m_textEnds[index] - begin);
}

std::string TicketContents::line(std::size_t i) const {
    const std::uint32_t code = m_codes.at(i);
    // The empty mark is tested before the text flag, so that it is never taken for an index into
    // the pool. An index past the last line throws from at().
    if (code == kEmpty)
        return {};
    if (code & kTextFlag)
        return shell::gbkToUtf8(rawText(code));
    return numberText(TicketNumber{code / 100, static_cast<std::uint8_t>(code % 100)});
}

std::optional<TicketNumber> TicketContents::number(std::size_t i) const {
    if (i < m_bodyStart || i >= m_codes.size())
        return std::nullopt;
    const std::uint32_t code = m_codes[i];
    if (code == kEmpty || (code & kTextFlag))
        return std::nullopt;
    return TicketNumber{code / 100, static_cast<std::uint8_t>(code % 100)};
}

std::size_t TicketContents::numberCount() const {
    std::size_t count = 0;
    // Goes through the whole body on each call and converts its text lines again, so the count is
    // worth keeping when it is needed repeatedly.
    for (std::size_t i = m_bodyStart; i < m_codes.size(); ++i)
        count += number(i).has_value();
    return count;
}

std::vector<ColourSpan> viewLineColours(const TicketContents& ticket, std::size_t i) {
    if (!ticket.number(i))
        return {};
    return {ColourSpan{0, draws::kFrontPositions, kViewDigits}, ColourSpan{kLastAt, draws::kLastChars, kViewLast}};
}

namespace {

// Splits bytes into lines for a sink, holding at most kMaxTicketLineBytes + 1 bytes
// of the line under way: a ticket without line breaks costs no more memory than one
// with them. The sink gets a line that lay whole inside one chunk as whole(line,
// start), any other as pieced(line, cut, hasRule, start); start is the byte offset
// where the line begins.
template <class Sink>
class LineSplitter {
public:
    explicit LineSplitter(Sink& sink) : m_sink(sink) {}

    void feed(std::string_view chunk) {
        while (!chunk.empty()) {
            if (m_line.empty() && !m_cut && !m_rule) {
                // The lines the program writes, "DDDDDD+LL" or empty, each ended by CR LF:
                // their ends are known without a search.
                if (chunk.size() >= kNumberChars + 2 && chunk[kNumberChars] == '\r' &&
                    chunk[kNumberChars + 1] == '\n' && std::memchr(chunk.data(), '\n', kNumberChars) == nullptr) {
                    m_sink.whole(chunk.substr(0, kNumberChars), m_start);
                    m_start += kNumberChars + 2;
                    chunk.remove_prefix(kNumberChars + 2);
                    continue;
                }
                if (chunk.size() >= 2 && chunk[0] == '\r' && chunk[1] == '\n') {
                    m_sink.whole(std::string_view(), m_start);
                    m_start += 2;
                    chunk.remove_prefix(2);
                    continue;
                }
            }
            const void* found = std::memchr(chunk.data(), '\n', chunk.size());
            const std::size_t at =
                found ? static_cast<std::size_t>(static_cast<const char*>(found) - chunk.data()) : chunk.size();
            if (found && m_line.empty() && !m_cut && !m_rule) {
                // A whole line inside the chunk: no copy (the usual case).
                std::string_view line = chunk.substr(0, at);
                if (!line.empty() && line.back() == '\r')
                    line.remove_suffix(1);
                m_sink.whole(line, m_start);
                m_start += at + 1;
                chunk.remove_prefix(at + 1);
                continue;
            }
            take(chunk.substr(0, at));
            m_pending += at;
            if (!found)
                return;
            endLine();
            m_start += m_pending + 1;
            m_pending = 0;
            chunk.remove_prefix(at + 1);
        }
    }

    // A last line without a line break still counts (a file cut short, or edited).
    void finish() {
        if (!m_line.empty() || m_cut)
            endLine();
    }

private:
    void take(std::string_view piece) {
        // Looked for before the cut test, so that "=" in the dropped part of an overlong line
        // still marks the end of the head.
        if (!m_rule && std::memchr(piece.data(), '=', piece.size()))
            m_rule = true;
        if (m_cut)
            return;
        // One byte more than a line may hold: the CR before the line feed.
        const std::size_t room = kMaxTicketLineBytes + 1 - m_line.size();
        if (piece.size() > room) {
            m_line.append(piece.substr(0, room));
            m_cut = true;
            return;
        }
        m_line.append(piece);
    }

    void endLine() {
        std::string_view line = m_line;
        if (!m_cut && !line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        m_sink.pieced(line, m_cut, m_rule, m_start);
        m_line.clear();
        m_cut = false;
        m_rule = false;
    }

    Sink& m_sink;
    std::string m_line;
    bool m_cut = false;
    bool m_rule = false;
    std::uint64_t m_start = 0;   // where the line under way begins
    std::uint64_t m_pending = 0; // its bytes taken so far
};

// Lines into TicketContents.
struct ContentsSink {
    TicketContents& contents;
    void whole(std::string_view line, std::uint64_t) { contents.addLine(line); }
    void pieced(std::string_view line, bool cut, bool rule, std::uint64_t) { contents.addLine(line, cut, rule); }
};

class LineReader {
public:
    explicit LineReader(TicketContents& contents) : m_sink{contents}, m_splitter(m_sink) {}
    void feed(std::string_view chunk) { m_splitter.feed(chunk); }
    void finish() { m_splitter.finish(); }

private:
    ContentsSink m_sink;
    LineSplitter<ContentsSink> m_splitter;
};

// Closes a descriptor when it goes out of scope.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

TicketContents parseTicket(std::string_view bytes) {
    TicketContents contents;
    LineReader reader(contents);
    reader.feed(bytes);
    // Without this call a last line that has no line break would be missing.
    reader.finish();
    return contents;
}

TicketContents ticketContents(const TicketHeader& header, const NumberAt& numberAt) {
    // The head goes through the reader, as the file's would; the numbers and the empty
    // line after every fifth are the lines ticketFileBytes writes for them.
    TicketContents contents = parseTicket(shell::utf8ToGbk(ticketHeaderText(header)));
    const std::size_t count = header.count;
    // One code per number and one per empty line: 100 numbers need 120.
    contents.reserve(count + count / 5);
    for (std::size_t i = 0; i < count; ++i) {
        contents.addNumber(numberAt(i));
        if ((i + 1) % 5 == 0)
            contents.addLine(std::string_view());
    }
    return contents;
}

TicketOpening openTicketFile(const std::string& path) {
    TicketOpening opening;
    // O_NOFOLLOW: a link planted under a ticket's name is not read through. O_NONBLOCK:
    // a FIFO planted there does not hang the open (it is refused below).
    const Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK)};
    if (file.fd < 0)
        return opening;
    struct stat info {};
    // Asks the open descriptor, not the path, so the file examined is the one read below even if
    // the name is replaced meanwhile.
    if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode))
        return opening;
    if (info.st_size > kMaxTicketFileBytes) {
        opening.status = TicketOpening::Status::TooLarge;
        return opening;
    }
    TicketContents contents;
    LineReader reader(contents);
    std::vector<char> buffer(1 << 20);
    std::int64_t total = 0;
    for (;;) {
        const ssize_t got = ::read(file.fd, buffer.data(), buffer.size());
        if (got < 0) {
            // A signal interrupted the read before any data came; the read is simply repeated.
            if (errno == EINTR)
                continue;
            return opening;
        }
        if (got == 0)
            break;
        total += got;
        if (total > kMaxTicketFileBytes) { // grew while being read
            opening.status = TicketOpening::Status::TooLarge;
            return opening;
        }
        reader.feed(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
    }
    reader.finish();
    opening.status = TicketOpening::Status::Opened;
    // Handed over only after the whole file was read, so a read error never leaves a partial
    // ticket in the result.
    opening.ticket = std::move(contents);
    return opening;
}

TicketOpening openTicket(const shell::AppDir& dir, std::string_view name) {
    const auto path = ticketPath(dir, name);
    if (!path)
        return {};
    return openTicketFile(*path);
}

// Drops the status: a caller that must tell a missing file from one that is too large needs
// openTicketFile.
std::optional<TicketContents> readTicketFile(const std::string& path) { return openTicketFile(path).ticket; }

std::optional<TicketContents> loadTicket(const shell::AppDir& dir, std::string_view name) {
    return openTicket(dir, name).ticket;
}

// --- reading line by line ----------------------------------------------------

bool TicketContents::sameLine(std::size_t i, std::string_view keptGbk) const {
    if (i >= m_codes.size())
        return false;
    const std::uint32_t code = m_codes[i];
    if (code == kEmpty)
        return keptGbk.empty();
    if (code & kTextFlag)
        return rawText(code) == keptGbk;
    const auto plain = plainNumberCode(keptGbk);
    return plain && *plain == code;
}

namespace {

// The offset of the last "=" in the file, read backwards in pieces; nullopt when there
// is none. GBK never uses "=" inside a character, so the byte is the rule's.
std::optional<std::uint64_t> lastRuleOffset(int fd, std::uint64_t size, std::vector<char>& buffer, bool& failed) {
    std::uint64_t end = size;
    while (end > 0) {
        const std::uint64_t begin = end > buffer.size() ? end - buffer.size() : 0;
        std::size_t got = 0;
        const std::size_t want = static_cast<std::size_t>(end - begin);
        while (got < want) {
            const ssize_t n = ::pread(fd, buffer.data() + got, want - got, static_cast<off_t>(begin + got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                failed = n < 0;
                return std::nullopt; // shorter than it was: the forward pass sees what is there
            }
            got += static_cast<std::size_t>(n);
        }
        if (const void* at = ::memrchr(buffer.data(), '=', want))
            return begin + static_cast<std::uint64_t>(static_cast<const char*>(at) - buffer.data());
        end = begin;
    }
    return std::nullopt;
}

// Lines to the visitor as TicketContents would keep them, in batches: a whole line
// points into the chunk being read, so the batch goes out before the next chunk; a
// pieced or cut one points into the splitter's or the sink's own bytes, so it goes
// out at once.
struct VisitSink {
    VisitSink(const TicketLinesVisit& visitLines, std::optional<std::uint64_t> lastRule)
        : visit(visitLines), ruleAt(lastRule) {}

    const TicketLinesVisit& visit;
    std::optional<std::uint64_t> ruleAt; // the last "=": the body starts on the line after it
    std::size_t index = 0;
    std::string kept;
    std::vector<TicketLine> batch = std::vector<TicketLine>(4096);
    std::size_t used = 0;

    void whole(std::string_view gbk, std::uint64_t start) {
        if (gbk.size() > kMaxTicketLineBytes) {
            emit(gbk, true, start);
            flush();
            return;
        }
        emit(gbk, false, start);
        if (used == batch.size())
            flush();
    }
    void pieced(std::string_view gbk, bool cut, bool, std::uint64_t start) {
        emit(gbk, cut || gbk.size() > kMaxTicketLineBytes, start);
        flush();
    }
    void flush() {
        if (used > 0)
            visit(std::span<const TicketLine>(batch.data(), used));
        used = 0;
    }

    void emit(std::string_view gbk, bool cut, std::uint64_t start) {
        TicketLine& line = batch[used++];
        line.index = index++;
        line.body = !ruleAt || start > *ruleAt;
        line.number.reset();
        if (cut) {
            static const std::string mark = shell::utf8ToGbk(kCutLineMark);
            kept.assign(gbk.substr(0, gbkPrefixLength(gbk, kMaxTicketLineBytes - mark.size())));
            kept += mark;
            line.gbk = kept;
            return;
        }
        line.gbk = gbk;
        if (!line.body)
            return;
        if (const auto code = plainNumberCode(gbk))
            line.number = TicketNumber{*code / 100, static_cast<std::uint8_t>(*code % 100)};
    }
};

} // namespace

TicketFileReader::TicketFileReader(const std::string& path) {
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (m_fd < 0)
        return;
    struct stat info {};
    if (::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode))
        return;
    if (info.st_size > kMaxTicketFileBytes) {
        m_status = TicketOpening::Status::TooLarge;
        return;
    }
    m_size = static_cast<std::uint64_t>(info.st_size);
    m_status = TicketOpening::Status::Opened;
}

TicketFileReader::~TicketFileReader() {
    if (m_fd >= 0)
        ::close(m_fd);
}

bool TicketFileReader::readLines(const TicketLinesVisit& visit) {
    if (m_status != TicketOpening::Status::Opened)
        return false;
    std::vector<char> buffer(1 << 20);
    bool failed = false;
    VisitSink sink(visit, lastRuleOffset(m_fd, m_size, buffer, failed));
    if (failed) {
        m_status = TicketOpening::Status::Missing;
        return false;
    }
    LineSplitter<VisitSink> splitter(sink);
    std::int64_t total = 0;
    for (off_t at = 0;;) {
        const ssize_t got = ::pread(m_fd, buffer.data(), buffer.size(), at);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            m_status = TicketOpening::Status::Missing;
            return false;
        }
        if (got == 0)
            break;
        at += got;
        total += got;
        if (total > kMaxTicketFileBytes) { // grew while being read
            m_status = TicketOpening::Status::TooLarge;
            return false;
        }
        splitter.feed(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
        sink.flush();
    }
    splitter.finish();
    sink.flush();
    return true;
}

std::string ticketTooLargeMessage(std::string_view name) { return "投注单文件过大，无法打开：" + std::string(name); }

std::string ticketGoneText(std::string_view name) { return "投注单“" + std::string(name) + "”的文件已不存在。"; }

std::string numberLinesText(const TicketContents& ticket, std::size_t first, std::size_t last) {
    std::string text;
    // The test for no lines also keeps lineCount() - 1 below from wrapping to a huge index.
    if (ticket.lineCount() == 0 || first > last)
        return text;
    last = std::min(last, ticket.lineCount() - 1);
    // Both ends are included, and the head is skipped. Numbers behind other text come out in the
    // plain "DDDDDD+LL" form, without that text.
    for (std::size_t i = std::max(first, ticket.bodyStart()); i <= last; ++i)
        if (const auto number = ticket.number(i)) {
            text += numberText(*number);
            text += "\r\n";
        }
    return text;
}

} // namespace qxc::tickets
