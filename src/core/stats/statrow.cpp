/*
 * Turns rows into the lines of the result file and back. statRowLine and parseStatRowLine handle a
 * single line; resultFileText and writeResultFile produce the same layout, the first as one string
 * and the second in pieces. Both readers, one for form texts and one for whole rows, go through
 * readResultFileText, which limits the size and converts from GBK, and both count a line only when
 * CR LF ends it.
 */
#include "core/stats/statrow.h"

#include "core/shell/gbk.h"
#include "core/shell/textfile.h"
#include "core/shell/textutil.h"

namespace qxc::stats {

// The count is taken now, while rowAt reads the vector at each call and returns a copy, so the
// vector must not shrink while the source is in use.
StatRowSource rowSource(const std::vector<StatRow>& rows) {
    return {rows.size(), [&rows](std::size_t i) { return rows[i]; }};
}

// Empty cells keep their separators: a row with no mark starts with "|".
std::string statRowLine(const StatRow& row) {
    std::string line;
    for (int c = 0; c < StatColumnCount; ++c) {
        if (c > 0)
            line += '|';
        line += row[c];
    }
    return line;
}

std::optional<StatRow> parseStatRowLine(std::string_view line) {
    const auto fields = shell::split(line, "|");
    if (fields.size() < StatColumnCount)
        return std::nullopt;
    StatRow row;
    for (int c = 0; c < StatColumnCount; ++c)
        row[c] = fields[static_cast<std::size_t>(c)];
    return row;
}

std::string resultFileText(const std::vector<StatRow>& rows) {
    std::string text;
    for (const auto& row : rows) {
        text += statRowLine(row);
        text += shell::kCrLf;
    }
    return text;
}

Result<void> writeResultFile(const std::string& path, const std::vector<StatRow>& rows) {
    // Written in pieces of about 64 KB: the whole text of a run is a few megabytes
    // that would only be built to be converted and dropped.
    const Result<void> written = shell::writeTextFileStreamed(path, [&rows](const shell::ByteSink& sink) {
        // A piece is sent once it reaches 65536 bytes, so it overshoots by less than one row; the
        // extra 4096 bytes hold such a row without a new allocation.
        constexpr std::size_t kPiece = 1 << 16;
        std::string piece;
        piece.reserve(kPiece + 4096);
        for (const auto& row : rows) {
            for (int c = 0; c < StatColumnCount; ++c) {
                if (c > 0)
                    piece += '|';
                piece += row[c];
            }
            piece += shell::kCrLf;
            // Tested only after a whole row, so a piece ends at a line break and no multi-byte
            // character is split between two calls of sink.
            if (piece.size() >= kPiece) {
                if (!sink(piece))
                    return false;
                piece.clear();
            }
        }
        // Sends what is left; sink is not called when there are no rows or the last row just
        // filled a piece.
        return piece.empty() || sink(piece);
    });
    if (!written)
        return Error{"统计结果文件无法写入：" + path, ErrorCode::Unwritable};
    return {};
}

Result<std::string> readResultFileText(const std::string& path) {
    Result<std::string> bytes = shell::readFileCapped(path, kMaxResultFileBytes);
    if (!bytes) {
        // A missing file is an ordinary empty result, not an error; other failures keep their code
        // and get a message that names the file.
        switch (bytes.code()) {
        case ErrorCode::NotFound:
            return std::string();
        case ErrorCode::TooLarge:
            return Error{"统计结果文件" + path + "大于" + shell::byteSizeText(kMaxResultFileBytes) +
                             "，远超任何统计结果，没有读取。",
                         ErrorCode::TooLarge};
        case ErrorCode::Malformed:
            return Error{"统计结果文件" + path + "不是普通文件，没有读取。", ErrorCode::Malformed};
        default:
            return Error{"统计结果文件" + path + "无法读取。", bytes.code()};
        }
    }
    return shell::gbkToUtf8(bytes.value());
}

std::vector<std::string> resultFileForms(const std::string& path, std::string* unread) {
    std::vector<std::string> forms;
    const Result<std::string> text = readResultFileText(path);
    // After a successful read unread keeps its old content.
    if (!text && unread)
        *unread = text.error();
    auto lines = shell::split(text ? text.value() : std::string(), shell::kCrLf);
    if (!lines.empty())
        lines.pop_back(); // the piece after the final line break
    for (const auto& line : lines) {
        // The line's text from its second character up to the first "|" after it.
        const std::string_view rest = std::string_view(line).substr(line.empty() ? 0 : 1);
        // Without a further "|" find returns npos and the rest of the line is taken. Repeated
        // forms are kept, one entry a line.
        forms.emplace_back(rest.substr(0, rest.find('|')));
    }
    return forms;
}

// Gives no rows both for a missing file and for one that cannot be read; the error text is not
// passed on.
std::vector<StatRow> readResultFile(const std::string& path) {
    std::vector<StatRow> rows;
    const Result<std::string> text = readResultFileText(path);
    auto lines = shell::split(text ? text.value() : std::string(), shell::kCrLf);
    if (!lines.empty())
        lines.pop_back();
    for (const auto& line : lines)
        if (auto row = parseStatRowLine(line))
            rows.push_back(std::move(*row));
    return rows;
}

// The limit is tested before each digit is added, so value ends at 10,000,000,000,009 at most and
// cannot overflow; digits after that are ignored. "12a3" gives 12.
long long leadingNumber(const std::string& cell) {
    long long value = 0;
    for (char c : cell) {
        if (c < '0' || c > '9' || value > 1'000'000'000'000LL)
            break;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace qxc::stats
