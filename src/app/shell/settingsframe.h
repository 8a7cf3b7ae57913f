#pragma once
// The settings frame Frame1 "参数设置": the number-panel and tooltip switches, the
// sound switch, the omission window Text3, the random ticket size Text1, the
// tolerance (容错) of ticket generation beside it and the regrouping button. The window connects to its controls; the
// frame owns no settings.

#include "app/shell/floatingframe.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace qxc::app {

class SettingsFrame final : public FloatingFrame {
    Q_OBJECT
public:
    explicit SettingsFrame(QWidget* parent = nullptr);

    QCheckBox* showPanelBox() const { return m_check1; }      // Check1 "显示定位选择号球盘"
    QCheckBox* noTooltipsBox() const { return m_check3; }     // Check3 "关闭功能提示"
    QCheckBox* noSoundsBox() const { return m_check4; }       // Check4 "关闭声音提示"
    QLineEdit* windowBox() const { return m_text3; }          // Text3, the omission window N
    QLineEdit* ticketSizeBox() const { return m_text1; }      // Text1, bets of a random ticket
    QLineEdit* toleranceBox() const { return m_tolerance; }   // 容错: marked items a number may fail
    QPushButton* regroupButton() const { return m_command1; } // Command1 "随机分组"
    QPushButton* networkButton() const { return m_network; }  // "网络设置"

    // Clear of the result grid's 组合项目 column in a maximised window of 1366 pixels on.
    static constexpr int kDesignLeft = 900, kDesignTop = 1710; // twips

private:
    QCheckBox* m_check1;
    QCheckBox* m_check3;
    QCheckBox* m_check4;
    QLineEdit* m_text3;
    QLineEdit* m_text1;
    QLineEdit* m_tolerance;
    QPushButton* m_command1;
    QPushButton* m_network;
};

} // namespace qxc::app
