#include "app/views/numberpanel.h"

#include <QPainter>
#include <QPushButton>

#include "app/shell/fonts.h"
#include "app/shell/qtext.h"
#include "app/shell/twips.h"

namespace qxc::app {

namespace {

// A ball "●": the glyph's size differs between the fallback families, so the ball is
// painted as a disc filling the label, in the label's text colour.
class BallLabel final : public QLabel {
public:
    BallLabel(const QColor& colour, QWidget* parent) : QLabel(QStringLiteral("●"), parent), m_colour(colour) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_colour);
        const int diameter = std::min(width(), height()) - 2;
        painter.drawEllipse(QRectF((width() - diameter) / 2.0, (height() - diameter) / 2.0, diameter, diameter));
    }

private:
    QColor m_colour;
};

QString labelStyle(bool shown) {
    return shown ? QStringLiteral("color: #FFFFFF; background: transparent;")
                 : QStringLiteral("color: #808080; background: transparent;");
}

} // namespace

NumberPanel::NumberPanel(QWidget* parent) : FloatingFrame(parent) {
    setObjectName(QStringLiteral("Frame3"));
    setToolTip(QStringLiteral("定位选择号球，可拖动，右击关闭"));
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("#Frame3 { background: #000000; }"));
    resize(twips::size(4905, 4845));

    const views::BallCaptions captions = views::defaultBallCaptions();
    for (int c = 1; c <= views::kBallCount; ++c) {
        const bool last = c > 60;
        const int left = ((c - 1) % 10) * 350 + 1200;
        const int top = ((c - 1) / 10) * 480 + 400;
        auto* ball = new BallLabel(last ? QColor(0x0000FF) : QColor(0xFF8000), this);
        ball->setObjectName(QStringLiteral("Labelhq%1").arg(c));
        ball->setFont(heiti(15, true));
        ball->setGeometry(twips::rect(left, top, 375, 315));
        auto* label = new QLabel(qs(captions[std::size_t(c - 1)]), this);
        label->setObjectName(QStringLiteral("Labelhsz%1").arg(c));
        label->setFont(heiti(last ? 8 : 9, true));
        label->setAlignment(Qt::AlignCenter);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setStyleSheet(labelStyle(true));
        label->setGeometry(twips::rect(left - 30, top + 50 + (last ? 30 : 0), 375, 285));
        m_balls[std::size_t(c - 1)] = ball;
        m_labels[std::size_t(c - 1)] = label;
        m_shown[std::size_t(c - 1)] = true;
    }
    for (QLabel* label : m_labels)
        label->raise(); // every number in front of every ball

    static const char16_t* const rowCaptions[] = {u"第一位", u"第二位", u"第三位", u"第四位",
                                                  u"第五位", u"第六位", u"末  位"};
    for (int row = 0; row < 7; ++row) {
        auto* caption = new QLabel(QString::fromUtf16(rowCaptions[row]), this);
        caption->setFont(heiti(10.5, true));
        caption->setStyleSheet(QStringLiteral("color: #FFFFFF; background: transparent;"));
        caption->setGeometry(twips::rect(150, row * 480 + 430, 1000, 285));
    }

    m_sortButton = new QPushButton(QStringLiteral("按温度排序"), this);
    m_sortButton->setObjectName(QStringLiteral("Command4_2"));
    m_sortButton->setGeometry(twips::rect(240, 4260, 1455, 405));
    m_sortButton->setStyleSheet(QStringLiteral("background: #C0FFC0;"));
    auto* all = new QPushButton(QStringLiteral("全"), this);
    all->setGeometry(twips::rect(3810, 4260, 405, 405));
    all->setStyleSheet(QStringLiteral("background: #FF8000;"));
    auto* invert = new QPushButton(QStringLiteral("反"), this);
    invert->setGeometry(twips::rect(4320, 4260, 435, 405));
    invert->setStyleSheet(QStringLiteral("background: #00FFFF;"));
    // Their commands come with the panel's behaviour.
    for (QPushButton* button : {m_sortButton, all, invert})
        button->setEnabled(false);

    auto* bets = new QLabel(QStringLiteral("共1000注"), this);
    bets->setObjectName(QStringLiteral("Label4"));
    bets->setFont(heiti(10.5, true));
    bets->setStyleSheet(QStringLiteral("color: #FFFF00; background: transparent;"));
    bets->setGeometry(twips::rect(1770, 4350, 2955, 255));
}

std::array<bool, views::kBallCount> NumberPanel::shownBalls() const { return m_shown; }

void NumberPanel::setShownBalls(const std::array<bool, views::kBallCount>& shown) {
    m_shown = shown;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        m_balls[i]->setVisible(shown[i]);
        m_labels[i]->setStyleSheet(labelStyle(shown[i]));
    }
}

views::BallCaptions NumberPanel::captions() const {
    views::BallCaptions captions;
    for (std::size_t i = 0; i < captions.size(); ++i)
        captions[i] = us(m_labels[i]->text());
    return captions;
}

void NumberPanel::setCaptions(const views::BallCaptions& captions) {
    for (std::size_t i = 0; i < captions.size(); ++i)
        m_labels[i]->setText(qs(captions[i]));
}

QString NumberPanel::sortCaption() const { return m_sortButton->text(); }

void NumberPanel::setSortCaption(const QString& caption) { m_sortButton->setText(caption); }

} // namespace qxc::app
