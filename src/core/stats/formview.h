#pragma once
// The pattern-form view: every item of one form, recomputed over the whole history,
// as the result grid shows it when a form is chosen in the form list.
//
// The view reads a form text by its own order of tests (readViewForm, which differs
// from recognizeForm in order and detail), has the family's builder enumerate all
// the form's items in its own order, and fills the rows by its own rules: seven-character item texts for 出号再现 and
// the three distribution families, bets of 1,000,000 / 100,000 for 出号再现, the wanted index Int(S × B ÷ 10000) in
// every family with S the sum of the N newest omission runs (all runs when there are fewer), a row for every 和除
// residue, only the possible totals of 除…和, and no order key.
//
// A position-code form (位码…) can have 10^6 items. The result therefore keeps only
// three numbers per item and makes a row's texts (item text, legend) on demand from
// the hit bitsets, so that a grid model can show a million rows without holding a
// million legends.
//
// Usage, as the window's handler does it:
//   const int n = formViewWindow(text3);          // kFormViewZeroWindowMessage when < 1
//   const FormDispatch d = dispatchForm(formText);
//   if (d.kind == FormDispatch::Kind::PositionCode) ask kPositionCodeQuestion; Cancel ends
//   FormView view = computeFormView(d, input, progress);
//   grid shows view.rowCount() rows, view.row(i); panel 3 = formViewShownText(formText, view.rowCount())

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/draws/drawrecord.h"
#include "core/stats/catalogue.h"
#include "core/stats/formdescription.h"
#include "core/stats/randomgroupings.h"
#include "core/stats/statrow.h"

namespace qxc::stats {

inline constexpr std::string_view kFormViewZeroWindowMessage = "您在参数设置区设置欲出指数分析0期，至少需要1期！";
inline constexpr std::string_view kPositionCodeQuestion = "位码查看组合数据，可能时间相当漫长！确定要开始吗？";

// What the view does with a form text: the form read by the view's order of tests
// (readViewForm), and what kind of showing it asks for.
struct FormDispatch : FormDescription {
    enum class Kind {
        Items,        // a family whose items the view computes
        AllForms,     // "★全部形态": the rows of the result file
        PositionCode, // any other text with a usable position code: asks kPositionCodeQuestion first
        NoFamily,     // any other text: nothing to show
    };
    Kind kind = Kind::NoFamily;
    std::string formText;
    std::string positionCode; // as given to dispatchForm
};

// The view's reading of a form text. A position code is read from characters 3..8
// of the text, or from positionCode when that is not empty (six characters, "*" or a
// digit 1..9 each); without a usable code the text matches no family.
FormDispatch dispatchForm(std::string_view formText, std::string_view positionCode = {});

// What the view writes to the scratch file beside it for the dispatched form (the
// subsets of the last position for 末杀, one a line); nullopt when nothing.
std::optional<std::string> formViewScratchText(const FormDispatch& dispatch);

// Window N from the text of the settings box (leading number, half to even).
int formViewWindow(std::string_view text3);

// Status panel 3 after the view: "▲当前显示项目：" + form text without "★" + " 共n条".
std::string formViewShownText(std::string_view formText, std::size_t rowCount);

// Called after each row with the rows done and the row count.
using FormViewProgress = std::function<void(std::size_t done, std::size_t total)>;

struct FormViewInput {
    const draws::DrawHistory* history = nullptr; // oldest first; nullptr counts as empty
    int window = 1;                              // N >= 1
    RandomGroupings groupings;                   // the stored "随1".."随10"
    std::string resultFilePath;                  // data\qxc\all, read for "★全部形态"
};

// What a computed view was made of besides the form: enough to make the same view
// again (the exit saves it instead of rows that may come to hundreds of megabytes).
struct FormViewSource {
    std::string formText;
    std::string positionCode;
    int window = 1;
    std::size_t draws = 0;     // the history's draws it was computed over, oldest first
    std::string newestDraw;    // the last of them, period, digits and last ("2026128123456707"); empty for none
    RandomGroupings groupings; // as stored when it was computed
    bool operator==(const FormViewSource&) const = default;
};
// The period, digits and last position of a draw, as FormViewSource keeps them.
std::string drawKey(const draws::DrawRecord& draw);

class FormView {
public:
    enum class Status {
        Shown,            // rows computed (possibly none, as for a 除1和 form)
        NoFamily,         // the text matches no family the view can compute
        UnusableGrouping, // a grouping text that names no grouping, or a 随机 n grouping
                          // whose stored value is not six permutations
        ZeroWindow,       // N < 1: the caller shows kFormViewZeroWindowMessage
    };

    FormView();

    Status status() const { return m_status; }
    std::size_t rowCount() const;

    // Row i (0-based) with its nine fields; column 8 stays empty for computed items.
    StatRow row(std::size_t i) const;
    // Columns 1 and 2 of row i alone, without making its legend (verification).
    std::string formText(std::size_t i) const;
    std::string itemText(std::size_t i) const;
    // The text of one cell of row i, made alone. The legend stops as soon as it holds
    // maxBytes bytes or more: the result is then a prefix of the whole legend, which
    // is all a sort needs of a legend thousands of bytes long.
    std::string text(std::size_t i, int column, std::size_t maxBytes = std::string::npos) const;
    // Every row at once (tests, the command line; a grid model asks row by row).
    std::vector<StatRow> rows() const;

    // The numbers behind row i's columns 3..6, for sorting without making texts
    // (computed items only; 0 for the rows of the result file).
    // What a computed view was made of; nullptr for "★全部形态" and a view of no rows' status.
    const FormViewSource* source() const;

    long long wantedIndex(std::size_t i) const;
    long long betsNeeded(std::size_t i) const;
    int occurrences(std::size_t i) const;
    int currentOmission(std::size_t i) const;

    struct Items; // the computed items (opaque)

private:
    friend FormView computeFormView(const FormDispatch&, const FormViewInput&, const FormViewProgress&);
    Status m_status = Status::NoFamily;
    std::shared_ptr<const Items> m_items;                   // computed families
    std::shared_ptr<const std::vector<StatRow>> m_fileRows; // "★全部形态"
    std::shared_ptr<const FormViewSource> m_source;         // computed families
};

FormView computeFormView(const FormDispatch& dispatch, const FormViewInput& input,
                         const FormViewProgress& progress = {});

// The view of source made again: over the same draws when history still begins with
// them (draws added since are left out, as they were not in the view), else over the
// whole history, with the groupings it was made with.
FormView remakeFormView(const FormViewSource& source, const draws::DrawHistory& history,
                        const FormViewProgress& progress = {});

// The rows of "★全部形态" from the result file's text (UTF-8): one row per line
// before the last CR LF, cut at "|" into columns 0..8, missing cells empty. A text
// without any line break gives one empty row, as the grid shows for a missing file.
std::vector<StatRow> allFormsRows(std::string_view resultFileText);

} // namespace qxc::stats
