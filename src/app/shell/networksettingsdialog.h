#pragma once
// 网络设置: the page where the player names the hosts the program may contact (the
// keys of section s of data\qxc\sz.ini), each box checked as the settings are read,
// with 测试连接, which fetches the results page once and says what it found.
// Nothing is contacted until a host is filled in and 测试连接 or a command asks.

#include <QDialog>
#include <QString>
#include <functional>
#include <vector>

#include "core/draws/drawrecord.h"
#include "core/shell/appdir.h"
#include "core/shell/hostsettings.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace qxc::app {

class NetworkSettingsDialog final : public QDialog {
    Q_OBJECT
public:
    // history: the draws the program holds now, for what 测试连接 reports as new.
    // currentYear: the year of today's date (the results page is read up to it).
    NetworkSettingsDialog(shell::AppDir appDir, std::function<draws::DrawHistory()> history, int currentYear,
                          QWidget* parent = nullptr);

    // The box of a key ("results_host"), for the window to focus and for tests.
    QLineEdit* box(std::string_view key) const;
    QPushButton* testButton() const { return m_test; }
    QPushButton* saveButton() const { return m_save; }
    // What the last 测试连接 found, as shown under the boxes.
    QString testResult() const;

    // Writes every box into sz.ini; false (and a message on the page) when a box is
    // not usable or the file could not be written.
    bool save();
    // Fetches the results page of the host in the box (with the timeout and CA file of
    // the boxes), and shows how many draws of this year it holds, the newest period and
    // how many of them the program lacks.
    void testConnection();

private:
    void recheck();

    shell::AppDir m_appDir;
    std::function<draws::DrawHistory()> m_history;
    int m_currentYear;
    std::vector<QLineEdit*> m_boxes; // in the order of kHostSettingFields
    std::vector<QLabel*> m_problems; // beside each box
    QLabel* m_result = nullptr;
    QPushButton* m_test = nullptr;
    QPushButton* m_save = nullptr;
};

} // namespace qxc::app
