#pragma once
// The web update of the draw history ("数据更新", toolbar "更新", context menu
// "更新数据"): downloads the results-history page of the results site into temp.txt,
// lets the core find the draws that follow the newest one, and appends them to the
// history file (once per year that gained draws) and to the history grid, whose new
// rows are yellow. The window keeps painting during the download, which shows its
// progress in the status bar; the command cannot be started again meanwhile. A
// download that fails says why, and only a page that was read and held nothing new
// is told as "no new data".

#include <QObject>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "app/shell/commandcontext.h"

class QTableView;

namespace qxc::net {
class PellsDL;
}

namespace qxc::app {

class HistoryModel;

// Besides the context, whose window's caption shows the draw count.
struct DataUpdateWidgets {
    HistoryModel* history = nullptr; // CPhistory's model: the draws, and the new rows
    QTableView* historyView = nullptr;
    std::function<void(int)> setHistoryWidthTwips; // widens the grid after new draws
    // Shows a text in the status bar during the download; an empty text puts back what
    // the panel showed before.
    std::function<void(const QString&)> showProgress;
    // Enables or disables every way of starting the update (menu, toolbar, context menu).
    std::function<void(bool)> setCommandEnabled;
    // Opens the network settings page, after the message that the results host is not set.
    std::function<void()> showNetworkSettings;
    // The periods a page that was read names, for the check of the history (panel 4).
    std::function<void(std::vector<std::string>)> setKnownPeriods;
};

class DataUpdateCommand final : public QObject {
    Q_OBJECT
public:
    DataUpdateCommand(CommandContext context, DataUpdateWidgets widgets, QObject* parent = nullptr);

    // The command. With the results host unset it tells the user which setting to
    // fill and contacts nothing. A second start while one runs does nothing.
    void gx();
    // True while the command runs (the window's events keep running meanwhile).
    bool busy() const { return m_busy; }
    // Aborts a running download; the command then ends as if the page were empty.
    void killDownload();

private:
    CommandContext m_context;
    DataUpdateWidgets m_widgets;
    net::PellsDL* m_mydl = nullptr; // the running download, owned by 下载网络文件
    bool m_busy = false;
};

} // namespace qxc::app
