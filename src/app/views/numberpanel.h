#pragma once
// The positional number panel Frame3: 75 balls in seven rows (positions 1..6 and the
// last position over two rows) with their number labels, the row captions, the sort
// and select buttons and the bet label. Laid out here; choosing balls, sorting by
// temperature and the bet requirement arrive with the panel's own commands.

#include <QLabel>
#include <array>

#include "app/shell/floatingframe.h"
#include "core/views/layoutkeys.h"

class QPushButton;

namespace qxc::app {

class NumberPanel final : public FloatingFrame {
    Q_OBJECT
public:
    explicit NumberPanel(QWidget* parent = nullptr);

    // Ball c (1..75) shown (selected) or hidden; its label white or grey.
    std::array<bool, views::kBallCount> shownBalls() const;
    void setShownBalls(const std::array<bool, views::kBallCount>& shown);

    views::BallCaptions captions() const;
    void setCaptions(const views::BallCaptions& captions);

    QString sortCaption() const;
    void setSortCaption(const QString& caption);

    static constexpr int kDesignLeft = 6030, kDesignTop = 930; // twips

private:
    std::array<QLabel*, views::kBallCount> m_balls{};
    std::array<QLabel*, views::kBallCount> m_labels{};
    std::array<bool, views::kBallCount> m_shown{};
    QPushButton* m_sortButton;
};

} // namespace qxc::app
