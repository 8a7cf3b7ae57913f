#pragma once
// The positional number panel Frame3: 75 balls in seven rows (positions 1..6 and the
// last position over two rows) with their number labels, the row captions, the sort
// and select buttons and the bet label Label4. What it shows is a views::NumberPanelState:
// a click on a number toggles it, "全" and "反" select all and invert, the sort button
// orders the rows by temperature and back, and a result row's item can be loaded.

#include <QLabel>
#include <array>
#include <functional>

#include "app/shell/floatingframe.h"
#include "core/draws/drawrecord.h"
#include "core/views/layoutkeys.h"
#include "core/views/numberpanel.h"

class QPushButton;

namespace qxc::app {

class NumberPanel final : public FloatingFrame {
    Q_OBJECT
public:
    explicit NumberPanel(QWidget* parent = nullptr);

    // Where the temperature sort reads the draws (oldest first) and how the panel
    // plays its sound; both are the window's.
    void setHistorySource(std::function<const draws::DrawHistory&()> history);
    void setPlayer(std::function<void(const QString&)> play);

    const views::NumberPanelState& state() const { return m_state; }
    void setState(const views::NumberPanelState& state);
    // The stored keys hqxz, hqsz and c4 (unusable values keep their defaults).
    void restore(std::string_view hqxz, std::string_view hqsz, std::string_view c4);

    // Ball c (1..75) shown (selected) or hidden; its label white or grey.
    std::array<bool, views::kBallCount> shownBalls() const;
    void setShownBalls(const std::array<bool, views::kBallCount>& shown);

    views::BallCaptions captions() const;
    void setCaptions(const views::BallCaptions& captions);

    QString sortCaption() const;
    void setSortCaption(const QString& caption);

    // Label4: "投注需" + bets + "注".
    QString requirementText() const;

    // The panel's commands, as their buttons and labels call them.
    void toggleSlot(int slot); // slot 0..74
    void selectAll();          // "全"
    void invert();             // "反"
    void toggleSort();         // Command4(2), plays "ok"
    // A click on 组合项目 of a result row while the panel is shown; false (nothing
    // changed) for an item that sets no ball.
    bool loadItem(const QString& formText, const QString& itemText);

    // Where earlier versions placed the panel, over 组合项目: a stored place equal to it
    // was never the player's; the window puts the panel at its shipped place instead.
    static constexpr int kDesignLeft = 6030, kDesignTop = 930; // twips

private:
    void refresh(); // balls, labels, sort caption and Label4 from m_state

    views::NumberPanelState m_state;
    std::function<const draws::DrawHistory&()> m_history;
    std::function<void(const QString&)> m_play;
    std::array<QLabel*, views::kBallCount> m_balls{};
    std::array<QLabel*, views::kBallCount> m_labels{};
    QPushButton* m_sortButton;
    QPushButton* m_allButton;
    QPushButton* m_invertButton;
    QLabel* m_requirement;
};

} // namespace qxc::app
