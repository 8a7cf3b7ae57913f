/*
 * Turns a form text into a view whose rows are computed from hit bitsets or read from the result
 * file. dispatchForm classifies the text; computeFormView then has the family's builder fill the
 * factors of an Items, and computeAll measures every combination of their rows. Rows are worked
 * out later from the item index alone, so the order of enumeration in computeAll has to agree with
 * Items::digitsOfIndex. A finished view of computed items also carries a FormViewSource, from
 * which remakeFormView repeats the run.
 */
#include "core/stats/formview.h"

#include <algorithm>
#include <bit>
#include <charconv>

#include "core/draws/game.h"
#include "core/shell/codepoints.h"
#include "core/shell/textfile.h"
#include "core/shell/textutil.h"
#include "core/stats/families.h"
#include "core/stats/families/common.h"
#include "core/stats/formviewbuild.h"
#include "core/stats/frequencytables.h"
#include "core/stats/hitbits.h"
#include "core/stats/omission.h"
#include "core/stats/statisticsrun.h"

namespace qxc::stats {
namespace {

using Items = FormView::Items;

// Builds the items of a computed family; the status of the view.
FormView::Status buildItems(const FormDescription& form, const FormViewInput& input, const ViewBase& base,
                            Items& items) {
    const ViewContext context{form, input, base, familytext::markedPositions(form.mask)};
    const FormView::Status status = familyRules(form.family).buildView(context, items);
    if (status != kViewShown)
        return status;
    // Factors of 3, 4 and 5 rows give 60 items. No factors means no items, not the empty product
    // 1, and one factor without rows brings the count to 0.
    items.count = items.factors.empty() ? 0 : 1;
    for (const auto& f : items.factors)
        items.count *= f.radix();
    return kViewShown;
}

// Occurrences, current omission and S (the sum of the window newest omission
// runs, or of all runs when there are fewer) of one hit bitset.
inline void measure(const Word* x, int words, int draws, int window, std::int32_t& occurrences, std::int32_t& current,
                    std::int32_t& score) {
    // Bit 0 is the newest draw, so scanning upwards meets the newest hit first. With 12 draws,
    // hits at ages 2, 5 and 9 and window 2, nth is 5 and the score 5 − 1 = 4, the runs 2 + 2. With
    // window 4 the hits run out, and 12 − 3 = 9 is the sum of all runs, 2 + 2 + 3 + 2. Bits at or
    // past draws are not filtered here, so the rows must leave them clear.
    int hits = 0, first = -1, nth = -1;
    for (int w = 0; w < words; ++w) {
        Word bits = x[w];
        if (!bits)
            continue;
        if (first < 0)
            first = w * 64 + std::countr_zero(bits);
        const int count = std::popcount(bits);
        if (nth < 0 && hits + count >= window) {
            // Each pass clears the lowest set bit: with window 5 and 3 hits in earlier words, one
            // pass leaves the fifth hit lowest. count was taken before this, so the total of hits
            // is unaffected.
            for (int skip = window - hits - 1; skip > 0; --skip)
                bits &= bits - 1;
            nth = w * 64 + std::countr_zero(bits);
        }
        hits += count;
    }
    occurrences = hits;
    current = first < 0 ? draws : first;
    score = nth >= 0 ? nth - (window - 1) : draws - hits;
}

// Measures the items in index order. Each step reuses the ANDs of the factors ahead of the slowest
// one that moved, which saves most of the work when many factors are combined.
void computeAll(Items& items, const FormViewProgress& progress) {
    const std::size_t K = items.factors.size();
    const std::size_t W = static_cast<std::size_t>(items.words);
    items.occurrences.resize(items.count);
    items.current.resize(items.count);
    items.score.resize(items.count);
    if (items.count == 0)
        return;

    // prefix[f] = AND of the current rows of factors 0..f; digits an odometer over
    // the factors, factor K − 1 turning fastest.
    std::vector<Word> prefix(K * W);
    std::vector<std::size_t> digits(K, 0);
    std::size_t changed = 0;
    for (std::size_t i = 0; i < items.count; ++i) {
        const Word* hits;
        if (K == 1) {
            hits = items.factorRow(0, digits[0]);
        } else {
            // The prefix rows below changed still hold for this item. With radices 3 and 4, going
            // from digits 0,1 to 0,2 redoes row 1 alone, while 0,3 to 1,0 redoes both.
            for (std::size_t f = changed; f < K; ++f) {
                const Word* row = items.factorRow(f, digits[f]);
                Word* out = prefix.data() + f * W;
                if (f == 0) {
                    for (std::size_t w = 0; w < W; ++w)
                        out[w] = row[w];
                } else {
                    const Word* before = out - W;
                    for (std::size_t w = 0; w < W; ++w)
                        out[w] = before[w] & row[w];
                }
            }
            hits = prefix.data() + (K - 1) * W;
        }
        measure(hits, items.words, items.draws, items.window, items.occurrences[i], items.current[i], items.score[i]);
        if (progress)
            progress(i + 1, items.count);

        std::size_t f = K;
        // Carries like a counter from the last digit and stops at the first that does not wrap.
        // After the last item every digit wraps and f passes below zero to the largest size_t, so
        // changed falls back to 0.
        while (f-- > 0) {
            if (++digits[f] < items.factors[f].radix())
                break;
            digits[f] = 0;
        }
        changed = f < K ? f : 0;
    }
}

} // namespace

FormDispatch dispatchForm(std::string_view text, std::string_view positionCode) {
    FormDispatch d;
    d.formText = std::string(text);
    d.positionCode = std::string(positionCode);
    if (text == kAllFormsEntry) {
        d.kind = FormDispatch::Kind::AllForms;
        d.family = kViewWithoutFamily;
    } else if (auto form = readViewForm(text, positionCode)) {
        static_cast<FormDescription&>(d) = std::move(*form);
        d.kind = familyRules(d.family).asksBeforeView() ? FormDispatch::Kind::PositionCode : FormDispatch::Kind::Items;
    } else {
        d.kind = FormDispatch::Kind::NoFamily;
        d.family = kViewWithoutFamily;
    }
    return d;
}

std::optional<std::string> formViewScratchText(const FormDispatch& dispatch) {
    if (dispatch.kind != FormDispatch::Kind::Items)
        return std::nullopt;
    return familyRules(dispatch.family).viewScratchText(dispatch);
}

int formViewWindow(std::string_view text3) { return windowFromText(text3); }

std::string formViewShownText(std::string_view formText, std::size_t rowCount) {
    std::string shown(formText);
    for (std::size_t at; (at = shown.find("★")) != std::string::npos;)
        shown.erase(at, std::string_view("★").size());
    return "▲当前显示项目：" + shown + " 共" + std::to_string(rowCount) + "条";
}

// A last line counts only when CR LF closes it: in "a|b", CR LF, "c" the c is dropped and one row
// with the cells a and b is left.
std::vector<StatRow> allFormsRows(std::string_view resultFileText) {
    std::vector<StatRow> rows;
    auto lines = shell::splitViews(resultFileText, shell::kCrLf);
    lines.pop_back(); // the piece after the last line break (the whole text when there is none)
    if (lines.empty())
        return {StatRow{}};
    rows.reserve(lines.size());
    for (const auto line : lines) {
        StatRow row;
        const auto cells = shell::splitViews(line, "|");
        for (std::size_t c = 0; c < cells.size() && c < static_cast<std::size_t>(StatColumnCount); ++c)
            row[static_cast<int>(c)] = std::string(cells[c]);
        rows.push_back(std::move(row));
    }
    return rows;
}

FormView::FormView() = default;

std::size_t FormView::rowCount() const {
    if (m_fileRows)
        return m_fileRows->size();
    return m_items ? m_items->count : 0;
}

// Call it only with i below rowCount(); a view without rows may have neither m_fileRows nor
// m_items to read.
StatRow FormView::row(std::size_t i) const {
    if (m_fileRows)
        return (*m_fileRows)[i];
    const Items& items = *m_items;
    StatRow row;
    row[Form] = items.formText;
    row[Item] = items.itemText(i);
    const long long bets = items.betsOf(i);
    // Multiplying before dividing keeps small values: 7 × 1,500 is 10,500 and gives 1, where
    // dividing 1,500 by 10,000 first would give 0.
    row[WantedIndex] = std::to_string(static_cast<long long>(items.score[i]) * bets / 10000);
    row[BetsNeeded] = std::to_string(bets);
    row[Occurrences] = std::to_string(items.occurrences[i]);
    row[CurrentOmission] = std::to_string(items.current[i]);
    const auto words = items.hitWords(i);
    row[Legend] = omissionSummary(words.data(), items.draws).legend;
    return row;
}

std::string FormView::formText(std::size_t i) const { return m_fileRows ? (*m_fileRows)[i][Form] : m_items->formText; }

std::string FormView::itemText(std::size_t i) const {
    return m_fileRows ? (*m_fileRows)[i][Item] : m_items->itemText(i);
}

std::string FormView::text(std::size_t i, int column, std::size_t maxBytes) const {
    if (m_fileRows)
        return (*m_fileRows)[i][column];
    switch (column) {
    case Form:
        return m_items->formText;
    case Item:
        return m_items->itemText(i);
    case WantedIndex:
        return std::to_string(wantedIndex(i));
    case BetsNeeded:
        return std::to_string(betsNeeded(i));
    case Occurrences:
        return std::to_string(occurrences(i));
    case CurrentOmission:
        return std::to_string(currentOmission(i));
    case Legend:
        break;
    default:
        return {};
    }
    // The runs from the oldest draw on: bit `age` of the hit words is set for a hit
    // age draws before the newest, so the walk goes from the highest bit down.
    const auto words = m_items->hitWords(i);
    const int draws = m_items->draws;
    std::string out;
    char digits[16];
    int olderAge = draws;
    // Kept apart from out.empty(), since an oldest run of 0 leaves out empty and the next run
    // still needs its star.
    bool first = true;
    // A run of 0 writes no digit, so hits in consecutive draws show as adjacent stars. With 10
    // draws and hits at ages 6, 5 and 2 the runs are 3, 0, 2 and, last, the 2 draws since the
    // newest hit: "3★★2★2".
    auto append = [&](int run) {
        if (!first)
            out += "★";
        first = false;
        if (run != 0)
            out.append(digits, std::to_chars(digits, digits + sizeof digits, run).ptr);
    };
    for (std::size_t w = words.size(); w-- > 0 && out.size() < maxBytes;) {
        for (Word x = words[w]; x && out.size() < maxBytes;) {
            const int bit = 63 - std::countl_zero(x);
            x &= ~(Word{1} << bit);
            const int age = static_cast<int>(w) * 64 + bit;
            if (age >= draws)
                continue;
            append(olderAge - age - 1);
            olderAge = age;
        }
    }
    // olderAge is now the age of the newest hit, which is the current omission, or draws when
    // there was no hit. A legend already at maxBytes goes without it and stays a prefix.
    if (out.size() < maxBytes)
        append(olderAge);
    return out;
}

std::vector<StatRow> FormView::rows() const {
    std::vector<StatRow> out;
    out.reserve(rowCount());
    for (std::size_t i = 0; i < rowCount(); ++i)
        out.push_back(row(i));
    return out;
}

long long FormView::wantedIndex(std::size_t i) const {
    return m_items ? static_cast<long long>(m_items->score[i]) * m_items->betsOf(i) / 10000 : 0;
}
long long FormView::betsNeeded(std::size_t i) const { return m_items ? m_items->betsOf(i) : 0; }
int FormView::occurrences(std::size_t i) const { return m_items ? m_items->occurrences[i] : 0; }
int FormView::currentOmission(std::size_t i) const { return m_items ? m_items->current[i] : 0; }

FormView computeFormView(const FormDispatch& dispatch, const FormViewInput& input, const FormViewProgress& progress) {
    FormView view;
    // Tested ahead of the kind, so the rows of the result file need a window of at least 1 too.
    if (input.window < 1) {
        view.m_status = FormView::Status::ZeroWindow;
        return view;
    }
    switch (dispatch.kind) {
    case FormDispatch::Kind::NoFamily:
        view.m_status = FormView::Status::NoFamily;
        return view;
    case FormDispatch::Kind::AllForms: {
        // A result file that cannot be read (told where the form list is filled) lists none.
        const Result<std::string> text = readResultFileText(input.resultFilePath);
        auto rows = std::make_shared<std::vector<StatRow>>(allFormsRows(text ? text.value() : std::string()));
        if (progress)
            for (std::size_t i = 0; i < rows->size(); ++i)
                progress(i + 1, rows->size());
        view.m_fileRows = std::move(rows);
        view.m_status = FormView::Status::Shown;
        return view;
    }
    // Putting the question for a position code is left to the caller; here both kinds are computed
    // alike.
    case FormDispatch::Kind::Items:
    case FormDispatch::Kind::PositionCode:
        break;
    }

    static const draws::DrawHistory kNoDraws;
    const ViewBase base(input.history ? *input.history : kNoDraws);
    auto items = std::make_shared<Items>();
    items->formText = dispatch.formText;
    items->draws = base.draws();
    items->words = base.words();
    items->window = input.window;
    if (const FormView::Status status = buildItems(dispatch, input, base, *items); status != kViewShown) {
        view.m_status = status;
        return view;
    }
    computeAll(*items, progress);
    view.m_items = std::move(items);
    view.m_status = FormView::Status::Shown;
    auto source = std::make_shared<FormViewSource>();
    source->formText = dispatch.formText;
    source->positionCode = dispatch.positionCode;
    source->window = input.window;
    if (input.history) {
        source->draws = input.history->size();
        if (!input.history->empty())
            source->newestDraw = drawKey(input.history->back());
    }
    source->groupings = input.groupings;
    view.m_source = std::move(source);
    return view;
}

std::string drawKey(const draws::DrawRecord& draw) { return draw.period + draw.digits + draw.last; }

const FormViewSource* FormView::source() const { return m_source.get(); }

FormView remakeFormView(const FormViewSource& source, const draws::DrawHistory& history,
                        const FormViewProgress& progress) {
    FormViewInput input;
    input.window = source.window;
    input.groupings = source.groupings;
    // The length test comes first because it guards the index draws − 1. A source over 100 draws
    // matches a history of 103 when history[99] has the stored key, and the first 100 are used; a
    // history of 98 is used whole. A source over no draws, with its empty key, matches any history
    // and is made again over none.
    const bool sameDraws =
        source.draws <= history.size() &&
        (source.draws == 0 ? source.newestDraw.empty() : drawKey(history[source.draws - 1]) == source.newestDraw);
    // Declared outside the branch because input.history may point to it until computeFormView
    // returns.
    draws::DrawHistory drawn;
    if (sameDraws && source.draws < history.size()) {
        drawn.assign(history.begin(), history.begin() + static_cast<std::ptrdiff_t>(source.draws));
        input.history = &drawn;
    } else {
        input.history = &history;
    }
    return computeFormView(dispatchForm(source.formText, source.positionCode), input, progress);
}

} // namespace qxc::stats
