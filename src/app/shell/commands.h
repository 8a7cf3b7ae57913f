#pragma once
// The three command surfaces of the main window: the menu bar, the toolbar Toolbar1
// and the context menu rightcd, with their captions and tooltips. Each entry calls
// its command; an entry whose handler is unset is shown disabled.

#include <functional>
#include <vector>

class QAction;
class QMainWindow;
class QWidget;
class QMenu;

namespace qxc::app {

struct CommandHandlers {
    std::function<void()> update;        // gx 数据更新 (toolbar 更新, context menu 更新数据)
    std::function<void()> importDraws;   // drsj 从文件导入开奖数据…
    std::function<void()> showSettings;  // 参数设置
    std::function<void()> runStatistics; // 执行统计
    std::function<void()> quit;          // 退出: closes the main window
    std::function<void()> verify;        // yztj 验证组合
    std::function<void(int)> sel;        // sel(0 | 1 | 3): 全选, 反选, 清除未选 of the result grid
    std::function<void(int)> sctzd;      // sctzd(0 | 1): full or random ticket
    std::function<void(int)> tdcz; // tdcz(0 | 1 | 3 | 5): the ticket list's 全选, 反选, 清除未选; 投单兑奖
    std::function<void()> copyNumbers;   // 复制号码: the numbers selected in the ticket view
    std::function<void()> visitSite;     // wz 访问网站
    std::function<void()> upgrade;       // sjrj 在线升级
    std::function<void()> backtest;      // 投单操作 → 历史回测…
    std::function<void()> plans;         // 投单操作 → 方案…
    std::function<void()> compound;      // 投单操作 → 复式计算…
    std::function<void()> calibrate;     // 执行统计 → 欲出概率检验…
    std::function<void()> omissionTable; // 开奖数据 → 定位遗漏表…
    std::function<void()> fairnessTests; // 开奖数据 → 随机性检验…
};

// What the window keeps of its command surfaces, all owned by the window.
struct CommandSurfaces {
    QMenu* contextMenu = nullptr;        // rightcd
    std::vector<QAction*> updateActions; // gx, Toolbar1_2, rightcdxm_update: enabled together
};

// Builds the menu bar and the toolbar into window, and the context menu. Actions are
// named after the design's menu members.
CommandSurfaces buildCommandSurfaces(QMainWindow* window, const CommandHandlers& handlers);

// 关于软件 → 说明: what every column and command of the analysis shows, in plain words.
void showAnalysisGuide(QWidget* parent);

} // namespace qxc::app
