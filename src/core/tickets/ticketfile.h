#pragma once
// Bet ticket files: data/qxc/NAME.t, GBK, CR LF.
//
//   中国体育彩票七星彩投注单
//   ============================
//   投注彩种：中国体育彩票七星彩
//   投注期号：第PERIOD期
//   投注方式：根据指定条件进行完全投注 | …随机投注
//   组号条件：号码D1-D2-D3-D4-D5-D6+LAST LIST      (only when the number panel was shown)
//   condition lines, one per chosen item
//   投注金额：N注×2元/注=2N元
//   投单制作：USER
//   技术支持：中国体育彩票七星彩Velqor
//   制单时间：DATE TIME
//   ============================
//   the numbers "DDDDDD+LL", one a line, an empty line after every fifth
//
// Names: PERIOD期完全投注单-K or PERIOD期随机投注单-K, K the smallest counter from 1
// whose file does not exist yet and that the ticket list does not hold. Names come
// back from data/qxc/data, which anyone can edit: ticketPath() is the only way from a
// name to a file, and it refuses every name that is not a plain file name.
//
// A ticket file is opened without following a symbolic link: a link named like a
// ticket counts as a missing file (it is neither read nor deleted), though its name
// is taken. No ticket the program writes comes near kMaxTicketFileBytes (every one of
// the 15,000,000 numbers takes 171 MB), and no line of one near kMaxTicketLineBytes:
// a larger file is refused unread, a longer line is kept cut.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/shell/appdir.h"
#include "core/shell/colour.h"
#include "core/shell/elapsed.h"

namespace qxc::tickets {

enum class TicketKind { Full, Random };

// One number: the six digits of positions 1..6 as a whole number 0..999999, and the
// last position 0..99 (00..14 in the game).
struct TicketNumber {
    std::uint32_t body = 0;
    std::uint8_t last = 0;
    bool operator==(const TicketNumber&) const = default;
};

// "DDDDDD+LL".
std::string numberText(TicketNumber number);

inline constexpr std::string_view kRuleLine = "============================";

// True for a name that may stand for a file in data/qxc: not empty, no "/", "\",
// ":" (drive letters, streams), no "..", no control character.
bool isPlainTicketName(std::string_view name);

// AppDir + "data/qxc/" + name + ".t"; nullopt when the name is not plain.
std::optional<std::string> ticketPath(const shell::AppDir& dir, std::string_view name);

// PERIOD + 期完全投注单- / 期随机投注单- + the smallest counter whose file (or link) is
// missing and that listed does not hold: a listed entry whose file went away keeps
// its name, so that two entries never name one file. nullopt when the period would
// not make a plain name.
std::optional<std::string> nextTicketName(const shell::AppDir& dir, std::string_view period, TicketKind kind,
                                          const std::vector<std::string>& listed = {});

// True for a name the program makes: seven digits, 期完全投注单- or 期随机投注单-, and
// a counter from 1 without leading zeros.
bool isMadeTicketName(std::string_view name);

inline constexpr std::int64_t kMaxTicketFileBytes = 256LL << 20;
inline constexpr std::size_t kMaxTicketLineBytes = 4096;
// Ends a line that was kept cut.
inline constexpr std::string_view kCutLineMark = "…";

struct TicketHeader {
    TicketKind kind = TicketKind::Full;
    std::string period;
    // "组号条件：号码…" line content after "号码"; empty when the panel was hidden.
    std::string panelCondition;
    std::vector<std::string> conditionLines;
    std::size_t count = 0;
    std::string user;
    std::string madeAt; // see madeAtText
};

// "YYYY-MM-DD HH:MM:SS", the date and time on the 制单时间 line.
std::string madeAtText(const shell::LocalTime& time);

// The header lines through the second rule line, each ended by CR LF (UTF-8).
std::string ticketHeaderText(const TicketHeader& header);

// The whole file in GBK bytes: the header, then header.count numbers from numberAt
// (called with 0 .. count − 1 in order).
using NumberAt = std::function<TicketNumber(std::size_t index)>;
std::string ticketFileBytes(const TicketHeader& header, const NumberAt& numberAt);

// Writes the file atomically: a half-written ticket never appears under its name. The
// bytes are made and written in pieces, never held whole.
[[nodiscard]] bool writeTicketFile(const std::string& path, const TicketHeader& header, const NumberAt& numberAt);

// The period a ticket's name starts with: its first seven characters when they are
// digits; nullopt for any other name (the prize check cannot tell its draw).
std::optional<std::string> ticketPeriod(std::string_view name);

// True for a line of "=" alone, as the ticket's head is closed by.
bool isRuleLine(std::string_view gbk);

// A ticket read back for the view and the prize check, one entry per line. The lines
// after the last line that holds "=" (the second rule line of a sound ticket; every
// line when there is none) are the body, where numbers are looked for. A number is a
// line exactly as the writer writes it, "DDDDDD+LL"; any other line holds none. Lines are kept
// compactly: a plain number line takes 4 bytes, any other line its bytes once (at
// most kMaxTicketLineBytes of them), so a ticket of 15,000,000 numbers takes about
// 75 MB. A line longer than that keeps its first characters followed by kCutLineMark;
// it is shown so and holds no number, since the number would be in the part not
// shown.
class TicketContents {
public:
    std::size_t lineCount() const { return m_codes.size(); }
    std::size_t bodyStart() const { return m_bodyStart; }
    // The text of line i (UTF-8, without its line break).
    std::string line(std::size_t i) const;
    // The number of body line i: a line of six digits, "+" and two digits, nothing
    // before or after. nullopt for a head line and for any other line (empty, damaged,
    // truncated, longer).
    std::optional<TicketNumber> number(std::size_t i) const;
    std::size_t numberCount() const;

    // Appends one line (GBK bytes, without its line break); a line longer than
    // kMaxTicketLineBytes is cut.
    void addLine(std::string_view gbkLine);
    // The same for a line already cut by the reader: gbkLine holds its first bytes
    // (cut when there were more), hasRule whether the whole line held a "=".
    void addLine(std::string_view gbkLine, bool cut, bool hasRule);
    // Appends the plain number line numberText(number) without making its text.
    void addNumber(TicketNumber number);
    // Whether line i is the line a reader kept as keptGbk (see TicketLine::gbk).
    bool sameLine(std::size_t i, std::string_view keptGbk) const;
    // Makes room for that many more lines.
    void reserve(std::size_t lines) { m_codes.reserve(m_codes.size() + lines); }

    bool operator==(const TicketContents&) const = default;

private:
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
    static constexpr std::uint32_t kTextFlag = 0x80000000u;
    std::string_view rawText(std::uint32_t code) const;

    std::vector<std::uint32_t> m_codes; // body * 100 + last of a plain number line, kEmpty, or kTextFlag | text index
    std::string m_textPool;             // the GBK bytes of every other line, one after the other
    std::vector<std::uint32_t> m_textEnds; // the pool stays below 4 GB: files above 256 MB are refused
    std::size_t m_bodyStart = 0;
};

// Parses whole file bytes (GBK). Never fails: damaged bytes are kept as escapes.
TicketContents parseTicket(std::string_view bytes);
// What parseTicket makes of ticketFileBytes(header, numberAt), made from the numbers
// themselves: a ticket just written is shown without reading its file again.
TicketContents ticketContents(const TicketHeader& header, const NumberAt& numberAt);

// A ticket file opened: its contents, or why there are none.
struct TicketOpening {
    enum class Status {
        Opened,
        Missing,  // no such file, a symbolic link, not a plain name, unreadable
        TooLarge, // more than kMaxTicketFileBytes: refused unread
    };
    Status status = Status::Missing;
    std::optional<TicketContents> ticket; // set when Opened
};
// Reads a file in chunks, without following a link at the end of path.
TicketOpening openTicketFile(const std::string& path);
TicketOpening openTicket(const shell::AppDir& dir, std::string_view name);
// The same with only the contents; nullopt when they could not be read.
std::optional<TicketContents> readTicketFile(const std::string& path);
std::optional<TicketContents> loadTicket(const shell::AppDir& dir, std::string_view name);

// One line of a ticket file as TicketFileReader hands it over: what TicketContents
// would keep of it, valid during the call.
struct TicketLine {
    std::size_t index = 0;              // from 0, the head's lines included
    std::string_view gbk;               // its bytes; a cut line's first ones and the cut mark
    bool body = false;                  // after the last line that holds "="
    std::optional<TicketNumber> number; // as TicketContents::number gives it
};
// Lines in order, a batch at a time.
using TicketLinesVisit = std::function<void(std::span<const TicketLine> lines)>;

// A ticket file read once from the start, one line at a time, never held whole: what
// openTicketFile reads, for the prize check and the 复式 split of a ticket of any
// size in a memory of its own size. Opened as openTicketFile opens (no link, no FIFO,
// the size limit); the body's start is found first by a backward search for the
// last "=".
class TicketFileReader {
public:
    explicit TicketFileReader(const std::string& path);
    ~TicketFileReader();
    TicketFileReader(const TicketFileReader&) = delete;
    TicketFileReader& operator=(const TicketFileReader&) = delete;

    // Opened, Missing or TooLarge; after a failed readLines, why it failed.
    TicketOpening::Status status() const { return m_status; }
    // Calls visit with every line in order; false when the file could not be read to
    // its end (it went away, or grew past the limit).
    bool readLines(const TicketLinesVisit& visit);

private:
    int m_fd = -1;
    std::uint64_t m_size = 0;
    TicketOpening::Status m_status = TicketOpening::Status::Missing;
};

// "投注单文件过大，无法打开：" + name
std::string ticketTooLargeMessage(std::string_view name);
// The view's one line for an entry without its file.
std::string ticketGoneText(std::string_view name);

// The numbers of lines first .. last (inclusive, clamped) as a betting terminal takes
// them: "DDDDDD+LL" and CR LF each, nothing else (no head, labels or empty lines).
std::string numberLinesText(const TicketContents& ticket, std::size_t first, std::size_t last);

// Colours of the plain ticket view (#RRGGBB).
inline constexpr Rgb kViewText = 0x000000;
inline constexpr Rgb kViewDigits = 0xFF0000; // positions 1..6 of a number line
inline constexpr Rgb kViewLast = 0x0000FF;   // the last position
// A colour over characters start .. start + length − 1 of a line (counted in
// characters); later spans paint over earlier ones.
struct ColourSpan {
    std::size_t start = 0, length = 0;
    Rgb colour = 0;
    bool operator==(const ColourSpan&) const = default;
};
// The plain view of line i: a number line's six digits red and its last position
// blue; nothing (black) for any other line. Our view colours any ticket size (it
// draws only the lines on screen), so there is no size limit.
std::vector<ColourSpan> viewLineColours(const TicketContents& ticket, std::size_t i);

inline constexpr std::string_view kViewHint = "点击上面一份投注单，在此查看该投注单中的投注号码";

} // namespace qxc::tickets
