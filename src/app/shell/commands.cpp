/*
 * Builds the menu bar, the toolbar and the context menu of the main window from one set of
 * handlers, and shows the analysis guide in a dialog. buildCommandSurfaces runs the three builders
 * in turn; menu commands go through entry, toolbar buttons through a table of positions, and in
 * both an unset handler gives a disabled action. The same handler often stands behind an action on
 * each surface, so a command is changed in one place but listed in several. Each builder adds its
 * update action to one shared list, through which the caller can switch them together. The
 * connections hold copies of the handlers, so the CommandHandlers object need not outlive the
 * build.
 */
#include "app/shell/commands.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/shell/twips.h"
#include "core/backtest/explanations.h"

namespace qxc::app {

namespace {

// Adds one command to a menu and returns its action, which the builders keep just for the update
// command. The object name identifies the action independently of its caption, so captions can
// change without breaking a lookup by name.
QAction* entry(QMenu* menu, const QString& name, const QString& caption, const std::function<void()>& handler) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    // The handler is captured by copy, because callers pass temporaries such as the result of
    // indexed, which are gone when the user clicks. The menu as context object ends the connection
    // when the menu is destroyed.
    if (handler)
        QObject::connect(action, &QAction::triggered, menu, [handler] { handler(); });
    else
        action->setEnabled(false); // a command the window was built without
    return action;
}

// The command of an indexed member (sel(i), tdcz(i), …); none when handler is unset.
std::function<void()> indexed(const std::function<void(int)>& handler, int index) {
    // An unset handler must stay unset. Wrapped in a lambda it would count as set, entry would
    // enable the action, and a click would throw std::bad_function_call.
    if (!handler)
        return {};
    // Binds the number to the call: indexed(handlers.sel, 3) gives a function without arguments
    // that calls sel(3). Both parts are copied and so outlive this call.
    return [handler, index] { handler(index); };
}

// A button of Toolbar1 and the command it calls (disabled when that is unset).
struct ToolButton {
    // Decides the place on the bar; a position without a button becomes a separator.
    int position; // 1..21 along the bar
    const char16_t* caption;
    // May be null, for a button without a text of its own here.
    const char16_t* tooltip;
    // Name of the icon in the toolbar resources, without folder and extension; two buttons may
    // share one, as both select-all buttons do.
    const char* picture;
    std::function<void()> handler;
};

} // namespace

// Runs modally and returns once the dialog is closed. The dialog lives on the stack and owns the
// text, the buttons and the layout, so they go with it.
void showAnalysisGuide(QWidget* parent) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("AnalysisGuide"));
    dialog.setWindowTitle(QStringLiteral("说明"));
    auto* text = new QTextBrowser(&dialog);
    // Set as plain text, so characters such as < in the guide are shown as they are and not read
    // as markup.
    text->setPlainText(QString::fromStdString(backtest::analysisGuide()));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    // The Close button has the reject role, so a click on it arrives as rejected and not as
    // accepted.
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(text);
    layout->addWidget(buttons);
    dialog.resize(720, 560);
    dialog.exec();
}

namespace {

// The menu bar: 开奖数据, 执行统计, 组合操作, 投单操作, 关于软件.
void buildMenuBar(QMainWindow* window, const CommandHandlers& handlers, std::vector<QAction*>& updateActions) {
    QMenuBar* bar = window->menuBar();

    QMenu* file = bar->addMenu(QStringLiteral("开奖数据"));
    file->setObjectName(QStringLiteral("file"));
    // The first of the three update actions; the toolbar and the context menu add theirs to the
    // same list.
    updateActions.push_back(entry(file, QStringLiteral("gx"), QStringLiteral("数据更新"), handlers.update));
    entry(file, QStringLiteral("drsj"), QStringLiteral("从文件导入开奖数据…"), handlers.importDraws);
    file->addSeparator();
    entry(file, QStringLiteral("omission"), QStringLiteral("定位遗漏表…"), handlers.omissionTable);
    entry(file, QStringLiteral("fairness"), QStringLiteral("随机性检验…"), handlers.fairnessTests);
    file->addSeparator();
    entry(file, QStringLiteral("quit"), QStringLiteral("退出"), handlers.quit);

    QMenu* caozuo = bar->addMenu(QStringLiteral("执行统计"));
    caozuo->setObjectName(QStringLiteral("caozuo"));
    entry(caozuo, QStringLiteral("Canshu"), QStringLiteral("参数设置"), handlers.showSettings);
    caozuo->addSeparator();
    entry(caozuo, QStringLiteral("tjzh"), QStringLiteral("执行统计"), handlers.runStatistics);
    caozuo->addSeparator();
    entry(caozuo, QStringLiteral("yztj"), QStringLiteral("验证组合"), handlers.verify);
    entry(caozuo, QStringLiteral("calibrate"), QStringLiteral("欲出概率检验…"), handlers.calibrate);

    QMenu* selxz = bar->addMenu(QStringLiteral("组合操作"));
    selxz->setObjectName(QStringLiteral("selxz"));
    // The numbers are part of the handler's contract: 0 selects all, 1 inverts and 3 clears what
    // is not selected. The toolbar and the context menu pass the same ones, so a change of meaning
    // touches all three builders.
    entry(selxz, QStringLiteral("sel0"), QStringLiteral("全选"), indexed(handlers.sel, 0));
    entry(selxz, QStringLiteral("sel1"), QStringLiteral("反选"), indexed(handlers.sel, 1));
    selxz->addSeparator();
    entry(selxz, QStringLiteral("sel3"), QStringLiteral("清除未选"), indexed(handlers.sel, 3));
    selxz->addSeparator();
    // Here 0 asks for the full ticket and 1 for the random one, as on the other two surfaces.
    entry(selxz, QStringLiteral("sctzd0"), QStringLiteral("根据选定条件制作完全投单"), indexed(handlers.sctzd, 0));
    entry(selxz, QStringLiteral("sctzd1"), QStringLiteral("根据选定条件制作随机投单"), indexed(handlers.sctzd, 1));

    QMenu* td = bar->addMenu(QStringLiteral("投单操作"));
    td->setObjectName(QStringLiteral("td"));
    entry(td, QStringLiteral("tdcz0"), QStringLiteral("全选"), indexed(handlers.tdcz, 0));
    entry(td, QStringLiteral("tdcz1"), QStringLiteral("反选"), indexed(handlers.tdcz, 1));
    td->addSeparator();
    entry(td, QStringLiteral("tdcz3"), QStringLiteral("清除未选"), indexed(handlers.tdcz, 3));
    td->addSeparator();
    // tdcz takes the numbers of sel for selecting, inverting and clearing, and 5 for the prize
    // check.
    entry(td, QStringLiteral("tdcz5"), QStringLiteral("投单兑奖"), indexed(handlers.tdcz, 5));
    td->addSeparator();
    entry(td, QStringLiteral("backtest"), QStringLiteral("历史回测…"), handlers.backtest);
    entry(td, QStringLiteral("plans"), QStringLiteral("方案…"), handlers.plans);
    entry(td, QStringLiteral("compound"), QStringLiteral("复式计算…"), handlers.compound);

    QMenu* hy = bar->addMenu(QStringLiteral("关于软件"));
    hy->setObjectName(QStringLiteral("hy"));
    // Needs nothing from handlers, so this command is enabled in any window. The captured window
    // is valid at the click, because the menu bar belongs to it.
    entry(hy, QStringLiteral("sm"), QStringLiteral("说明"), [window] { showAnalysisGuide(window); });
    entry(hy, QStringLiteral("wz"), QStringLiteral("访问网站"), handlers.visitSite);
    hy->addSeparator();
    entry(hy, QStringLiteral("sjrj"), QStringLiteral("在线升级"), handlers.upgrade);
}

void buildToolbar(QMainWindow* window, const CommandHandlers& handlers, std::vector<QAction*>& updateActions) {
    // Toolbar1: 21 positions; 1, 3, 7, 11, 14, 19 and 21 are separators.
    QToolBar* toolbar = window->addToolBar(QStringLiteral("Toolbar1"));
    toolbar->setObjectName(QStringLiteral("Toolbar1"));
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolbar->setIconSize(QSize(24, 24));
    toolbar->setFixedHeight(twips::toPixels(885));
    // Entries must stand in ascending order of position, because the loop below compares each
    // position with the next unused entry alone. Positions left out here become the separators.
    const ToolButton buttons[] = {
        {2, u"更新", u"更新开奖数据", "update", handlers.update},
        {4, u"参数", nullptr, "settings", handlers.showSettings},
        {5, u"统计", u"执行统计", "statistics", handlers.runStatistics},
        {6, u"验证", u"开奖后验证组合准确性", "verify", handlers.verify},
        {8, u"全选", u"选中全部项目", "selectall", indexed(handlers.sel, 0)},
        {9, u"反选", u"项目全部反向选择", "invert", indexed(handlers.sel, 1)},
        {10, u"清除", u"清除所有未选的项目", "clear", indexed(handlers.sel, 3)},
        {12, u"完全", u"根据选定条件制作完全投单", "fullticket", indexed(handlers.sctzd, 0)},
        {13, u"随机", u"根据选定条件制作随机投单", "randomticket", indexed(handlers.sctzd, 1)},
        {15, u"全选", u"选中全部投注单", "selectall", indexed(handlers.tdcz, 0)},
        {16, u"反选", u"投注单全部反向选择", "invert", indexed(handlers.tdcz, 1)},
        {17, u"清除", u"清除所有未选的投注单", "clear", indexed(handlers.tdcz, 3)},
        {18, u"兑奖", u"对所有投注单是否中奖进行验证", "prize", indexed(handlers.tdcz, 5)},
        {20, u"退出", u"退出本程序", "quit", handlers.quit},
    };
    // Index of the first button not yet placed; it moves on when a button is added, not at a
    // separator.
    std::size_t next = 0;
    for (int position = 1; position <= 21; ++position) {
        // Position 1 finds the first entry waiting for 2 and becomes a separator; position 2
        // matches and uses that entry up; position 3 finds the next one waiting for 4. At 21 all
        // entries are used, and the size test, made first, prevents a read past the end. An entry
        // out of order would never match and would hold back those after it.
        if (next >= std::size(buttons) || buttons[next].position != position) {
            toolbar->addSeparator();
            continue;
        }
        const ToolButton& button = buttons[next++];
        QAction* action =
            toolbar->addAction(QIcon(QStringLiteral(":/qxc/toolbar/%1.png").arg(QLatin1String(button.picture))),
                               QString::fromUtf16(button.caption));
        action->setObjectName(QStringLiteral("Toolbar1_%1").arg(position));
        // With an empty tooltip QAction falls back on its caption, so the settings button still
        // shows one.
        action->setToolTip(button.tooltip ? QString::fromUtf16(button.tooltip) : QString());
        // buttons is a local array, so the connection keeps its own copy of the handler.
        if (button.handler)
            QObject::connect(action, &QAction::triggered, toolbar, [handler = button.handler] { handler(); });
        else
            action->setEnabled(false);
        if (position == 2) // 更新, enabled and disabled with 数据更新
            updateActions.push_back(action);
    }
}

// The menu is a child of the window, which deletes it; the returned pointer is for popping it up
// and gives no ownership.
QMenu* buildContextMenu(QMainWindow* window, const CommandHandlers& handlers, std::vector<QAction*>& updateActions) {
    // rightcd: never in the menu bar; pops up over the result grid, the ticket list,
    // the ticket view and the tray icon.
    auto* menu = new QMenu(QStringLiteral("右击菜单"), window);
    menu->setObjectName(QStringLiteral("rightcd"));
    updateActions.push_back(
        entry(menu, QStringLiteral("rightcdxm_update"), QStringLiteral("更新数据"), handlers.update));
    menu->addSeparator();
    entry(menu, QStringLiteral("rightcdxm_settings"), QStringLiteral("参数设置"), handlers.showSettings);
    entry(menu, QStringLiteral("rightcdxm_run"), QStringLiteral("执行统计"), handlers.runStatistics);
    entry(menu, QStringLiteral("rightcdxm_verify"), QStringLiteral("验证组合"), handlers.verify);
    menu->addSeparator();
    QMenu* zhxz = menu->addMenu(QStringLiteral("组合选择"));
    // These entries call the same handlers as the menu bar's but carry other object names, zhxz0
    // beside sel0, so a search of the window by name finds one action.
    entry(zhxz, QStringLiteral("zhxz0"), QStringLiteral("全部选择"), indexed(handlers.sel, 0));
    entry(zhxz, QStringLiteral("zhxz1"), QStringLiteral("全部反选"), indexed(handlers.sel, 1));
    zhxz->addSeparator();
    entry(zhxz, QStringLiteral("zhxz3"), QStringLiteral("清除未选"), indexed(handlers.sel, 3));
    QMenu* sctd = menu->addMenu(QStringLiteral("生成投单"));
    entry(sctd, QStringLiteral("sctd0"), QStringLiteral("生成完全投单"), indexed(handlers.sctzd, 0));
    entry(sctd, QStringLiteral("sctd1"), QStringLiteral("生成随机投单"), indexed(handlers.sctzd, 1));
    menu->addSeparator();
    QMenu* tdxz = menu->addMenu(QStringLiteral("选择投单"));
    entry(tdxz, QStringLiteral("tdxz0"), QStringLiteral("全部选中"), indexed(handlers.tdcz, 0));
    entry(tdxz, QStringLiteral("tdxz1"), QStringLiteral("全部反选"), indexed(handlers.tdcz, 1));
    tdxz->addSeparator();
    entry(tdxz, QStringLiteral("tdxz3"), QStringLiteral("清除未选"), indexed(handlers.tdcz, 3));
    entry(menu, QStringLiteral("rightcdxm_prize"), QStringLiteral("投单兑奖"), indexed(handlers.tdcz, 5));
    // Copying the numbers is offered in this menu alone, not in the menu bar or the toolbar.
    entry(menu, QStringLiteral("rightcdxm_copy"), QStringLiteral("复制号码"), handlers.copyNumbers);
    menu->addSeparator();
    entry(menu, QStringLiteral("rightcdxm_site"), QStringLiteral("访问网站"), handlers.visitSite);
    entry(menu, QStringLiteral("rightcdxm_upgrade"), QStringLiteral("在线升级"), handlers.upgrade);
    menu->addSeparator();
    entry(menu, QStringLiteral("rightcdxm_quit"), QStringLiteral("退出软件"), handlers.quit);
    return menu;
}

} // namespace

// updateActions ends up with three actions, in the order of these calls: menu bar, toolbar,
// context menu. Code that enables or disables updating has to go through the whole list, or the
// surfaces would disagree.
CommandSurfaces buildCommandSurfaces(QMainWindow* window, const CommandHandlers& handlers) {
    CommandSurfaces surfaces;
    buildMenuBar(window, handlers, surfaces.updateActions);
    buildToolbar(window, handlers, surfaces.updateActions);
    surfaces.contextMenu = buildContextMenu(window, handlers, surfaces.updateActions);
    return surfaces;
}

} // namespace qxc::app
