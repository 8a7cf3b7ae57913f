#pragma once
// Import of draws from a file ("从文件导入开奖数据…" in the menu 开奖数据): the player
// picks a file a results site handed out, the core checks it against the history and
// appends the draws that follow the newest one to the history file (once per year);
// the new rows join the history grid in yellow, the caption counts them, a message
// tells what was appended and what was refused, and status panel 4 warns of a gap.

#include <QObject>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "app/shell/commandcontext.h"

class QTableView;
class QWidget;

namespace qxc::app {

class HistoryModel;

// Besides the context, whose window's caption shows the draw count.
struct ImportWidgets {
    HistoryModel* history = nullptr;
    QTableView* historyView = nullptr;
    // The file the player picks; empty when he cancels.
    std::function<QString()> chooseFile;
    // The periods the imported file names, for the check of the history (panel 4).
    std::function<void(std::vector<std::string>)> setKnownPeriods;
};

class ImportCommand final : public QObject {
    Q_OBJECT
public:
    ImportCommand(CommandContext context, ImportWidgets widgets, QObject* parent = nullptr);

    // The menu entry: asks for the file, then imports it.
    void drsj();
    // Imports one file.
    void importFile(const QString& path);

    // The file dialog of the desktop.
    static QString askForFile(QWidget* parent, const QString& folder = QString());

private:
    CommandContext m_context;
    ImportWidgets m_widgets;
};

} // namespace qxc::app
