#pragma once
// The saved state's rows as the commands read them: a large form view saved as what
// makes it is made again, and a state whose rows are not all read is told and refused,
// never taken as a state without marks.

#include <optional>
#include <string_view>

#include "core/shell/appdir.h"
#include "core/views/analysisstate.h"
#include "core/views/resultgrid.h"

namespace qxc::cli {

// Exit code of a command that needs the saved rows when they were not all read (more
// than the row cap, a file over the byte cap, a form view that cannot be made again).
inline constexpr int kStateRowsNotReadExit = 8;

struct SavedRows {
    std::optional<views::AnalysisState> state; // texts and ticket names, and the rows as kept asks
    views::ResultGrid view;                    // the saved form view made again, when the state is one
    views::RowTable table;                     // StateRows::Table
    int refusal = 0;                           // non-zero: the exit code, the reason told on stderr

    bool showsView() const { return view.showsFormView(); }
    // Every row (or form and item alone), whichever way the state holds them; the
    // grid's one empty row when it holds none.
    stats::StatRowSource rows() const;
    stats::StatRowSource formsAndItems() const;
    std::vector<stats::StatRow> markedRows() const;
};

// AppDir's state read as loadAnalysisState reads it (an unreadable one moved aside,
// its message on stderr). "qxc-cli COMMAND: " and the reason on stderr, and refusal
// set, when its rows were not all read or its form view cannot be made again over the
// history (a damaged history: kBadHistoryExit).
SavedRows readSavedRows(const shell::AppDir& dir, views::StateRows kept, std::string_view command);

} // namespace qxc::cli
