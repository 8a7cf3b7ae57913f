#pragma once
// The main window CPqxc: it builds its widgets (cpqxc.cpp) and wires them to the
// commands (commandwiring.cpp), runs the start-up (startup.cpp) and exit
// (exitsequence.cpp) sequences, the settings through shell::Settings, keeps the status
// bar and the tray icon (trayandstatus.cpp), and holds the small commands of its own
// (settings frame, random regrouping, 访问网站 and 网络设置 in networkcommands.cpp). The
// layout is mainlayout's, the statistics run is StatisticsCommand's. Everything it
// computes comes from the core; what it shows the user goes through the Platform.

#include <QMainWindow>
#include <QPoint>
#include <QPointer>
#include <array>
#include <optional>
#include <string_view>

#include "app/shell/mainlayout.h"
#include "core/draws/drawrecord.h"
#include "core/shell/appdir.h"
#include "core/shell/elapsed.h"
#include "core/shell/settings.h"

class QAction;
class QFont;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QProgressBar;
class QSystemTrayIcon;
class QTableView;

namespace qxc::views {
struct StateLoad;
}

namespace qxc::app {

struct CommandContext;
struct CommandHandlers;
class DataUpdateCommand;
class FloatingFrame;
class HistoryGridInteractions;
class FormViewCommand;
class HistoryModel;
class NetworkSettingsDialog;
class ImportCommand;
class NumberPanel;
class Platform;
class ResultGridView;
class ResultModel;
class SettingsFrame;
class StatisticsCommand;
class TicketCommands;
class TicketList;
class TicketPages;
class TicketView;
class TrendChartFrame;
class UpgradeCommand;

// Said at start after the reason settings that cannot be read were not read.
inline constexpr std::string_view kUnreadableSettingsAdvice = "本次以默认设置启动，退出时不会改写这个文件。";

class CPqxc final : public QMainWindow {
    Q_OBJECT
public:
    CPqxc(shell::AppDir appDir, Platform& platform, QWidget* parent = nullptr);
    ~CPqxc() override;

    // The start-up sequence, each step skipped when it fails. False when no user name
    // was given: the program then ends without the exit sequence, having written nothing.
    bool load();
    // Shows the window as load() restored it (maximised unless w says otherwise).
    void showRestored();

    // Commands.
    void showSettingsFrame();
    void runStatisticsCommand();        // tjzh "执行统计"
    void regroupCommand();              // Command1 "随机分组"
    void 随机分组();                    // new groupings; status panel 2 asks for a new run
    void trayClicked();                 // left click on the tray icon: hide or bring back
    void 播放音效(const QString& name); // nothing while "关闭声音提示" is checked
    void visitSiteCommand();            // wz "访问网站": site_url in the default browser
    // 网络设置: the hosts' page, opened beside the window (it does not block it).
    // key: the field that gets the focus (none when empty).
    void showNetworkSettings(std::string_view key = {});
    // advice with the offer to open 网络设置 at the field of key (CommandContext::offerNetworkSettings).
    void offerNetworkSettings(const std::string& advice, std::string_view key);

    // The window's widgets, for the application's other windows and the tests.
    QString statusText(int panel) const; // panels 1..4
    HistoryModel* historyModel() const { return m_historyModel; }
    ResultModel* resultModel() const { return m_resultModel; }
    QTableView* historyView() const { return m_historyView; }
    ResultGridView* resultView() const { return m_resultView; }
    QListWidget* formList() const { return m_formList; }
    QLineEdit* formSearch() const { return m_formSearch; } // keeps the forms holding its text
    QListWidget* ticketList() const;                       // Listtzd, a TicketList
    TicketView* ticketView() const { return m_ticketView; }
    TicketPages* ticketPages() const { return m_ticketPages; }
    TicketCommands* ticketCommands() const { return m_tickets; }
    SettingsFrame* settingsFrame() const { return m_settingsFrame; }
    NumberPanel* numberPanel() const { return m_numberPanel; }
    TrendChartFrame* chartFrame() const { return m_chartFrame; }
    FormViewCommand* formViewCommand() const { return m_formView; }
    DataUpdateCommand* dataUpdateCommand() const { return m_update; }
    ImportCommand* importCommand() const { return m_import; }
    UpgradeCommand* upgradeCommand() const { return m_upgrade; }
    QMenu* contextMenu() const { return m_contextMenu; }
    QProgressBar* progressBar() const { return m_progress; }
    const QString& userName() const { return m_userName; }
    // Width of the history grid in twips: narrow (three columns) or wide (all).
    void setHistoryWidthTwips(int width);
    int historyWidthTwips() const { return m_historyWidthTwips; }

signals:
    // The exit sequence has run; the program ends.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::string path(std::string_view relative) const { return m_appDir.path(relative); }
    void buildWidgets();
    void buildHistoryGrid(const QFont& gridFont, int rowHeight);
    void buildFormList();
    void buildResultGrid(const QFont& gridFont, int rowHeight);
    void buildTicketColumn();
    void buildFloatingFrames();
    void buildStatusBar();
    CommandContext commandContext();
    void buildCommands();
    void buildDrawCommands(const CommandContext& context, CommandHandlers& handlers);
    void buildTicketCommands(const CommandContext& context, CommandHandlers& handlers);
    void buildAnalysisWindows(const CommandContext& context, CommandHandlers& handlers);
    void buildGridCommands(const CommandContext& context);
    void buildTray();
    void restoreSettings(const shell::Settings& settings);
    void restoreWindowPlace(const std::optional<shell::WindowPlace>& place);
    void fillFormList(int selected); // xm: an index beyond the list selects nothing
    void 读入数据();                 // the history and the saved analysis state
    void restoreGrid(views::StateLoad& load);
    void saveOnExit();
    MainWidgets mainWidgets() const;
    shell::Settings currentSettings() const; // what exit writes, taken from the widgets
    void setStatus(int panel, const QString& text);
    // Status panel 4 for the history as it stands: a gap, stale data, or its usual text.
    void refreshHistoryNotice();
    void setTooltipsOff(bool off);
    // Shows in the form list only the forms the search box keeps (★全部形态 always).
    void filterFormList();
    // Puts the number panel at its shipped place while the player has not moved it.
    void placeUnmovedPanel();
    QPoint shippedPanelPoint() const; // in the form area, pixels
    // Gives the status panels their widths for their texts and the bar's width.
    void shareStatusBar();
    // Panel 2 as the run's status stands: the cut-off, and when the history has newer
    // draws than the statistics, that a new run is wanted.
    void showCutoff();
    void windowBoxKeyReleased();
    void popUpContextMenu(const QPoint& globalPos);

    shell::AppDir m_appDir;
    Platform& m_platform;
    QString m_userName;
    shell::LocalTime m_loadStart;
    Qt::WindowStates m_previousState = Qt::WindowNoState; // last non-minimised state
    bool m_restoreMaximised = true;
    bool m_exited = false;
    bool m_panelUnmoved = true; // the number panel stands at its shipped place
    QString m_cutoffText;       // status panel 2 as its producers set it
    QString m_importFolder;     // where the import dialog chose its last file
    int m_historyWidthTwips;
    // The periods the last update's page or import's file named: a later one the history
    // lacks a predecessor of is a gap to tell.
    std::vector<std::string> m_knownPeriods;

    QWidget* m_area = nullptr;           // the form area below the toolbar
    QTableView* m_historyView = nullptr; // CPhistory
    HistoryModel* m_historyModel = nullptr;
    QListWidget* m_formList = nullptr; // Listxm
    QLineEdit* m_formSearch = nullptr;
    ResultGridView* m_resultView = nullptr; // CPtjsj: 选 and 组合形态 stay in place
    ResultModel* m_resultModel = nullptr;
    QProgressBar* m_progress = nullptr;                // jdt
    TicketList* m_ticketList = nullptr;                // Listtzd
    TicketView* m_ticketView = nullptr;                // tzh
    TicketPages* m_ticketPages = nullptr;              // tzh and the 复式 page
    TicketCommands* m_tickets = nullptr;               // sel, sctzd, tdcz, yztj
    SettingsFrame* m_settingsFrame = nullptr;          // Frame1
    NumberPanel* m_numberPanel = nullptr;              // Frame3
    TrendChartFrame* m_chartFrame = nullptr;           // frameZST
    StatisticsCommand* m_statistics = nullptr;         // tjzh 执行统计
    FormViewCommand* m_formView = nullptr;             // release over Listxm
    DataUpdateCommand* m_update = nullptr;             // gx 数据更新
    ImportCommand* m_import = nullptr;                 // drsj 从文件导入开奖数据
    UpgradeCommand* m_upgrade = nullptr;               // sjrj 在线升级
    HistoryGridInteractions* m_historyMouse = nullptr; // CPhistory: widening, hand entry
    QWidget* m_chartSurface = nullptr;                 // Frame4
    std::array<QLabel*, 4> m_status{};                 // StatusBar1 panels
    std::vector<QAction*> m_updateActions;             // gx, Toolbar1_2, rightcdxm_update
    QWidget* m_statusRow = nullptr;                    // holds them
    QMenu* m_contextMenu = nullptr;                    // rightcd
    QSystemTrayIcon* m_tray = nullptr;
    QPointer<NetworkSettingsDialog> m_networkPage; // 网络设置 while it is open
};

} // namespace qxc::app
