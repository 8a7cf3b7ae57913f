#include "app/shell/settingsframe.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/shell/fonts.h"
#include "app/shell/twips.h"

namespace qxc::app {

namespace {

// The labels around the boxes leave room for them with runs of blanks, each half a
// Chinese character wide in the design's font. Families differ in their blank, so
// the runs are shown with en spaces (always half an em); the caption stays the
// label's accessible name.
void showBlanksHalfWide(QLabel* label) {
    QString shown = label->text();
    shown.replace(QLatin1Char(' '), QChar(0x2002));
    label->setAccessibleName(label->text());
    label->setText(shown);
}

QLineEdit* numberBox(QWidget* parent, const QString& name, const QString& text, bool bold) {
    auto* box = new QLineEdit(text, parent);
    box->setObjectName(name);
    box->setFrame(false);
    box->setAlignment(Qt::AlignCenter);
    box->setFont(heiti(12, bold));
    box->setStyleSheet(QStringLiteral("QLineEdit { background: #FFFFC0; color: #FF0000; border: none; }"));
    return box;
}

} // namespace

SettingsFrame::SettingsFrame(QWidget* parent) : FloatingFrame(parent) {
    setObjectName(QStringLiteral("Frame1"));
    setToolTip(QStringLiteral("点击拖动，右击关闭"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    resize(twips::size(6825, 2295));

    auto* caption = new QLabel(QStringLiteral("参数设置"), this);
    caption->setStyleSheet(QStringLiteral("color: #0000FF;"));
    caption->setGeometry(twips::rect(120, 30, 1500, 300));

    auto place = [this](QWidget* widget, int left, int top, int width, int height) {
        widget->setGeometry(twips::rect(left, top, width, height));
    };
    m_check1 = new QCheckBox(QStringLiteral("显示定位选择号球盘"), this);
    m_check1->setObjectName(QStringLiteral("Check1"));
    place(m_check1, 240, 450, 2700, 330);
    m_check3 = new QCheckBox(QStringLiteral("关闭功能提示"), this);
    m_check3->setObjectName(QStringLiteral("Check3"));
    place(m_check3, 240, 990, 2700, 330);
    m_check4 = new QCheckBox(QStringLiteral("关闭声音提示"), this);
    m_check4->setObjectName(QStringLiteral("Check4"));
    place(m_check4, 240, 1500, 2700, 330);

    auto* windowLabel = new QLabel(QStringLiteral("欲出指数统计近      次遗漏"), this);
    place(windowLabel, 3090, 510, 3600, 300);
    showBlanksHalfWide(windowLabel);
    auto* ticketLabel = new QLabel(QStringLiteral("随机生成                 注投注单"), this);
    place(ticketLabel, 3120, 1050, 3600, 300);
    showBlanksHalfWide(ticketLabel);

    m_text3 = numberBox(this, QStringLiteral("Text3"), QStringLiteral("1"), true);
    place(m_text3, 4650, 450, 525, 390);
    m_text1 = numberBox(this, QStringLiteral("Text1"), QStringLiteral("50"), false);
    place(m_text1, 4140, 1020, 1200, 360);

    // Under the random count: the tolerance of every generated ticket (key rc).
    auto* toleranceLabel = new QLabel(QStringLiteral("容错      项"), this);
    place(toleranceLabel, 3120, 1620, 1800, 300);
    showBlanksHalfWide(toleranceLabel);
    toleranceLabel->setToolTip(QStringLiteral("号码可以不满足的选定组合项数，0为全部满足"));
    m_tolerance = numberBox(this, QStringLiteral("TextTolerance"), QStringLiteral("0"), false);
    m_tolerance->setToolTip(toleranceLabel->toolTip());
    place(m_tolerance, 3600, 1560, 525, 390);

    m_command1 = new QPushButton(QStringLiteral("随机分组"), this);
    m_command1->setObjectName(QStringLiteral("Command1"));
    place(m_command1, 5100, 1560, 1455, 465);
    // At the top right, beside the caption: the page of the hosts the program may contact.
    m_network = new QPushButton(QStringLiteral("网络设置"), this);
    m_network->setObjectName(QStringLiteral("NetworkSettingsButton"));
    place(m_network, 5100, 45, 1455, 375);
}

} // namespace qxc::app
