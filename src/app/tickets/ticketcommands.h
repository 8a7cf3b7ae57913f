#pragma once
// The commands of the bet tickets, as the window's menus, toolbar and context menu
// call them: the selection commands on the result grid (sel), ticket generation
// (sctzd), the ticket list commands and the prize check (tdcz), verification (yztj),
// and showing the ticket of the list's current entry. Every computation is the
// core's (core/tickets); here are the messages, sounds, status texts, the progress
// bar and the disabled window.
//
// The view follows the list's current entry: a click shows it (and plays "ok"), and
// so does every other change of the current entry (the keyboard, a new ticket) but
// the list commands 全选, 反选 and 清除未选, after which the view shows the hint. The
// prize check checks the entry the view shows. The list is saved (line 3 of
// data/qxc/data) as soon as it changes.

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/commandcontext.h"
#include "core/tickets/compound.h"
#include "core/tickets/ticketfile.h"

namespace qxc::app {

class CompoundDialog;
class HistoryModel;
class ResultModel;
class TicketList;
class TicketView;

// The widgets of the main window the commands work on besides the context; all owned
// by the window. The ticket size, 容错 and whether the panel is shown come from the
// context's settings, the allowed numbers from its panel selection.
struct TicketCommandWidgets {
    TicketList* list = nullptr;      // Listtzd
    TicketView* view = nullptr;      // tzh
    ResultModel* results = nullptr;  // CPtjsj
    HistoryModel* history = nullptr; // CPhistory
    std::function<QString()> userName;
};

class TicketCommands final : public QObject {
    Q_OBJECT
public:
    // context.appDir: where data/qxc holds the ticket files.
    TicketCommands(CommandContext context, TicketCommandWidgets widgets, QObject* parent = nullptr);

    // sel(index): 0 全选, 1 反选, 3 清除未选 on the result grid's marks.
    void sel(int index);
    // sctzd(index): 0 full ticket, 1 random ticket from the marked rows and the panel.
    void sctzd(int index);
    // A full ticket of one 复式 bet for the next period, named and listed as any other.
    void compoundTicket(const tickets::CompoundBet& bet);
    // 投单操作 → 复式计算…: the calculator, whose button calls compoundTicket.
    void showCompoundCalculator();
    CompoundDialog* compoundCalculator() const { return m_calculator; }
    // tdcz(index): 0 全选, 1 反选, 3 清除未选 on the ticket list; 5 投单兑奖.
    void tdcz(int index);
    // yztj: every result row tested against the newest draw.
    void yztj();
    // A click (any button but the right one) on the ticket list.
    void showCurrentTicket();
    // Start-up: the list holds names (from the saved state), then every ticket file
    // of data/qxc that they lack; the list is saved when files were added.
    void restoreList(const std::vector<std::string>& names);
    // 复制号码: the numbers of the view's selected lines to the clipboard.
    void copyNumbers();

    // True while a ticket is being generated (the window is disabled meanwhile).
    bool busy() const { return m_busy; }

private:
    void generate(tickets::TicketKind kind, const std::optional<tickets::CompoundBet>& bet);
    void prizeCheck();
    void message(const QString& sound, const QString& text);
    // Shows the ticket of the entry name in the view; clicked: a click asked for it
    // ("ok" when it is shown, a message when the file is too large).
    void showEntry(const std::string& name, bool clicked);
    void currentEntryChanged();
    void clearUnchecked();
    bool saveList(); // false when the list could not be saved

    CommandContext m_context;
    TicketCommandWidgets m_widgets;
    bool m_busy = false;
    bool m_quiet = false; // a list command moves the current entry: the view is not to follow
    CompoundDialog* m_calculator = nullptr;
};

} // namespace qxc::app
