/*
 * Loads an AppDir's saved analysis state and offers its rows in one form, wherever they are held.
 * readSavedRows fills a SavedRows first, and its refusal carries the exit code when the rows could
 * not be had. The row methods then draw on a restored form view, the loaded table or the state's
 * own rows, in that order.
 */
#include "cli/stateread.h"

#include <iostream>

#include "cli/historyread.h"

namespace qxc::cli {

namespace {

const std::vector<stats::StatRow>& noDataRow() {
    // Static, so the reference handed out stays valid after the call.
    static const std::vector<stats::StatRow> row(1); // the grid's one empty row
    return row;
}

} // namespace

stats::StatRowSource SavedRows::rows() const {
    if (showsView())
        return view.rowSource();
    if (!table.empty())
        return table.rowSource();
    // Both choices are existing vectors, so no temporary is made that the row source could
    // outlive.
    return stats::rowSource(state && !state->rows.empty() ? state->rows : noDataRow());
}

stats::StatRowSource SavedRows::formsAndItems() const { return showsView() ? view.formsAndItems() : rows(); }

std::vector<stats::StatRow> SavedRows::markedRows() const {
    if (showsView())
        return view.markedRows();
    std::vector<stats::StatRow> marked;
    const stats::StatRowSource all = rows();
    // A row counts as marked when its Mark cell is not empty, whatever the text in it.
    for (std::size_t i = 0; i < all.count; ++i)
        if (stats::StatRow row = all.rowAt(i); !row[stats::Mark].empty())
            marked.push_back(std::move(row));
    return marked;
}

SavedRows readSavedRows(const shell::AppDir& dir, views::StateRows kept, std::string_view command) {
    SavedRows saved;
    views::StateLoad load =
        views::loadAnalysisState(dir.path(shell::paths::kAnalysisState), views::kMaxAnalysisStateBytes, kept);
    if (load.failure)
        std::cerr << load.failure->message << "\n";
    saved.state = std::move(load.state);
    saved.table = std::move(load.table);
    // Leaves before the row checks, so a caller wanting no rows gets no refusal and the history is
    // not read.
    if (kept == views::StateRows::None)
        return saved; // the texts and names alone
    if (!load.rowsLeftOut.empty()) {
        std::cerr << "qxc-cli " << command << ": " << load.rowsLeftOut << "\n";
        saved.refusal = kStateRowsNotReadExit;
        return saved;
    }
    // Only a saved form view needs the draws, so a damaged history refuses nothing when the state
    // has none.
    if (saved.state && saved.state->formView) {
        const auto history = readHistoryOrTell(dir);
        if (!history) {
            saved.refusal = kBadHistoryExit;
            return saved;
        }
        if (!views::restoreFormView(saved.view, *saved.state->formView, *history)) {
            std::cerr << "qxc-cli " << command << ": " << views::kFormViewNotRestoredText << "\n";
            saved.refusal = kStateRowsNotReadExit;
        }
    }
    return saved;
}

} // namespace qxc::cli
