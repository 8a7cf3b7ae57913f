#include "core/views/resultgrid.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>

namespace qxc::views {

ResultColumnWidths resultColumnWidths(int gridWidth) {
    ResultColumnWidths widths;
    widths.twips = kResultColumnWidthTwips;
    if (gridWidth >= kLegendThresholdTwips) {
        widths.twips[stats::Legend] = gridWidth - kLegendThresholdTwips;
        return widths;
    }
    int designColumns = 0; // columns 0..6
    for (int column = 0; column < stats::Legend; ++column)
        designColumns += kResultColumnWidthTwips[std::size_t(column)];
    // The threshold leaves room beyond the columns for the grid's frame and scroll bar.
    const int room = gridWidth - (kLegendThresholdTwips - designColumns);
    // 选 and the four number columns keep their widths; the two text columns and the
    // legend give way, the legend first, down to kLeastLegendTwips.
    const int texts = kResultColumnWidthTwips[stats::Form] + kResultColumnWidthTwips[stats::Item];
    const int forTexts = room - (designColumns - texts);
    const int legend = std::clamp(forTexts - texts, kLeastLegendTwips, kNarrowLegendTwips);
    const double share = double(forTexts - legend) / double(texts);
    if (share < kLeastColumnShare) { // every column at its least width, scrolling
        widths.twips[stats::Form] = int(kResultColumnWidthTwips[stats::Form] * kLeastColumnShare + 0.5);
        widths.twips[stats::Item] = int(kResultColumnWidthTwips[stats::Item] * kLeastColumnShare + 0.5);
        widths.twips[stats::Legend] = kLeastLegendTwips;
        widths.sideways = true;
        return widths;
    }
    widths.twips[stats::Form] = int(kResultColumnWidthTwips[stats::Form] * share);
    widths.twips[stats::Item] = int(kResultColumnWidthTwips[stats::Item] * share);
    int used = 0;
    for (int column = 0; column < stats::Legend; ++column)
        used += widths.twips[std::size_t(column)];
    widths.twips[stats::Legend] = room - used;
    return widths;
}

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

// ---------------------------------------------------------------------------------
// The sort

namespace {

// Keys of a text column are read in slices of kSlice bytes: the first slice of
// every row is held inline with the row's place, and rows whose slices are equal
// and go on are sorted again among themselves by their next slice. A slice holds
// every byte of a key up to kSlice, so most comparisons end in the first one; a
// legend thousands of bytes long is made only as far as its rows are tied.
constexpr std::size_t kSlice = 40;

struct TextKey {
    std::array<char, kSlice> bytes;
    double number;       // the text's value when it reads as a number, else NaN
    std::uint32_t place; // the row's place before the sort
    std::uint8_t length; // bytes of this slice
    bool continues;      // the text goes on beyond this slice
    bool isNumber() const { return number == number; }
};

// The generic comparison on two keys' slices; tied = the slices are equal and both go
// on, so that only the next slices can order them.
int compareKeys(const TextKey& a, const TextKey& b, bool& tied) {
    tied = false;
    if (a.isNumber() && b.isNumber())
        return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
    const int common = std::memcmp(a.bytes.data(), b.bytes.data(), std::min(a.length, b.length));
    if (common != 0)
        return common < 0 ? -1 : 1;
    if (a.length != b.length)
        return a.length < b.length ? -1 : 1; // the shorter slice is a whole text
    if (a.continues != b.continues)
        return a.continues ? 1 : -1;
    tied = a.continues;
    return 0;
}

bool mayBeNumber(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || c == ' ' || c == '.' || c == '+' || c == '-'; });
}

// Text of the row at a place, at least `bytes` bytes of it (all when shorter); a
// slice asks for one byte more than it holds, to know whether the text goes on.
using TextAt = std::function<std::string(std::size_t place, std::size_t bytes)>;

void fillKey(TextKey& key, const std::string& text, std::size_t offset, const TextAt& textAt) {
    const std::size_t from = std::min(offset, text.size());
    const std::size_t length = std::min(kSlice, text.size() - from);
    std::memcpy(key.bytes.data(), text.data() + from, length);
    key.length = std::uint8_t(length);
    key.continues = text.size() > from + length;
    if (offset == 0) {
        key.number = std::numeric_limits<double>::quiet_NaN();
        // A number is short; a long text that could still be one is made whole.
        if (!key.continues)
            key.number = numberValue(text).value_or(key.number);
        else if (mayBeNumber(text))
            key.number = numberValue(textAt(key.place, std::string::npos)).value_or(key.number);
    }
}

// Stable sort of keys[first, last) by their current slices, then of every tied
// stretch by its next slice, and so on.
void sortKeys(std::vector<TextKey>& keys, std::size_t first, std::size_t last, std::size_t offset, bool ascending,
              const TextAt& textAt) {
    auto less = [ascending](const TextKey& a, const TextKey& b) {
        bool tied = false;
        const int order = compareKeys(a, b, tied);
        return ascending ? order < 0 : order > 0;
    };
    std::stable_sort(keys.begin() + std::ptrdiff_t(first), keys.begin() + std::ptrdiff_t(last), less);
    for (std::size_t i = first; i < last;) {
        std::size_t end = i + 1;
        bool tied = false;
        while (end < last && compareKeys(keys[i], keys[end], tied) == 0 && tied)
            ++end;
        if (end - i > 1) {
            const std::size_t next = offset + kSlice;
            for (std::size_t k = i; k < end; ++k)
                fillKey(keys[k], textAt(keys[k].place, next + kSlice + 1), next, textAt);
            sortKeys(keys, i, end, next, ascending, textAt);
        }
        i = end;
    }
}

// The new order of count rows by their texts: the places before the sort, in the
// order after it. Equal texts keep their order.
std::vector<std::uint32_t> orderByTexts(std::size_t count, bool ascending, const TextAt& textAt) {
    std::vector<TextKey> keys(count);
    for (std::size_t place = 0; place < count; ++place) {
        keys[place].place = std::uint32_t(place);
        fillKey(keys[place], textAt(place, kSlice + 1), 0, textAt);
    }
    sortKeys(keys, 0, count, 0, ascending, textAt);
    std::vector<std::uint32_t> order(count);
    for (std::size_t i = 0; i < count; ++i)
        order[i] = keys[i].place;
    return order;
}

// The same by numbers (a form view's own, whose texts are their plain decimals).
template <class NumberAt>
std::vector<std::uint32_t> orderByNumbers(std::size_t count, bool ascending, NumberAt numberAt) {
    struct NumberKey {
        long long value;
        std::uint32_t place;
    };
    std::vector<NumberKey> keys(count);
    for (std::size_t place = 0; place < count; ++place)
        keys[place] = {static_cast<long long>(numberAt(place)), std::uint32_t(place)};
    std::stable_sort(keys.begin(), keys.end(), [ascending](const NumberKey& a, const NumberKey& b) {
        return ascending ? a.value < b.value : b.value < a.value;
    });
    std::vector<std::uint32_t> order(count);
    for (std::size_t i = 0; i < count; ++i)
        order[i] = keys[i].place;
    return order;
}

} // namespace

// ---------------------------------------------------------------------------------
// ResultGrid

ResultGrid::ResultGrid() { m_rows.append({}); }

void ResultGrid::forgetRowState() {
    m_rowsLeftOut.clear();
    m_chartRow = 0;
    m_chartHighlighted = false;
    m_verificationHits.clear();
}

void ResultGrid::setRows(std::vector<StatRow> rows) { setRowTable(RowTable(rows)); }

void ResultGrid::setRowTable(RowTable rows) {
    m_view.reset();
    m_order.clear();
    m_order.shrink_to_fit();
    m_viewMarks.clear();
    m_viewMarks.shrink_to_fit();
    m_rows = std::move(rows);
    if (m_rows.empty())
        m_rows.append({});
    forgetRowState();
}

void ResultGrid::setFormView(stats::FormView view) {
    m_rows = RowTable();
    m_order.clear();
    m_order.shrink_to_fit();
    m_viewMarks.assign(view.rowCount(), false);
    m_view = std::move(view);
    forgetRowState();
}

std::optional<ResultGrid::FormViewState> ResultGrid::formViewState() const {
    if (!m_view || !m_view->source())
        return std::nullopt;
    FormViewState state;
    state.source = *m_view->source();
    state.items = m_view->rowCount();
    state.order = m_order;
    for (std::size_t item = 0; item < m_viewMarks.size(); ++item)
        if (m_viewMarks[item])
            state.marked.push_back(std::uint32_t(item));
    return state;
}

bool ResultGrid::setFormView(stats::FormView view, const FormViewState& state) {
    const std::size_t count = view.rowCount();
    if (!view.source() || count != state.items)
        return false;
    std::vector<bool> seen(state.order.empty() ? 0 : count, false);
    for (const std::uint32_t item : state.order) {
        if (item >= count || seen[item])
            return false;
        seen[item] = true;
    }
    for (std::size_t k = 0; k < state.marked.size(); ++k)
        if (state.marked[k] >= count || (k > 0 && state.marked[k] <= state.marked[k - 1]))
            return false;
    setFormView(std::move(view));
    m_order = state.order;
    for (const std::uint32_t item : state.marked)
        m_viewMarks[item] = true;
    return true;
}

std::size_t ResultGrid::rowCount() const {
    if (!m_view)
        return m_rows.size();
    // The order holds every item once sorted, and only the marked ones after 清除未选.
    return m_order.empty() ? m_view->rowCount() : m_order.size();
}

std::size_t ResultGrid::viewItem(std::size_t index) const { return m_order.empty() ? index : m_order[index]; }

bool ResultGrid::isMarked(std::size_t index) const {
    if (index >= rowCount())
        return false;
    return m_view ? bool(m_viewMarks[viewItem(index)]) : m_rows.isMarked(index);
}

void ResultGrid::setMark(std::size_t index, bool marked) {
    if (m_view)
        m_viewMarks[viewItem(index)] = marked;
    else
        m_rows.setMark(index, marked);
}

StatRow ResultGrid::row(std::size_t index) const {
    if (index >= rowCount())
        return {};
    if (!m_view)
        return m_rows.row(index);
    StatRow row = m_view->row(viewItem(index));
    row[StatColumn::Mark] = m_viewMarks[viewItem(index)] ? std::string(stats::kMarkText) : std::string();
    return row;
}

std::string ResultGrid::cellText(std::size_t index, int column) const {
    if (index >= rowCount() || column < 0 || column >= stats::StatColumnCount)
        return {};
    if (!m_view)
        return std::string(m_rows.cell(index, column));
    if (column == StatColumn::Mark)
        return isMarked(index) ? std::string(stats::kMarkText) : std::string();
    return m_view->text(viewItem(index), column);
}

std::vector<StatRow> ResultGrid::rows() const {
    std::vector<StatRow> out;
    out.reserve(rowCount());
    for (std::size_t i = 0; i < rowCount(); ++i)
        out.push_back(row(i));
    return out;
}

stats::StatRowSource ResultGrid::rowSource() const {
    return {rowCount(), [this](std::size_t i) { return row(i); }};
}

stats::StatRowSource ResultGrid::formsAndItems() const {
    return {rowCount(), [this](std::size_t i) {
                if (!m_view) {
                    StatRow row;
                    row[StatColumn::Form] = m_rows.cell(i, StatColumn::Form);
                    row[StatColumn::Item] = m_rows.cell(i, StatColumn::Item);
                    return row;
                }
                StatRow row;
                row[StatColumn::Form] = m_view->formText(viewItem(i));
                row[StatColumn::Item] = m_view->itemText(viewItem(i));
                return row;
            }};
}

std::vector<StatRow> ResultGrid::markedRows() const {
    std::vector<StatRow> marked;
    for (std::size_t i = 0; i < rowCount(); ++i)
        if (isMarked(i))
            marked.push_back(row(i));
    return marked;
}

std::vector<ResultGrid::FormAndItem> ResultGrid::markItems(const std::vector<FormAndItem>& items) {
    std::map<FormAndItem, std::size_t> wanted; // rows still to mark, by form and item
    for (const FormAndItem& item : items)
        ++wanted[item];
    for (std::size_t i = 0; i < rowCount(); ++i) {
        const auto found = wanted.find({cellText(i, StatColumn::Form), cellText(i, StatColumn::Item)});
        const bool mark = found != wanted.end() && found->second > 0;
        if (mark)
            --found->second;
        setMark(i, mark);
    }
    std::vector<FormAndItem> missing;
    for (auto item = items.rbegin(); item != items.rend(); ++item) // the last ones listed are the ones left
        if (std::size_t& left = wanted[*item]; left > 0) {
            missing.push_back(*item);
            --left;
        }
    std::reverse(missing.begin(), missing.end());
    return missing;
}

void ResultGrid::selectAll() {
    for (std::size_t i = 0; i < rowCount(); ++i)
        setMark(i, true);
}

void ResultGrid::invertSelection() {
    for (std::size_t i = 0; i < rowCount(); ++i)
        setMark(i, !isMarked(i));
}

bool ResultGrid::toggleMark(int row) {
    if (row < 1 || std::size_t(row) > rowCount())
        return false;
    setMark(std::size_t(row - 1), !isMarked(std::size_t(row - 1)));
    return true;
}

ResultGrid::RowRange ResultGrid::pressRow(int row, bool withModifier) {
    if (row < 1 || std::size_t(row) > rowCount())
        return {};
    if (!withModifier) {
        m_rangeAnchorRow = row;
        return {};
    }
    const RowRange range{std::max(m_rangeAnchorRow, 1), row};
    for (int r = range.first; r <= range.last; ++r)
        setMark(std::size_t(r - 1), true);
    return range;
}

std::string ResultGrid::clearUnselected() {
    const std::size_t before = rowCount();
    std::vector<std::uint32_t> kept; // places of the marked rows
    for (std::size_t i = 0; i < before; ++i)
        if (isMarked(i))
            kept.push_back(std::uint32_t(i));
    if (kept.empty()) {
        std::string leftOut = std::move(m_rowsLeftOut); // the saved rows are still not shown
        setRowTable(RowTable());                        // the grid's one row, all nine cells empty
        m_rowsLeftOut = std::move(leftOut);
        return shownAfterClearingText(0);
    }
    if (m_view) {
        std::vector<std::uint32_t> items(kept.size());
        for (std::size_t k = 0; k < kept.size(); ++k)
            items[k] = std::uint32_t(viewItem(kept[k]));
        m_order = std::move(items);
    } else {
        m_rows.reorder(kept);
    }
    if (kept.size() != before)
        forgetRowState(); // the rows moved: the chart row and the flags no longer fit
    return shownAfterClearingText(cellText(0, StatColumn::Form).empty() ? 0 : rowCount());
}

void ResultGrid::sortByHeader(int column) {
    if (column < 0 || column >= stats::StatColumnCount)
        return;
    const int key = sortKeyColumn(column);
    const bool ascending = m_sortAscendingNext;
    const std::size_t count = rowCount();
    std::vector<std::uint32_t> order;
    if (m_view && key == StatColumn::Mark) {
        order = orderByNumbers(count, ascending, [this](std::size_t i) { return int(isMarked(i)); });
    } else if (m_view && key == StatColumn::WantedIndex) {
        order = orderByNumbers(count, ascending, [this](std::size_t i) { return m_view->wantedIndex(viewItem(i)); });
    } else if (m_view && key == StatColumn::BetsNeeded) {
        order = orderByNumbers(count, ascending, [this](std::size_t i) { return m_view->betsNeeded(viewItem(i)); });
    } else if (m_view && key == StatColumn::Occurrences) {
        order = orderByNumbers(count, ascending, [this](std::size_t i) { return m_view->occurrences(viewItem(i)); });
    } else if (m_view && key == StatColumn::CurrentOmission) {
        order =
            orderByNumbers(count, ascending, [this](std::size_t i) { return m_view->currentOmission(viewItem(i)); });
    } else if (m_view) {
        order = orderByTexts(count, ascending, [this, key](std::size_t i, std::size_t bytes) {
            return m_view->text(viewItem(i), key, bytes);
        });
    } else {
        order = orderByTexts(count, ascending,
                             [this, key](std::size_t i, std::size_t) { return std::string(m_rows.cell(i, key)); });
    }

    if (m_view) {
        for (std::uint32_t& place : order)
            place = std::uint32_t(viewItem(place));
        m_order = std::move(order);
    } else {
        m_rows.reorder(order);
    }
    m_sortAscendingNext = !m_sortAscendingNext;
    m_verificationHits.clear(); // the sort restyles the grid
}

int ResultGrid::setChartRow(int row) {
    if (row < 1 || std::size_t(row) > rowCount())
        return 0;
    const int previous = m_chartHighlighted ? m_chartRow : 0;
    m_chartRow = row;
    m_chartHighlighted = true;
    return previous;
}

int ResultGrid::clearChartHighlight() {
    if (!m_chartHighlighted)
        return 0;
    m_chartHighlighted = false;
    return m_chartRow;
}

std::optional<Rgb> ResultGrid::cellBack(std::size_t index, int column) const {
    return resultCellBack(column, m_chartHighlighted && int(index) + 1 == m_chartRow);
}

void ResultGrid::setVerificationHits(std::vector<bool> hits) {
    m_verificationHits = std::move(hits);
    m_verificationHits.resize(rowCount(), false);
}

std::string shownAfterClearingText(std::size_t count) {
    return "▲当前显示项目：全部形态 共" + std::to_string(count) + "条";
}

} // namespace qxc::views
