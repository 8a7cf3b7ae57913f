// The main window's status bar (four panels: start-up or work, the statistics'
// cut-off, what the grid shows, the history's notice) and its tray icon.

#include <QLabel>
#include <QScreen>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTimer>

#include "app/draws/historymodel.h"
#include "app/shell/cpqxc.h"
#include "app/shell/platform.h"
#include "app/shell/qtext.h"
#include "app/shell/twips.h"
#include "core/draws/historygrid.h"
#include "core/draws/stalehistory.h"
#include "core/stats/cutoffnotice.h"
#include "core/views/windowlayout.h"

namespace qxc::app {

namespace {

constexpr std::array<int, 3> kStatusPanelWidths = {5480, 4900, 5440};
const QString kRiskText = QStringLiteral("彩市有风险，请谨慎加入！！！");

} // namespace

void CPqxc::buildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    // The panels are placed by shareStatusBar in a row of their own, which takes the bar.
    m_statusRow = new QWidget(bar);
    m_statusRow->setObjectName(QStringLiteral("StatusPanels"));
    bar->addWidget(m_statusRow, 1);
    for (std::size_t panel = 0; panel < m_status.size(); ++panel) {
        auto* label = new QLabel(m_statusRow);
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(panel + 1));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // Each panel as wide as its text or its design width, panel 4 taking the rest;
        // in a narrow window they share the width (statusPanelWidths), and a text longer
        // than its panel is cut there (its tooltip holds it whole), never drawn over the next.
        m_status[panel] = label;
    }
    m_statusRow->installEventFilter(this); // shares its width anew on every resize
    m_status[3]->setText(kRiskText);
    m_status[3]->setToolTip(kRiskText);
    bar->setFixedHeight(twips::toPixels(465));
}

void CPqxc::buildTray() {
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return; // without a tray the window simply minimises
    m_tray = new QSystemTrayIcon(windowIcon(), this);
    m_tray->setToolTip(windowTitle().section(QLatin1Char('-'), 0, 0).left(63));
    m_tray->setContextMenu(m_contextMenu);
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            trayClicked();
    });
    m_tray->show();
}

void CPqxc::trayClicked() {
    if (isVisible() && !isMinimized()) {
        // Straight to the tray: a window minimised first and hidden then comes back
        // from the window manager still minimised at the next click.
        hide();
        return;
    }
    const bool maximised = m_previousState & Qt::WindowMaximized;
    setWindowState(windowState() & ~Qt::WindowMinimized);
    if (maximised)
        showMaximized();
    else
        showNormal();
    raise();
    activateWindow();
}

void CPqxc::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    const Qt::WindowStates state = windowState();
    if (state & Qt::WindowMinimized) {
        if (m_tray)
            QTimer::singleShot(0, this, [this] {
                if (isMinimized())
                    hide(); // reachable through the tray icon
            });
        播放音效(QStringLiteral("1"));
        return;
    }
    if ((m_previousState & Qt::WindowMaximized) && !(state & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        QTimer::singleShot(0, this, [this] {
            if (const QScreen* screen = this->screen()) {
                const QRect available = screen->availableGeometry();
                const QSize size(available.width() * 2 / 3, available.height() * 2 / 3);
                setGeometry(QRect(available.topLeft() + QPoint((available.width() - size.width()) / 2,
                                                               (available.height() - size.height()) / 2),
                                  size));
            }
        });
    }
    m_previousState = state & Qt::WindowMaximized;
}

QString CPqxc::statusText(int panel) const {
    return panel >= 1 && panel <= 4 ? m_status[std::size_t(panel - 1)]->text() : QString();
}

void CPqxc::setStatus(int panel, const QString& text) {
    if (panel == 2) {
        m_cutoffText = text;
        showCutoff();
        return;
    }
    m_status[std::size_t(panel - 1)]->setText(text);
    m_status[std::size_t(panel - 1)]->setToolTip(text);
    shareStatusBar();
}

void CPqxc::showCutoff() {
    const draws::DrawHistory& history = m_historyModel->grid().history();
    const std::string outdated =
        history.empty() ? std::string() : stats::outdatedCutoffText(us(m_cutoffText), history.back().period);
    const QString shown = outdated.empty() ? m_cutoffText : qs(outdated);
    m_status[1]->setText(shown);
    m_status[1]->setToolTip(shown);
    shareStatusBar();
}

void CPqxc::shareStatusBar() {
    std::vector<int> needs, designs;
    for (QLabel* label : m_status) {
        // The text, the sunken frame and the label's margins.
        needs.push_back(label->fontMetrics().horizontalAdvance(label->text()) + 2 * label->frameWidth() + 8);
    }
    for (const int twipsWidth : kStatusPanelWidths)
        designs.push_back(twips::toPixels(twipsWidth));
    constexpr int kGap = 3; // between two panels
    const int room = m_statusRow->width() - kGap * int(m_status.size() - 1);
    const std::vector<int> widths = views::statusPanelWidths(needs, designs, room);
    int left = 0;
    for (std::size_t panel = 0; panel < m_status.size(); ++panel) {
        m_status[panel]->setGeometry(left, 0, std::max(1, widths[panel]), m_statusRow->height());
        left += widths[panel] + kGap;
    }
}

void CPqxc::refreshHistoryNotice() {
    if (!m_status[3])
        return;   // the widgets are still being built
    showCutoff(); // the statistics may now be older than the history
    const QString notice =
        qs(draws::historyNoticeText(m_historyModel->grid().history(), m_knownPeriods, m_platform.now()));
    setStatus(4, notice.isEmpty() ? kRiskText : notice);
}

} // namespace qxc::app
