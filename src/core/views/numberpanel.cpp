/*
 * Keeps the panel's labels and selection flags in two parallel arrays indexed by slot, plus a flag
 * for the current order. The settings, the sorts and clicks on result items all change this state,
 * and the bet count and ticket selection are computed from it on demand. Both sorts work out a
 * number order for a row and pass it to relabel, which rewrites the labels and moves the flags
 * with their numbers. Code that exchanges numbers with the outside therefore goes through the
 * labels, since a slot's index gives its number only in ball-value order.
 */
#include "core/views/numberpanel.h"

#include <algorithm>
#include <vector>

#include "core/shell/codepoints.h"
#include "core/shell/textutil.h"

namespace qxc::views {
namespace {

int firstSlot(int row) { return row * draws::kDigitValues; }
int rowSize(int row) { return row < panel::kLastRow ? draws::kDigitValues : draws::kLastValues; }

// The number a label stands for: its digits read as a whole number; -1 when it has none.
int labelValue(std::string_view label) {
    // The length limit also keeps the sum below small, so a long run of digits from the settings
    // cannot overflow it.
    if (label.empty() || label.size() > draws::kLastChars)
        return -1;
    int value = 0;
    for (char c : label) {
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Numbers of the last row are padded with zeros to a fixed width, so 5 becomes "05"; labelValue
// turns it back into 5.
std::string labelText(int row, int value) {
    return row < panel::kLastRow ? std::string(1, static_cast<char>('0' + value))
                                 : shell::zeroPadded(value, static_cast<int>(draws::kLastChars));
}

// Every row of the labels holds each of its numbers exactly once.
bool everyRowAnOrdering(const BallCaptions& labels) {
    for (int row = 0; row < panel::kRows; ++row) {
        std::array<bool, draws::kLastValues> seen{};
        for (int i = 0; i < rowSize(row); ++i) {
            const int value = labelValue(labels[static_cast<std::size_t>(firstSlot(row) + i)]);
            // The range test has to come before the lookup because value is the index into seen.
            // With as many slots as numbers, no repeat and nothing out of range, no number can be
            // missing either.
            if (value < 0 || value >= rowSize(row) || seen[static_cast<std::size_t>(value)])
                return false;
            seen[static_cast<std::size_t>(value)] = true;
        }
    }
    return true;
}

// Position p's value of a draw for the heat of the temperature sort: a character
// that is not a digit counts as 0. The last position: the number formed by its
// first two characters (0 when they hold no digit), -1 when beyond the highest.
int heatValue(const draws::DrawRecord& draw, int row) {
    if (row < panel::kLastRow) {
        // A record with one byte per front position is indexed directly from 0; any other length
        // goes through charAt, which is given the position counted from 1.
        const std::string_view c = draw.digits.size() == draws::kFrontPositions
                                       ? std::string_view(draw.digits).substr(static_cast<std::size_t>(row), 1)
                                       : shell::charAt(draw.digits, static_cast<std::size_t>(row) + 1);
        return c.size() == 1 && c[0] >= '0' && c[0] <= '9' ? c[0] - '0' : 0;
    }
    // Reading stops at the first character that is not a digit, so "7" gives 7 and "1x" gives 1.
    int value = 0;
    for (char c : std::string_view(draw.last).substr(0, draws::kLastChars)) {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
    }
    return value <= draws::kHighestLast ? value : -1;
}

} // namespace

NumberPanelState::NumberPanelState() : m_labels(defaultBallCaptions()) { m_selected.fill(true); }

NumberPanelState NumberPanelState::fromSettings(std::string_view hqxz, std::string_view hqsz, std::string_view c4) {
    NumberPanelState panel;
    if (const auto shown = parseShownBalls(hqxz))
        panel.m_selected = *shown;
    // Labels are taken all or none: one bad row rejects the whole text. No sort runs here, so the
    // rows appear as stored and the order flag comes from c4 alone.
    if (const auto labels = parseBallCaptions(hqsz); labels && everyRowAnOrdering(*labels))
        panel.m_labels = *labels;
    panel.m_order = c4 == panel::kBallValueCaption ? Order::Temperature : Order::BallValue;
    return panel;
}

std::string NumberPanelState::hqxzText() const { return shownBallsText(m_selected); }
std::string NumberPanelState::hqszText() const { return ballCaptionsText(m_labels); }

void NumberPanelState::toggle(int slot) {
    if (slot < 0 || slot >= kBallCount)
        return;
    m_selected[static_cast<std::size_t>(slot)] = !m_selected[static_cast<std::size_t>(slot)];
}

void NumberPanelState::selectAll() { m_selected.fill(true); }

void NumberPanelState::invert() {
    for (auto& selected : m_selected)
        selected = !selected;
}

void NumberPanelState::toggleSort(const draws::DrawHistory& history) {
    if (m_order == Order::BallValue)
        sortByTemperature(history);
    else
        sortByBallValue();
}

// Gives slot i of the row the number values[i]. The first size entries must be a permutation of
// 0..size-1, as they index chosen. Selection is gathered by number before any label is
// overwritten; in a single pass, a later slot would read flags already replaced. If 9 was
// unselected in slot 9 and moves to slot 0, slot 0 becomes unselected.
void NumberPanelState::relabel(int row, const std::array<int, draws::kLastValues>& values) {
    const int first = firstSlot(row), size = rowSize(row);
    std::array<bool, draws::kLastValues> chosen{};
    for (int i = 0; i < size; ++i) {
        const int value = labelValue(m_labels[static_cast<std::size_t>(first + i)]);
        if (value >= 0 && value < size && m_selected[static_cast<std::size_t>(first + i)])
            chosen[static_cast<std::size_t>(value)] = true;
    }
    for (int i = 0; i < size; ++i) {
        const int value = values[static_cast<std::size_t>(i)];
        m_labels[static_cast<std::size_t>(first + i)] = labelText(row, value);
        m_selected[static_cast<std::size_t>(first + i)] = chosen[static_cast<std::size_t>(value)];
    }
}

void NumberPanelState::sortByTemperature(const draws::DrawHistory& history) {
    for (int row = 0; row < panel::kRows; ++row) {
        const int size = rowSize(row);
        std::array<long long, draws::kLastValues> heat{};
        // With five draws whose values from the newest back are 3, 1, 3, the weights are 5, 4, 3,
        // so 3 has heat 8 and 1 has heat 4. The test for stopping follows the addition, so the
        // draw that completes the row still counts. A number that never occurs keeps heat 0 and
        // makes the walk run to the oldest draw.
        for (std::size_t r = history.size(); r-- > 0;) {
            const int value = heatValue(history[r], row);
            if (value >= 0 && value < size)
                heat[static_cast<std::size_t>(value)] += static_cast<long long>(r) + 1;
            if (std::all_of(heat.begin(), heat.begin() + size, [](long long h) { return h != 0; }))
                break;
        }
        std::vector<int> order(static_cast<std::size_t>(size));
        for (int v = 0; v < size; ++v)
            order[static_cast<std::size_t>(v)] = v;
        // Breaking ties by number leaves no two entries equal, so the result is the same on each
        // run although std::sort is not stable. With an empty history every heat is 0 and the rows
        // run from the highest number down.
        std::sort(order.begin(), order.end(), [&](int a, int b) {
            const long long ha = heat[static_cast<std::size_t>(a)], hb = heat[static_cast<std::size_t>(b)];
            return ha != hb ? ha > hb : a > b;
        });
        std::array<int, draws::kLastValues> values{};
        std::copy(order.begin(), order.end(), values.begin());
        relabel(row, values);
    }
    m_order = Order::Temperature;
}

void NumberPanelState::sortByBallValue() {
    // One ascending array serves every row, because relabel reads only as many entries as the row
    // has slots.
    std::array<int, draws::kLastValues> values{};
    for (int v = 0; v < draws::kLastValues; ++v)
        values[static_cast<std::size_t>(v)] = v;
    for (int row = 0; row < panel::kRows; ++row)
        relabel(row, values);
    m_order = Order::BallValue;
}

bool NumberPanelState::loadItem(std::string_view formText, std::string_view itemText) {
    // The field count is tested before the form's prefix, so an item with six fields sets the
    // front rows whatever its form, and leaves the last row alone.
    const auto fields = shell::splitViews(itemText, "-");
    if (fields.size() == draws::kFrontPositions) {
        const bool noneMayHit = formText.find("0-0") != std::string_view::npos;
        for (int row = 0; row < draws::kFrontPositions; ++row) {
            const std::string_view field = fields[static_cast<std::size_t>(row)];
            for (int i = 0; i < draws::kDigitValues; ++i) {
                const std::size_t slot = static_cast<std::size_t>(firstSlot(row) + i);
                const bool listed = field.find(m_labels[slot]) != std::string_view::npos;
                // A field "12" selects just 1 and 2, or in a "0-0" form everything except them. An
                // empty field lists nothing, so it clears the row in the first case and fills it
                // in the second.
                m_selected[slot] = noneMayHit ? !listed : field == "*" || listed;
            }
        }
        return true;
    }
    if (shell::startsWith(formText, "末杀")) {
        for (int slot = panel::kLastRowFirstSlot; slot < kBallCount; ++slot)
            m_selected[static_cast<std::size_t>(slot)] =
                itemText.find(m_labels[static_cast<std::size_t>(slot)]) == std::string_view::npos;
        return true;
    }
    return false;
}

// A row with nothing selected makes the whole product 0; with every ball selected it is 10^6 × 15
// = 15,000,000.
long long NumberPanelState::betCount() const {
    long long product = 1;
    for (int row = 0; row < panel::kRows; ++row) {
        long long n = 0;
        for (int i = 0; i < rowSize(row); ++i)
            n += m_selected[static_cast<std::size_t>(firstSlot(row) + i)];
        product *= n;
    }
    return product;
}

std::string NumberPanelState::requirementText() const { return "投注需" + std::to_string(betCount()) + "注"; }

// Flags are stored under the number, not the slot: if slot 0 is labelled 9 and selected,
// digits[0][9] is set.
PanelSelection NumberPanelState::selection() const {
    PanelSelection selection;
    for (int slot = 0; slot < kBallCount; ++slot) {
        const int row = rowOf(slot);
        const int value = labelValue(m_labels[static_cast<std::size_t>(slot)]);
        if (value < 0 || value >= rowSize(row) || !m_selected[static_cast<std::size_t>(slot)])
            continue;
        if (row < panel::kLastRow)
            selection.digits[static_cast<std::size_t>(row)][static_cast<std::size_t>(value)] = true;
        else
            selection.last[static_cast<std::size_t>(value)] = true;
    }
    return selection;
}

// The reverse of selection(). Every flag is overwritten, so nothing of the earlier choice remains,
// and a slot whose label gives no number of its row ends up unselected.
void NumberPanelState::select(const PanelSelection& selection) {
    for (int slot = 0; slot < kBallCount; ++slot) {
        const int row = rowOf(slot);
        const int value = labelValue(m_labels[static_cast<std::size_t>(slot)]);
        bool chosen = false;
        if (value >= 0 && value < rowSize(row))
            chosen = row < panel::kLastRow
                         ? selection.digits[static_cast<std::size_t>(row)][static_cast<std::size_t>(value)]
                         : selection.last[static_cast<std::size_t>(value)];
        m_selected[static_cast<std::size_t>(slot)] = chosen;
    }
}

} // namespace qxc::views
