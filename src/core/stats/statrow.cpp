#include "core/stats/statrow.h"

#include "core/shell/textfile.h"
#include "core/shell/textutil.h"

namespace qxc::stats {

StatRowSource rowSource(const std::vector<StatRow>& rows) {
    return {rows.size(), [&rows](std::size_t i) { return rows[i]; }};
}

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
            if (piece.size() >= kPiece) {
                if (!sink(piece))
                    return false;
                piece.clear();
            }
        }
        return piece.empty() || sink(piece);
    });
    if (!written)
        return Error{"统计结果文件无法写入：" + path, ErrorCode::Unwritable};
    return {};
}

std::vector<std::string> resultFileForms(const std::string& path) {
    std::vector<std::string> forms;
    auto lines = shell::split(shell::ReadTextFile(path), shell::kCrLf);
    if (!lines.empty())
        lines.pop_back(); // the piece after the final line break
    for (const auto& line : lines) {
        // The line's text from its second character up to the first "|" after it.
        const std::string_view rest = std::string_view(line).substr(line.empty() ? 0 : 1);
        forms.emplace_back(rest.substr(0, rest.find('|')));
    }
    return forms;
}

std::vector<StatRow> readResultFile(const std::string& path) {
    std::vector<StatRow> rows;
    auto lines = shell::split(shell::ReadTextFile(path), shell::kCrLf);
    if (!lines.empty())
        lines.pop_back();
    for (const auto& line : lines)
        if (auto row = parseStatRowLine(line))
            rows.push_back(std::move(*row));
    return rows;
}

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
