/*
 * Builds the ball panel from child widgets and keeps them in step with one state object, m_state.
 * Each command or setter changes that state and then calls refresh, which rewrites the balls,
 * number labels, sort caption and bet label from it. The partial setters go through restore: they
 * turn the parts they keep into their stored texts and rebuild the whole state. The draws and the
 * sound come from callbacks that may stay unset.
 */
#include "app/views/numberpanel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include "app/shell/fonts.h"
#include "app/shell/qcolour.h"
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
    // QLabel's own painting is not called, so the glyph text never appears. The disc takes the
    // smaller side less 2 pixels and is centred: a 25 by 21 label gets a diameter of 19 at x 3, y
    // 1.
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

// A number label: a left click on it toggles its ball; a press on it never drags the
// panel nor closes it.
class NumberLabel final : public QLabel {
public:
    NumberLabel(const QString& text, std::function<void()> clicked, QWidget* parent)
        : QLabel(text, parent), m_clicked(std::move(clicked)) {}

protected:
    // Accepting the press keeps it from reaching the parent panel and makes this label receive the
    // matching release.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseMoveEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override {
        event->accept();
        // The release must still be over the label, so sliding off before letting go cancels the
        // click. Other buttons are swallowed without effect.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_clicked();
    }

private:
    std::function<void()> m_clicked;
};

// The transparent background lets the disc behind the number show through.
QString labelStyle(bool shown) {
    return QStringLiteral("color: %1; background: transparent;")
        .arg(cssColour(shown ? views::panel::kSelectedColour : views::panel::kUnselectedColour));
}

} // namespace

NumberPanel::NumberPanel(QWidget* parent) : FloatingFrame(parent) {
    setObjectName(QStringLiteral("Frame3"));
    setToolTip(qs(views::panel::kTip));
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
    // The selector matches the object name set above, which keeps the black background from
    // spreading to the child labels and buttons; the two names must stay equal.
    setStyleSheet(QStringLiteral("#Frame3 { background: #000000; }"));
    resize(twips::size(4905, 4845));

    const views::BallCaptions captions = views::defaultBallCaptions();
    for (int c = 1; c <= views::kBallCount; ++c) {
        const bool last = c > views::panel::kLastRowFirstSlot;
        // c counts from 1, slots and array indexes from 0. Example: c = 12 gives left 1 * 350 +
        // 1200 = 1550 and top 1 * 480 + 400 = 880; its number label then sits at 1520, 930.
        const int left = ((c - 1) % draws::kDigitValues) * 350 + 1200; // ten balls to a row on screen
        const int top = ((c - 1) / draws::kDigitValues) * 480 + 400;
        auto* ball = new BallLabel(last ? QColor(0x0000FF) : QColor(0xFF8000), this);
        ball->setObjectName(QStringLiteral("Labelhq%1").arg(c));
        ball->setFont(heiti(15, true));
        ball->setGeometry(twips::rect(left, top, 375, 315));
        // The lambda copies c, so each label keeps its own slot. The label is a child of the panel
        // and dies with it, so the captured this stays valid for its clicks.
        auto* label = new NumberLabel(
            qs(captions[std::size_t(c - 1)]), [this, c] { toggleSlot(c - 1); }, this);
        label->setObjectName(QStringLiteral("Labelhsz%1").arg(c));
        label->setFont(heiti(last ? 8 : 9, true));
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(labelStyle(true));
        label->setGeometry(twips::rect(left - 30, top + 50 + (last ? 30 : 0), 375, 285));
        m_balls[std::size_t(c - 1)] = ball;
        m_labels[std::size_t(c - 1)] = label;
    }
    for (QLabel* label : m_labels)
        label->raise(); // every number in front of every ball

    // One caption per row, indexed by row below, so kRows must not exceed these seven entries. The
    // second row of the last position has no caption.
    static const char16_t* const rowCaptions[] = {u"第一位", u"第二位", u"第三位", u"第四位",
                                                  u"第五位", u"第六位", u"末  位"};
    for (int row = 0; row < views::panel::kRows; ++row) {
        auto* caption = new QLabel(QString::fromUtf16(rowCaptions[row]), this);
        caption->setFont(heiti(10.5, true));
        caption->setStyleSheet(QStringLiteral("color: #FFFFFF; background: transparent;"));
        caption->setGeometry(twips::rect(150, row * 480 + 430, 1000, 285));
    }

    m_sortButton = new QPushButton(qs(views::panel::kTemperatureCaption), this);
    m_sortButton->setObjectName(QStringLiteral("Command4_2"));
    m_sortButton->setGeometry(twips::rect(240, 4260, 1455, 405));
    m_sortButton->setStyleSheet(QStringLiteral("background: #C0FFC0;"));
    m_allButton = new QPushButton(qs(views::panel::kAllCaption), this);
    auto* all = m_allButton;
    all->setObjectName(QStringLiteral("Command4_0"));
    all->setGeometry(twips::rect(3810, 4260, 405, 405));
    all->setStyleSheet(QStringLiteral("background: #FF8000;"));
    m_invertButton = new QPushButton(qs(views::panel::kInvertCaption), this);
    auto* invert = m_invertButton;
    invert->setObjectName(QStringLiteral("Command4_1"));
    invert->setGeometry(twips::rect(4320, 4260, 435, 405));
    invert->setStyleSheet(QStringLiteral("background: #00FFFF;"));
    // Clicking a panel button leaves the keyboard focus where it was.
    for (QPushButton* button : {m_sortButton, all, invert})
        button->setFocusPolicy(Qt::NoFocus);
    connect(m_sortButton, &QPushButton::clicked, this, &NumberPanel::toggleSort);
    connect(all, &QPushButton::clicked, this, &NumberPanel::selectAll);
    connect(invert, &QPushButton::clicked, this, &NumberPanel::invert);

    auto* bets = new QLabel(qs(views::panel::kDesignRequirement), this);
    m_requirement = bets;
    bets->setObjectName(QStringLiteral("Label4"));
    bets->setFont(heiti(10.5, true));
    bets->setStyleSheet(QStringLiteral("color: #FFFF00; background: transparent;"));
    bets->setGeometry(twips::rect(1770, 4350, 2955, 255));
    // Label4 reaches under "全" and "反": the buttons stay in front of it, and the label
    // lets every press through (to a button, or to the panel, which drags and closes).
    bets->setAttribute(Qt::WA_TransparentForMouseEvents);
    for (QPushButton* button : {m_sortButton, all, invert})
        button->raise();
    // Must come last: refresh uses every ball, label, the sort button and the bet label without a
    // null check.
    refresh(); // 投注需求 at start
}

// The source is called anew at each sort, so it must stay callable, and what it refers to alive,
// as long as the panel can be clicked.
void NumberPanel::setHistorySource(std::function<const draws::DrawHistory&()> history) {
    m_history = std::move(history);
}

void NumberPanel::setPlayer(std::function<void(const QString&)> play) { m_play = std::move(play); }

void NumberPanel::setState(const views::NumberPanelState& state) {
    m_state = state;
    refresh();
}

void NumberPanel::restore(std::string_view hqxz, std::string_view hqsz, std::string_view c4) {
    setState(views::NumberPanelState::fromSettings(hqxz, hqsz, c4));
}

// Hiding a ball leaves its number label visible, now in the unselected colour, so a click can
// bring the ball back. Changes to m_state reach the screen only through here.
void NumberPanel::refresh() {
    for (int slot = 0; slot < views::kBallCount; ++slot) {
        const bool selected = m_state.selected(slot);
        m_balls[std::size_t(slot)]->setVisible(selected);
        m_labels[std::size_t(slot)]->setStyleSheet(labelStyle(selected));
        m_labels[std::size_t(slot)]->setText(qs(m_state.label(slot)));
    }
    m_sortButton->setText(qs(m_state.sortCaption()));
    m_requirement->setText(qs(m_state.requirementText()));
}

// Reads the state, not the widgets: isVisible is false for every ball while the panel itself is
// hidden.
std::array<bool, views::kBallCount> NumberPanel::shownBalls() const {
    std::array<bool, views::kBallCount> shown{};
    for (int slot = 0; slot < views::kBallCount; ++slot)
        shown[std::size_t(slot)] = m_state.selected(slot);
    return shown;
}

// Captions and sort text are passed back unchanged, because restore replaces the whole state and
// would otherwise lose them.
void NumberPanel::setShownBalls(const std::array<bool, views::kBallCount>& shown) {
    restore(views::shownBallsText(shown), m_state.hqszText(), m_state.c4Text());
}

views::BallCaptions NumberPanel::captions() const {
    views::BallCaptions captions;
    for (int slot = 0; slot < views::kBallCount; ++slot)
        captions[std::size_t(slot)] = m_state.label(slot);
    return captions;
}

void NumberPanel::setCaptions(const views::BallCaptions& captions) {
    restore(m_state.hqxzText(), views::ballCaptionsText(captions), m_state.c4Text());
}

QString NumberPanel::sortCaption() const { return m_sortButton->text(); }

// Works from stored texts alone: unlike toggleSort it neither reads the draws nor plays a sound.
void NumberPanel::setSortCaption(const QString& caption) {
    restore(m_state.hqxzText(), m_state.hqszText(), us(caption));
}

QString NumberPanel::requirementText() const { return m_requirement->text(); }

void NumberPanel::toggleSlot(int slot) {
    m_state.toggle(slot);
    refresh();
}

void NumberPanel::selectAll() {
    m_state.selectAll();
    refresh();
}

void NumberPanel::invert() {
    m_state.invert();
    refresh();
}

void NumberPanel::toggleSort() {
    // Stands in until a history source is set, so the sort then runs on an empty history. Both
    // branches below are const references, so the draws are not copied to make the choice.
    static const draws::DrawHistory none;
    m_state.toggleSort(m_history ? m_history() : none);
    refresh();
    if (m_play)
        m_play(QStringLiteral("ok"));
}

// The refresh runs even when nothing changed; it then just writes the same values again.
bool NumberPanel::loadItem(const QString& formText, const QString& itemText) {
    const bool changed = m_state.loadItem(us(formText), us(itemText));
    refresh();
    return changed;
}

} // namespace qxc::app
