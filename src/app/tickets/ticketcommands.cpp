#include "app/tickets/ticketcommands.h"

#include <QApplication>
#include <QProgressBar>
#include <QUrl>
#include <chrono>
#include <memory>
#include <new>
#include <random>

#include "app/draws/historymodel.h"
#include "app/shell/backgroundwork.h"
#include "app/shell/platform.h"
#include "app/shell/qtext.h"
#include "app/tickets/compounddialog.h"
#include "app/tickets/ticketlist.h"
#include "app/tickets/ticketview.h"
#include "app/views/resultmodel.h"
#include "core/shell/datalock.h"
#include "core/shell/hostsettings.h"
#include "core/shell/seed.h"
#include "core/tickets/prizecheck.h"
#include "core/tickets/ticketgeneration.h"
#include "core/tickets/ticketlist.h"
#include "core/tickets/verification.h"
#include "core/views/analysisstate.h"

namespace qxc::app {

namespace {

// Messages of cases the commands' own rules leave open.
const QString kNoDrawToVerifyMessage = QStringLiteral("没有开奖数据，无法验证组合，请先更新开奖数据！");
const QString kNothingToVerifyMessage = QStringLiteral("还没有统计结果可供验证，请先执行统计！");
const QString kTicketNotWrittenMessage =
    QStringLiteral("投注单文件无法写入，请检查程序目录下的 data\\qxc 文件夹是否可写！");

QString ticketMissingMessage(const QString& name) {
    return QStringLiteral("投注单“") + name + QStringLiteral("”的文件已不存在，无法兑奖！");
}

// Shows the wait cursor while a long step runs on the window's thread.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Sets a flag for as long as it lives.
class FlagSetter {
public:
    explicit FlagSetter(bool& flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    ~FlagSetter() { m_flag = m_old; }
    FlagSetter(const FlagSetter&) = delete;
    FlagSetter& operator=(const FlagSetter&) = delete;

private:
    bool& m_flag;
    bool m_old;
};

} // namespace

TicketCommands::TicketCommands(CommandContext context, TicketCommandWidgets widgets, QObject* parent)
    : QObject(parent), m_context(std::move(context)), m_widgets(std::move(widgets)) {
    connect(m_widgets.list, &QListWidget::currentItemChanged, this, [this] { currentEntryChanged(); });
}

void TicketCommands::message(const QString& sound, const QString& text) {
    m_context.play(sound);
    m_context.platform->inform(m_context.window, text);
}

// ---------------------------------------------------------------------------------
// Selection marks of the result grid

void TicketCommands::sel(int index) {
    switch (index) {
    case 0:
        m_widgets.results->selectAll();
        break;
    case 1:
        m_widgets.results->invertSelection();
        break;
    case 3:
        m_context.setStatus(3, qs(m_widgets.results->clearUnselected()));
        m_context.play(QStringLiteral("2"));
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------
// Ticket generation

void TicketCommands::sctzd(int index) {
    if (index == 0 || index == 1)
        generate(index == 0 ? tickets::TicketKind::Full : tickets::TicketKind::Random, std::nullopt);
}

void TicketCommands::compoundTicket(const tickets::CompoundBet& bet) { generate(tickets::TicketKind::Full, bet); }

void TicketCommands::showCompoundCalculator() {
    if (!m_calculator) {
        m_calculator = new CompoundDialog(m_context.window);
        m_calculator->setMakeTicket([this](const tickets::CompoundBet& bet) { compoundTicket(bet); });
    }
    m_calculator->show();
    m_calculator->raise();
    m_calculator->activateWindow();
}

void TicketCommands::generate(tickets::TicketKind kind, const std::optional<tickets::CompoundBet>& bet) {
    if (m_busy)
        return;
    if (const std::string& leftOut = m_widgets.results->grid().rowsLeftOut(); !bet && !leftOut.empty()) {
        // The saved state holds marks the grid lacks: a ticket from the others would not be the one marked.
        message(QStringLiteral("error"), qs(leftOut + std::string(views::kNoTicketFromRowsLeftOut)));
        return;
    }
    const shell::Settings settings = m_context.settings();
    const shell::SettingNumbers given = shell::settingNumbers(settings);
    std::size_t count = 0;
    if (kind == tickets::TicketKind::Random) {
        count = given.ticketSize;
        if (count == 0) {
            message(QStringLiteral("error"), qs(tickets::kNoRandomCountMessage));
            return;
        }
    }

    m_context.play(QStringLiteral("start"));
    const shell::LocalTime start = m_context.platform->now();
    const long long waitedAtStart = m_context.platform->waitedMilliseconds();
    m_busy = true;
    m_context.window->setEnabled(false);
    m_context.progress->setRange(0, 12);
    m_context.progress->setValue(0);

    tickets::TicketRequest request;
    request.kind = kind;
    request.randomCount = count;
    request.tolerance = given.tolerance;
    request.rows = m_widgets.results->markedRows(); // the chosen items are the marked rows
    request.history = m_widgets.history->grid().history();
    request.panelShown = settings.showPanel;
    request.panel = m_context.panelSelection();
    request.user = us(m_widgets.userName());
    request.now = start;
    request.seed = shell::freshSeed();
    request.listedNames = m_widgets.list->names();
    request.keepContents = true; // shown as made: the file is not read again
    if (bet) {
        // One 复式 bet: every number of it, as a shown panel of its values allows them.
        request.rows.clear();
        request.tolerance = 0;
        request.panelShown = true;
        request.panel = tickets::panelOfBet(*bet);
    }

    // The ticket is made on a thread of its own while the window's events run here, so
    // that the window keeps painting (the large ticket's question closes at once, the
    // progress shows); the window is disabled meanwhile, and its exit waits for the end.
    tickets::TicketOutcome outcome;
    bool failed = false;
    {
        BarProgress barSteps(m_context.progress);
        const auto confirmLarge = [this](std::size_t numbers) {
            bool wanted = false;
            QMetaObject::invokeMethod(
                m_context.window,
                [this, numbers, &wanted] {
                    m_context.window->setEnabled(true); // the question must take the click
                    wanted = m_context.platform->confirm(m_context.window, qs(tickets::largeTicketQuestion(numbers)));
                    m_context.window->setEnabled(false);
                },
                Qt::BlockingQueuedConnection);
            return wanted;
        };
        // Listed and saved under the lock that chose the name and wrote the file; the list
        // is the window's, so that happens on the window's thread.
        const auto listTicket = [this](const std::string& name) {
            bool saved = false;
            QMetaObject::invokeMethod(
                m_context.window,
                [this, &name, &saved] {
                    {
                        FlagSetter quiet(m_quiet);
                        m_widgets.list->appendTicket(name);
                    }
                    saved = saveList();
                },
                Qt::BlockingQueuedConnection);
            return saved;
        };
        try {
            outcome = runInBackground([&] {
                return tickets::makeTicket(
                    m_context.appDir, request, [&barSteps](int value) { barSteps(value); }, confirmLarge, listTicket);
            });
        } catch (const std::bad_alloc&) {
            // The core reports its failures as values; only memory can run out while up
            // to every number of the game is made: no ticket, and the user is told so below.
            failed = true;
        }
        barSteps.settle();
    }

    if (!failed && outcome.status == tickets::TicketOutcome::Status::Cancelled) {
        m_context.progress->setValue(0);
        m_context.window->setEnabled(true);
        m_busy = false;
        return;
    }

    if (failed || outcome.status == tickets::TicketOutcome::Status::WriteFailed) {
        message(QStringLiteral("error"), outcome.message.empty() ? kTicketNotWrittenMessage : qs(outcome.message));
    } else if (!outcome.message.empty()) {
        message(QStringLiteral("error"), qs(outcome.message));
    }
    if (!failed && outcome.status == tickets::TicketOutcome::Status::Written) {
        // The new entry becomes the current one and the view shows the ticket as it was
        // made, which is what its file holds.
        {
            FlagSetter quiet(m_quiet);
            m_widgets.list->setCurrentRow(m_widgets.list->count() - 1);
        }
        if (outcome.contents && m_widgets.list->currentName() == outcome.name)
            m_widgets.view->showTicket(std::move(outcome.contents), outcome.name);
        else
            showEntry(m_widgets.list->currentName(), false);
        m_context.progress->setValue(12);
    }

    m_context.window->setEnabled(true);
    m_busy = false;
    m_context.setStatus(1,
                        qs(tickets::generationElapsedText(start, m_context.platform->now(),
                                                          m_context.platform->waitedMilliseconds() - waitedAtStart)));
    m_context.play(QStringLiteral("success"));
}

// ---------------------------------------------------------------------------------
// The ticket list and view

void TicketCommands::showEntry(const std::string& name, bool clicked) {
    if (name.empty()) {
        if (!clicked)
            m_widgets.view->showHint(); // no current entry
        return;
    }
    tickets::TicketOpening opening;
    {
        WaitCursor wait;
        opening = tickets::openTicket(m_context.appDir, name);
    }
    switch (opening.status) {
    case tickets::TicketOpening::Status::Opened:
        m_widgets.view->showTicket(std::make_shared<const tickets::TicketContents>(std::move(*opening.ticket)), name);
        if (clicked)
            m_context.play(QStringLiteral("ok"));
        break;
    case tickets::TicketOpening::Status::Missing:
        // A missing file, a link or a name that is not a plain file name: no ticket.
        m_widgets.view->showNotice(qs(tickets::ticketGoneText(name)), name);
        break;
    case tickets::TicketOpening::Status::TooLarge:
        m_widgets.view->showNotice(qs(tickets::ticketTooLargeMessage(name)), name);
        if (clicked)
            message(QStringLiteral("error"), qs(tickets::ticketTooLargeMessage(name)));
        break;
    }
}

void TicketCommands::showCurrentTicket() {
    if (m_widgets.list->currentRow() >= 0)
        showEntry(m_widgets.list->currentName(), true);
}

void TicketCommands::currentEntryChanged() {
    // A press moves the current entry and its release shows it.
    if (m_quiet || m_widgets.list->pressing())
        return;
    showEntry(m_widgets.list->currentName(), false);
}

void TicketCommands::restoreList(const std::vector<std::string>& names) {
    {
        FlagSetter quiet(m_quiet);
        m_widgets.list->setNames(names);
    }
    const std::vector<std::string> found = tickets::unlistedTicketNames(m_context.appDir, names);
    if (found.empty())
        return;
    {
        FlagSetter quiet(m_quiet);
        for (const std::string& name : found)
            m_widgets.list->appendTicket(name);
    }
    saveList();
}

bool TicketCommands::saveList() {
    // A failed save, or a lock held by another program, leaves the old list in the
    // file; the exit writes the state again.
    const shell::DataLock lock(m_context.appDir);
    return lock.held() &&
           views::writeTicketNames(m_context.appDir.path(shell::paths::kAnalysisState), m_widgets.list->names()).ok();
}

void TicketCommands::copyNumbers() { m_widgets.view->copyNumbers(); }

void TicketCommands::clearUnchecked() {
    const std::vector<tickets::TicketListEntry> entries = m_widgets.list->entries();
    const std::size_t files = tickets::ticketFilesToClear(m_context.appDir, entries).size();
    if (files > 0 && !m_context.platform->confirm(m_context.window, qs(tickets::clearTicketsQuestion(files))))
        return; // cancelled: nothing changes
    {
        FlagSetter quiet(m_quiet);
        m_widgets.list->setEntries(tickets::clearUncheckedTickets(m_context.appDir, entries));
    }
    saveList();
    m_context.play(QStringLiteral("2"));
    m_widgets.view->showHint();
}

void TicketCommands::tdcz(int index) {
    switch (index) {
    case 0: {
        FlagSetter quiet(m_quiet);
        m_widgets.list->checkAll();
        m_widgets.view->showHint();
        break;
    }
    case 1: {
        FlagSetter quiet(m_quiet);
        m_widgets.list->invertChecks();
        m_widgets.view->showHint();
        break;
    }
    case 3:
        clearUnchecked();
        break;
    case 5:
        prizeCheck();
        break;
    default:
        break;
    }
}

void TicketCommands::prizeCheck() {
    // The entry the view shows, which the list's current entry may no longer be.
    const std::string name = m_widgets.view->ticketModel()->shownName();
    if (m_widgets.view->showingHint() || name.empty()) {
        message(QStringLiteral("error"), qs(tickets::kCheckWithoutTicketMessage));
        return;
    }
    std::shared_ptr<const tickets::TicketContents> ticket;
    tickets::TicketOpening::Status status = tickets::TicketOpening::Status::Missing;
    tickets::PrizeCheck check;
    {
        WaitCursor wait;
        const draws::DrawHistory& history = m_widgets.history->grid().history();
        const std::string host = shell::readHostSettings(m_context.appDir).prizeHost;
        // The view usually shows that very ticket: its file is read line by line and
        // checked against what is shown, and when they agree the shown lines stay, so
        // that the check takes no memory of the ticket's size.
        std::shared_ptr<const tickets::TicketContents> shown = m_widgets.view->ticketModel()->sharedTicket();
        const auto path = tickets::ticketPath(m_context.appDir, name);
        bool done = false;
        if (shown && path) {
            tickets::TicketFileReader reader(*path);
            check = tickets::startCheck(name, history);
            bool same = true;
            std::size_t lines = 0;
            const bool read = reader.readLines([&](std::span<const tickets::TicketLine> batch) {
                for (const tickets::TicketLine& line : batch) {
                    same = same && line.body == (line.index >= shown->bodyStart()) &&
                           shown->sameLine(line.index, line.gbk);
                    tickets::checkLine(check, line);
                }
                lines += batch.size();
            });
            status = reader.status();
            if (read && same && lines == shown->lineCount()) {
                tickets::finishCheck(check, name, host);
                ticket = std::move(shown);
                done = true;
            } else {
                done = !read; // gone or too large; otherwise changed since shown: read it whole
            }
        }
        if (!done) {
            tickets::TicketOpening opening = tickets::openTicket(m_context.appDir, name);
            status = opening.status;
            if (opening.ticket) {
                check = tickets::checkTicket(*opening.ticket, name, history, host);
                ticket = std::make_shared<const tickets::TicketContents>(std::move(*opening.ticket));
            }
        }
    }
    if (status == tickets::TicketOpening::Status::TooLarge) {
        m_widgets.view->showNotice(qs(tickets::ticketTooLargeMessage(name)), name);
        message(QStringLiteral("error"), qs(tickets::ticketTooLargeMessage(name)));
        return;
    }
    if (!ticket) {
        m_widgets.view->showNotice(qs(tickets::ticketGoneText(name)), name);
        message(QStringLiteral("error"), ticketMissingMessage(qs(name)));
        return;
    }
    if (check.status != tickets::PrizeCheck::Status::Checked) {
        message(QStringLiteral("error"), qs(check.message)); // not drawn yet, no period in the name, no ticket
        return;
    }
    const bool bigPrize = check.bigPrize;
    std::string said = check.message.empty() ? std::string() : check.message + "\n" + check.tierSummary;
    // Lines that hold no number are told, whether or not a prize was won.
    if (!check.unreadText.empty())
        said += (said.empty() ? "" : "\n") + check.unreadText;
    const QString text = qs(said);
    const QString sound = check.message.empty() ? QStringLiteral("error") : QStringLiteral("haha");
    const QString url = qs(check.resultsUrl);
    m_widgets.view->showChecked(std::move(ticket), std::move(check), name);
    if (text.isEmpty())
        return; // no prize: the check ends silently
    message(sound, text);
    // The results page has no built-in host: with the setting empty nothing opens.
    if (bigPrize && !url.isEmpty())
        m_context.platform->openUrl(QUrl(url));
}

// ---------------------------------------------------------------------------------
// Verification

void TicketCommands::yztj() {
    // A grid with no form in any row (the one empty row of a start without results) holds
    // no combination: its empty row is not counted as one, nor as a hit.
    const stats::StatRowSource rows = m_widgets.results->formsAndItems();
    bool anyForm = false;
    for (std::size_t i = 0; i < rows.count && !anyForm; ++i)
        anyForm = !rows.rowAt(i)[stats::Form].empty();
    if (!anyForm) {
        message(QStringLiteral("error"), kNothingToVerifyMessage);
        return;
    }
    const auto verification = tickets::verifyRows(rows, m_widgets.history->grid().history());
    if (!verification) {
        message(QStringLiteral("error"), kNoDrawToVerifyMessage);
        return;
    }
    m_widgets.results->setVerificationHits(verification->hits);
    m_context.play(QStringLiteral("3"));
    m_context.platform->inform(m_context.window, qs(verification->message));
}

} // namespace qxc::app
