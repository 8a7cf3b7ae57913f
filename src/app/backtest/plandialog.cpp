/*
 * Lists the saved plans and carries them between their files and the main window. windowPlan()
 * gathers the window's state for saving and applyPlan() puts a loaded plan back, while the plan
 * file functions read, write and delete under the context's appDir. Every change to the files is
 * followed by fill(), which reads the list again, and by plansChanged() for other windows.
 * Failures go through tell(), which sets the note and shows a message.
 */
#include "app/backtest/plandialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/backtest/windowplan.h"
#include "app/shell/platform.h"
#include "app/shell/qtext.h"
#include "core/backtest/planfile.h"

namespace qxc::app {

namespace {

// The missing items told one a line; a long list is cut after this many.
constexpr std::size_t kMissingShown = 20;

} // namespace

PlanDialog::PlanDialog(CommandContext context, BacktestWidgets widgets, QWidget* parent)
    : QDialog(parent), m_context(std::move(context)), m_widgets(std::move(widgets)) {
    setObjectName(QStringLiteral("PlanDialog"));
    setWindowTitle(QStringLiteral("方案"));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("PlanList"));
    m_note = new QLabel(QStringLiteral("方案保存标记的组合、号码面板及其是否显示、容错。"), this);
    m_note->setWordWrap(true);
    m_note->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_save = new QPushButton(QStringLiteral("保存当前…"), this);
    m_load = new QPushButton(QStringLiteral("读入"), this);
    m_delete = new QPushButton(QStringLiteral("删除"), this);
    auto* close = new QPushButton(QStringLiteral("关闭"), this);

    auto* buttons = new QVBoxLayout;
    // A push button in a QDialog is auto-default unless told otherwise, and Enter would then press
    // one of these, 删除 included.
    for (QPushButton* button : {m_save, m_load, m_delete, close}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(m_list, 1);
    top->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(m_note);
    resize(460, 360);

    connect(m_save, &QPushButton::clicked, this, [this] { saveCurrent(); });
    connect(m_load, &QPushButton::clicked, this, [this] { loadSelected(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { deleteSelected(); });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { loadSelected(); });
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        m_load->setEnabled(row >= 0);
        m_delete->setEnabled(row >= 0);
    });
    // Last, because it uses the list and both buttons.
    fill(QString());
}

QString PlanDialog::selectedName() const {
    const QListWidgetItem* item = m_list->currentItem();
    return item ? item->text() : QString();
}

// Selects the named plan if the list still has it, else the first one, else nothing (row -1).
void PlanDialog::fill(const QString& selected) {
    m_list->clear();
    for (const std::string& name : backtest::listPlans(m_context.appDir))
        m_list->addItem(qs(name));
    const QList<QListWidgetItem*> found = m_list->findItems(selected, Qt::MatchExactly);
    m_list->setCurrentRow(found.isEmpty() ? (m_list->count() > 0 ? 0 : -1) : m_list->row(found.front()));
    // Set here as well as in the currentRowChanged handler, because that signal does not come when
    // the row stays the same, as with an empty list at the start.
    m_load->setEnabled(m_list->currentRow() >= 0);
    m_delete->setEnabled(m_list->currentRow() >= 0);
}

// The name is taken before fill() clears the list, which would lose the selection.
void PlanDialog::refresh() { fill(selectedName()); }

void PlanDialog::tell(const QString& text) {
    m_note->setText(text);
    m_context.platform->inform(this, text);
}

bool PlanDialog::saveCurrent() {
    Platform& platform = *m_context.platform;
    const QString name =
        platform.ask(this, QStringLiteral("方案名称："), QStringLiteral("保存方案"), selectedName()).trimmed();
    // An empty or blank answer ends the command without a message.
    if (name.isEmpty())
        return false;
    const std::string text = us(name);
    // Checked before the name is used for a path or a file.
    if (const std::string problem = backtest::planNameProblem(text); !problem.empty()) {
        tell(qs(problem));
        return false;
    }
    // Taken after the name was asked for, so it holds the window's state at this moment.
    backtest::Plan plan = windowPlan(m_context, m_widgets);
    plan.name = text;
    const std::vector<std::string> names = backtest::listPlans(m_context.appDir);
    if (std::find(names.begin(), names.end(), text) != names.end()) {
        if (!platform.confirm(this,
                              QStringLiteral("方案“%1”已经存在，用当前的标记、号码面板和容错替换它吗？").arg(name)))
            return false;
        // The main window has no pick rule of its own: the plan's stays.
        if (const Result<backtest::Plan> old = backtest::readPlan(m_context.appDir, text); old)
            plan.pick = old.value().pick;
    }
    const QString path = qs(backtest::planPath(m_context.appDir, text));
    if (const Result<void> written = backtest::writePlan(m_context.appDir, plan); !written) {
        tell(qs(written.error()));
        return false;
    }
    // Selects the plan just saved. On the failures above the list and plansChanged() are left
    // alone, since no save was completed.
    fill(name);
    m_note->setText(QStringLiteral("方案“%1”已保存（%2个组合，容错%3）：%4")
                        .arg(name)
                        .arg(plan.items.size())
                        .arg(plan.tolerance)
                        .arg(path));
    emit plansChanged();
    return true;
}

bool PlanDialog::loadSelected() {
    const QString name = selectedName();
    if (name.isEmpty()) {
        tell(QStringLiteral("请先在列表中选择一个方案。"));
        return false;
    }
    const Result<backtest::Plan> plan = backtest::readPlan(m_context.appDir, us(name));
    if (!plan) {
        tell(qs(plan.error())); // nothing of it is put into the window
        return false;
    }
    const backtest::Plan& p = plan.value();
    // The items the result grid has no rows for come back here; the panel and 容错 are set
    // regardless of them.
    const std::vector<std::pair<std::string, std::string>> missing = applyPlan(m_widgets, p);
    QString text = QStringLiteral("已读入方案“%1”：标记了%2个组合，容错%3，号码面板%4。")
                       .arg(name)
                       .arg(p.items.size() - missing.size())
                       .arg(p.tolerance)
                       .arg(p.panelShown ? QStringLiteral("显示") : QStringLiteral("不显示"));
    if (p.pick.active())
        text += QStringLiteral("方案的“每期另选”规则只在历史回测中使用。");
    if (missing.empty()) {
        // A full load only changes the note; missing items also bring up a message, because the
        // ticket would lack their conditions. Both count as loaded and return true.
        m_note->setText(text);
        return true;
    }
    text +=
        QStringLiteral("\n当前统计结果中没有方案的以下%1个组合，未能标记，投单将不含这些条件：").arg(missing.size());
    // With 25 missing, 20 are listed and a line of dots follows; the sentence above still gives
    // the full 25.
    for (std::size_t i = 0; i < missing.size() && i < kMissingShown; ++i)
        text += QStringLiteral("\n") + qs(missing[i].first) + QStringLiteral(" ") + qs(missing[i].second);
    if (missing.size() > kMissingShown)
        text += QStringLiteral("\n……");
    tell(text);
    return true;
}

bool PlanDialog::deleteSelected() {
    const QString name = selectedName();
    if (name.isEmpty())
        return false;
    if (!m_context.platform->confirm(this, QStringLiteral("删除方案“%1”吗？").arg(name)))
        return false;
    if (const Result<void> deleted = backtest::deletePlan(m_context.appDir, us(name)); !deleted) {
        tell(qs(deleted.error()));
        return false;
    }
    // The deleted name is gone, so the selection moves to the first plan left, if there is one.
    fill(QString());
    m_note->setText(QStringLiteral("方案“%1”已删除。").arg(name));
    emit plansChanged();
    return true;
}

} // namespace qxc::app
