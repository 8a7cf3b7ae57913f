#include "app/tickets/ticketcommands.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QUrl>
#include <chrono>
#include <exception>
#include <memory>
#include <random>

#include "app/draws/historymodel.h"
#include "app/shell/platform.h"
#include "app/shell/qtext.h"
#include "app/shell/settingsframe.h"
#include "app/tickets/ticketlist.h"
#include "app/tickets/ticketview.h"
#include "app/views/numberpanel.h"
#include "app/views/resultmodel.h"
#include "core/shell/hostsettings.h"
#include "core/tickets/prizecheck.h"
#include "core/tickets/ticketgeneration.h"
#include "core/tickets/verification.h"
#include "core/views/layoutkeys.h"
#include "core/views/panelselection.h"

namespace qxc::app {

namespace {

// Messages of cases the commands' own rules leave open.
const QString kNoDrawToVerifyMessage = QStringLiteral("没有开奖数据，无法验证组合，请先更新开奖数据！");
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

} // namespace

TicketCommands::TicketCommands(shell::AppDir appDir, TicketCommandParts parts, QObject* parent)
    : QObject(parent), m_appDir(std::move(appDir)), m_parts(std::move(parts)) {}

void TicketCommands::message(const QString& sound, const QString& text) {
    m_parts.play(sound);
    m_parts.platform->inform(m_parts.window, text);
}

// ---------------------------------------------------------------------------------
// Selection marks of the result grid

void TicketCommands::sel(int index) {
    switch (index) {
    case 0:
        m_parts.results->selectAll();
        break;
    case 1:
        m_parts.results->invertSelection();
        break;
    case 3:
        m_parts.setStatus(3, qs(m_parts.results->clearUnselected()));
        m_parts.play(QStringLiteral("2"));
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------
// Ticket generation

void TicketCommands::sctzd(int index) {
    if (m_busy || (index != 0 && index != 1))
        return;
    const tickets::TicketKind kind = index == 0 ? tickets::TicketKind::Full : tickets::TicketKind::Random;
    std::size_t count = 0;
    if (kind == tickets::TicketKind::Random) {
        count = tickets::randomCountFromText(us(m_parts.settings->ticketSizeBox()->text()));
        if (count == 0) {
            message(QStringLiteral("error"), qs(tickets::kNoRandomCountMessage));
            return;
        }
    }

    m_parts.play(QStringLiteral("start"));
    const shell::LocalTime start = m_parts.platform->now();
    m_busy = true;
    m_parts.window->setEnabled(false);
    m_parts.progress->setRange(0, 12);
    m_parts.progress->setValue(0);
    QCoreApplication::processEvents();

    tickets::TicketRequest request;
    request.kind = kind;
    request.randomCount = count;
    request.rows = m_parts.results->markedRows(); // the chosen items are the marked rows
    request.history = m_parts.history->grid().history();
    request.panelShown = m_parts.settings->showPanelBox()->isChecked();
    request.panel = views::panelSelectionFromSettings(views::shownBallsText(m_parts.panel->shownBalls()),
                                                      views::ballCaptionsText(m_parts.panel->captions()));
    request.user = us(m_parts.userName());
    request.now = start;
    request.seed = std::uint64_t(std::chrono::system_clock::now().time_since_epoch().count()) ^
                   (std::uint64_t(std::random_device{}()) << 32);

    tickets::TicketOutcome outcome;
    bool failed = false;
    try {
        outcome = tickets::makeTicket(m_appDir, request, [this](int value) {
            if (value <= m_parts.progress->maximum())
                m_parts.progress->setValue(value);
            QCoreApplication::processEvents();
        });
    } catch (const std::exception&) {
        failed = true; // out of memory, say: no ticket, and the user is told so below
    }

    if (failed || outcome.status == tickets::TicketOutcome::Status::WriteFailed) {
        message(QStringLiteral("error"), outcome.message.empty() ? kTicketNotWrittenMessage : qs(outcome.message));
    } else if (!outcome.message.empty()) {
        message(QStringLiteral("error"), qs(outcome.message));
    }
    if (!failed && outcome.status == tickets::TicketOutcome::Status::Written) {
        m_parts.list->appendTicket(qs(outcome.name));
        m_parts.list->setCurrentRow(m_parts.list->count() - 1);
        m_parts.progress->setValue(12);
    }

    m_parts.window->setEnabled(true);
    m_busy = false;
    m_parts.setStatus(1, qs(tickets::generationElapsedText(start, m_parts.platform->now())));
    m_parts.play(QStringLiteral("success"));
}

// ---------------------------------------------------------------------------------
// The ticket list and view

void TicketCommands::showCurrentTicket() {
    const QString name = m_parts.list->currentName();
    if (name.isEmpty())
        return;
    std::optional<tickets::TicketContents> ticket;
    {
        WaitCursor wait;
        ticket = tickets::loadTicket(m_appDir, us(name));
    }
    if (!ticket)
        return; // a missing file or a name that is not a plain file name shows nothing
    m_parts.view->showTicket(std::make_shared<const tickets::TicketContents>(std::move(*ticket)));
    m_parts.play(QStringLiteral("ok"));
}

void TicketCommands::tdcz(int index) {
    switch (index) {
    case 0:
        m_parts.list->checkAll();
        m_parts.view->showHint();
        break;
    case 1:
        m_parts.list->invertChecks();
        m_parts.view->showHint();
        break;
    case 3:
        m_parts.list->setEntries(tickets::clearUncheckedTickets(m_appDir, m_parts.list->entries()));
        m_parts.play(QStringLiteral("2"));
        m_parts.view->showHint();
        break;
    case 5:
        prizeCheck();
        break;
    default:
        break;
    }
}

void TicketCommands::prizeCheck() {
    if (m_parts.view->showingHint()) {
        message(QStringLiteral("error"), qs(tickets::kCheckWithoutTicketMessage));
        return;
    }
    const QString name = m_parts.list->currentName();
    std::optional<tickets::TicketContents> ticket;
    tickets::PrizeCheck check;
    {
        WaitCursor wait;
        ticket = tickets::loadTicket(m_appDir, us(name));
        if (ticket)
            check = tickets::checkTicket(*ticket, us(name), m_parts.history->grid().history(),
                                         shell::readHostSettings(m_appDir).prizeHost);
    }
    if (!ticket) {
        message(QStringLiteral("error"), ticketMissingMessage(name));
        return;
    }
    if (check.status == tickets::PrizeCheck::Status::NotDrawn) {
        message(QStringLiteral("error"), qs(check.message));
        return;
    }
    const bool bigPrize = check.bigPrize;
    const QString text = qs(check.message);
    const QString url = qs(check.resultsUrl);
    m_parts.view->showChecked(std::make_shared<const tickets::TicketContents>(std::move(*ticket)), std::move(check));
    if (text.isEmpty())
        return; // no prize: the check ends silently
    message(QStringLiteral("haha"), text);
    // The results page has no built-in host: with the setting empty nothing opens.
    if (bigPrize && !url.isEmpty())
        m_parts.platform->openUrl(QUrl(url));
}

// ---------------------------------------------------------------------------------
// Verification

void TicketCommands::yztj() {
    const auto verification = tickets::verifyRows(m_parts.results->formsAndItems(), m_parts.history->grid().history());
    if (!verification) {
        message(QStringLiteral("error"), kNoDrawToVerifyMessage);
        return;
    }
    m_parts.results->setVerificationHits(verification->hits);
    m_parts.play(QStringLiteral("3"));
    m_parts.platform->inform(m_parts.window, qs(verification->message));
}

} // namespace qxc::app
