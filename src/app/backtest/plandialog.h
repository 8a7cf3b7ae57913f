#pragma once
// 投单操作 → "方案…": the saved plans of data/qxc and what the main window does with
// them. 保存当前… saves the window's marks, number panel and 容错 under a name (asking
// before it replaces a plan, whose pick rule it then keeps); 读入 puts a plan into the
// window, marking its items where the result grid has their rows and telling the ones
// it has not, so that 投单操作's ticket is then the plan's; 删除 removes a plan after a
// question. A damaged plan file is told with its name and line and changes nothing.

#include <QDialog>

#include "app/backtest/backtestwidgets.h"
#include "app/shell/commandcontext.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace qxc::app {

class PlanDialog final : public QDialog {
    Q_OBJECT
public:
    // Its messages and questions go through context.platform, which must be set.
    PlanDialog(CommandContext context, BacktestWidgets widgets, QWidget* parent = nullptr);

    void refresh(); // the list read again, the selected plan kept when it is still there

    // The buttons' commands; each returns whether it did its work.
    bool saveCurrent();    // 保存当前…
    bool loadSelected();   // 读入
    bool deleteSelected(); // 删除

    QListWidget* planList() const { return m_list; }
    QLabel* note() const { return m_note; } // what the last command did
    QPushButton* saveButton() const { return m_save; }
    QPushButton* loadButton() const { return m_load; }
    QPushButton* deleteButton() const { return m_delete; }

signals:
    void plansChanged(); // a plan was saved or deleted

private:
    QString selectedName() const;
    void fill(const QString& selected);
    void tell(const QString& text); // the note, and a message

    CommandContext m_context;
    BacktestWidgets m_widgets;
    QListWidget* m_list;
    QLabel* m_note;
    QPushButton* m_save;
    QPushButton* m_load;
    QPushButton* m_delete;
};

} // namespace qxc::app
