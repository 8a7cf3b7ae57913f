#include "core/views/resultgrid.h"

#include <algorithm>
#include <charconv>

namespace qxc::views {

using stats::StatColumn;
using stats::StatRow;

std::string_view resultHeaderText(int column) {
    static constexpr std::array<std::string_view, stats::StatColumnCount> headers = {
        "选", "组合形态", "组合项目", "欲出概率", "所需注数", "出现次数", "当前遗漏", "出  现  图  例", ""};
    return column >= 0 && column < stats::StatColumnCount ? headers[std::size_t(column)] : std::string_view{};
}

std::optional<Rgb> chartHighlightBack(int column) {
    switch (column) {
    case StatColumn::Form:
    case StatColumn::Legend:
        return 0x00FF00;
    case StatColumn::Item:
        return 0x0000FF;
    default:
        return std::nullopt;
    }
}

std::optional<Rgb> resultCellBack(int column, bool chartRow) {
    if (chartRow)
        if (auto highlight = chartHighlightBack(column))
            return highlight;
    if (column >= 0 && column < int(kResultColumnBack.size()))
        return kResultColumnBack[std::size_t(column)];
    return std::nullopt;
}

int sortKeyColumn(int clickedColumn) {
    return clickedColumn == StatColumn::Form ? int(StatColumn::OrderKey) : clickedColumn;
}

namespace {

// The value of a text that is a number as a whole: optional blanks, an optional sign,
// digits with an optional fraction, optional trailing blanks.
std::optional<double> numberValue(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    if (text.empty())
        return std::nullopt;
    std::string_view digits = text;
    if (digits.front() == '+' || digits.front() == '-')
        digits.remove_prefix(1);
    bool anyDigit = false;
    bool point = false;
    for (char c : digits) {
        if (c >= '0' && c <= '9')
            anyDigit = true;
        else if (c == '.' && !point)
            point = true;
        else
            return std::nullopt;
    }
    if (!anyDigit)
        return std::nullopt;
    double value = 0;
    const char* begin = text.data() + (text.front() == '+' ? 1 : 0);
    const auto [end, error] = std::from_chars(begin, text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

int compareCells(std::string_view a, std::string_view b) {
    const auto x = numberValue(a);
    const auto y = numberValue(b);
    if (x && y)
        return *x < *y ? -1 : (*x > *y ? 1 : 0);
    const int byText = a.compare(b); // UTF-8 bytes order as code points
    return byText < 0 ? -1 : (byText > 0 ? 1 : 0);
}

void sortResultRows(std::vector<StatRow>& rows, int clickedColumn, bool ascending) {
    const int key = sortKeyColumn(clickedColumn);
    if (key < 0 || key >= stats::StatColumnCount)
        return;
    std::stable_sort(rows.begin(), rows.end(), [key, ascending](const StatRow& a, const StatRow& b) {
        const int order = compareCells(a[key], b[key]);
        return ascending ? order < 0 : order > 0;
    });
}

void toggleMark(StatRow& row) {
    std::string& mark = row[StatColumn::Mark];
    mark = mark.empty() ? std::string(stats::kMarkText) : std::string();
}

int markRange(std::vector<StatRow>& rows, int anchorRow, int pressedRow) {
    const int from = std::max(anchorRow, 1);
    if (pressedRow < from)
        return 0;
    const int to = std::min(pressedRow, int(rows.size()));
    for (int row = from; row <= to; ++row)
        rows[std::size_t(row - 1)][StatColumn::Mark] = std::string(stats::kMarkText);
    return std::max(0, to - from + 1);
}

} // namespace qxc::views
