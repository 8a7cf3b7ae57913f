/*
 * Computes the omission table of one rule era from the draw history and shows it as a sortable
 * table, with the chances above it and a bar chart of one number's omission runs beside it. A
 * changed history enters through refresh and a changed era box through setEra; both paths end in
 * setEra, which recomputes m_series and m_table as a pair and has fill rebuild the rows. fill ends
 * by charting and selecting the most extreme cell, and after that a new current row calls
 * showRuns. Sorting moves rows about, so a row is tied to its data by a stored index into
 * m_table.cells, not by its row number.
 */
#include "app/fairness/omissionframe.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QScreen>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "app/draws/historymodel.h"
#include "app/shell/qtext.h"
#include "core/fairness/drawalarm.h"

namespace qxc::app {

namespace {

// The bounds named in the last sentence, 5%, 1% and 0.1%, are those tested in omissionColour, so
// the two have to be changed together.
const QString kExplanation =
    QStringLiteral("怎样读这张表：“遗漏概率”是事先选定的某一个号码在公平开奖下连续这么多期不出的机会。"
                   "但表里有很多格，专门挑遗漏最长的那一格来看，长遗漏就很常见——所以上面给出了“该位任一号码”"
                   "和“全表任何一格”遗漏到这种程度的机会，这才是挑选之后真实的机会。"
                   "每期开奖互不相关，没有记忆：遗漏再久，下一期开出它的机会仍是1/10（现行末位1/15），"
                   "遗漏长并不意味着“该出了”。颜色：遗漏概率小于5%为浅黄，小于1%为橙色，小于0.1%为红色。");

// Plain UTF-16 pointers allow a compile-time table; the constructor turns them into QStrings.
struct Header {
    const char16_t* title;
    const char16_t* tip;
};
// Indexed by OmissionFrame::Column, so the entries must keep the order of that enum, as must the
// row list in fill. An entry too many does not compile, but one too few does, and leaves null
// pointers at the end. As an example of the mean gap's formula, 100 draws with 9 hits give (100 −
// 9) ÷ (9 + 1) = 9.1.
constexpr Header kHeaders[OmissionFrame::ColumnCount] = {
    {u"位置", u"第1至第6位为前区数字，第7位为末位"},
    {u"号码", u"该位置的号码"},
    {u"出现次数", u"本规则时期内该位置开出这个号码的期数"},
    {u"理论次数", u"公平开奖下应有的次数：期数 ÷ 该位置号码个数（前区10个，现行末位15个）"},
    {u"当前遗漏", u"最新一次开出之后已经过的期数；最新一期开出为0，从未开出为全部期数"},
    {u"最大遗漏", u"连续没有开出的最长期数，包括第一次开出之前和当前的遗漏"},
    {u"起始期", u"最大遗漏的第一期（同样长的有几段时取最近的一段）"},
    {u"结束期", u"最大遗漏的最后一期"},
    {u"平均遗漏", u"（期数 − 出现次数）÷（出现次数 + 1）"},
    {u"上次遗漏", u"最近一次开出之前的那段遗漏：与再前一次开出之间隔了多少期（只开出过一次时为它之前的期数）"},
    {u"遗漏概率", u"公平开奖下，事先选定的一个号码连续这么多期不出的机会：(1 − 1/号码个数)^当前遗漏"},
};

} // namespace

QSize fittingSize(const QWidget* parent, QSize wanted) {
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return wanted;
    // Room for the frame and title bar the window manager adds.
    const QSize room = screen->availableGeometry().size() - QSize(16, 48);
    // Width and height are limited separately. With 1280 x 720 available the room is 1264 x 672,
    // so a wanted 1300 x 740 becomes 1264 x 672, while a wanted 800 x 740 becomes 800 x 672.
    return wanted.boundedTo(room);
}

namespace {

QString percent(double chance) { return qs(fairness::chanceText(chance)); }

// The last position is padded to two digits, so 7 reads "07" there and "7" elsewhere. Sorting is
// unaffected, because it uses the number and not this text.
QString valueText(int position, int value) {
    return position == draws::kPositions ? QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'))
                                         : QString::number(value);
}

QString positionText(int position) {
    return position == draws::kPositions ? QStringLiteral("第7位（末位）") : QStringLiteral("第%1位").arg(position);
}

} // namespace

// The smallest bound is tested first, since a chance of 0.0005 is below all three. For a number
// with chance 1/10 the chance of n misses is 0.9^n, so yellow starts at 29 misses (0.047), orange
// at 44 (0.0097) and red at 66 (0.00096).
QColor omissionColour(double pCurrent) {
    if (pCurrent < 0.001)
        return QColor(0xF0, 0x60, 0x60);
    if (pCurrent < 0.01)
        return QColor(0xFF, 0xB0, 0x50);
    if (pCurrent < 0.05)
        return QColor(0xFF, 0xF0, 0xA0);
    // An invalid colour stands for no background; fill tests isValid and leaves such a row
    // unpainted.
    return QColor();
}

// Qt::Window makes this a window of its own even when it has a parent. history may be null: the
// frame then follows no model and works on an empty history.
OmissionFrame::OmissionFrame(CommandContext context, HistoryModel* history, QWidget* parent)
    : QWidget(parent, Qt::Window), m_context(std::move(context)), m_history(history) {
    setObjectName(QStringLiteral("OmissionFrame"));
    setWindowTitle(QStringLiteral("定位遗漏表"));
    resize(fittingSize(parent, {1300, 740}));

    m_alarm = new QLabel(this);
    m_alarm->setObjectName(QStringLiteral("OmissionAlarm"));
    m_alarm->setWordWrap(true);
    m_alarm->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    m_alarm->hide();

    m_eraBox = new QComboBox(this);
    m_eraBox->setObjectName(QStringLiteral("OmissionEra"));
    // The era travels as item data, so setEra finds its entry by value and not by place in the
    // box. Adding the first entry makes it current, which happens before the signal is connected,
    // while the model and chart do not exist yet.
    m_eraBox->addItem(qs(fairness::eraName(draws::Era::Today)), static_cast<int>(draws::Era::Today));
    m_eraBox->addItem(qs(fairness::eraName(draws::Era::Old)), static_cast<int>(draws::Era::Old));
    m_drawCount = new QLabel(this);
    auto* controls = new QHBoxLayout;
    controls->addWidget(new QLabel(QStringLiteral("规则时期："), this));
    controls->addWidget(m_eraBox);
    controls->addWidget(m_drawCount, 1);

    m_chances = new QLabel(this);
    m_chances->setObjectName(QStringLiteral("OmissionChances"));
    m_chances->setWordWrap(true);
    m_chances->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_explanation = new QLabel(kExplanation, this);
    m_explanation->setWordWrap(true);
    m_explanation->setStyleSheet(QStringLiteral("color: #404040;"));

    m_model = new QStandardItemModel(0, ColumnCount, this);
    // Sorting compares the numbers stored by sortedCell; compared as text, "10" would come before
    // "9".
    m_model->setSortRole(kSortRole);
    for (int c = 0; c < ColumnCount; ++c) {
        auto* header = new QStandardItem(QString::fromUtf16(kHeaders[c].title));
        header->setToolTip(QString::fromUtf16(kHeaders[c].tip));
        m_model->setHorizontalHeaderItem(c, header);
    }
    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("OmissionTable"));
    m_view->setModel(m_model);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 4);
    m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder); // the table's order until a header is clicked
    // Enabling sorts at once by the section the header's indicator names, which is why the
    // indicator is cleared beforehand.
    m_view->setSortingEnabled(true);

    // Both sets live as long as the frame's chart; showRuns replaces their values and not the
    // sets, so pointers handed out by observedRuns and expectedRuns stay good.
    m_observed = new QBarSet(QStringLiteral("实际次数"), this);
    m_expected = new QBarSet(QStringLiteral("公平开奖下的期望次数（几何分布）"), this);
    auto* series = new QBarSeries(this);
    series->append(m_observed);
    series->append(m_expected);
    m_chart = new QChart;
    m_chart->addSeries(series);
    m_chart->setTitle(QStringLiteral("点击表中一行，查看该号码每段遗漏的长度分布"));
    m_runAxis = new QBarCategoryAxis(m_chart);
    m_runAxis->setTitleText(QStringLiteral("遗漏期数"));
    m_countAxis = new QValueAxis(m_chart);
    m_countAxis->setLabelFormat(QStringLiteral("%d"));
    m_countAxis->setTitleText(QStringLiteral("段数"));
    // An axis must be in the chart before a series can be attached to it, and so must the series,
    // hence the order of these steps.
    m_chart->addAxis(m_runAxis, Qt::AlignBottom);
    m_chart->addAxis(m_countAxis, Qt::AlignLeft);
    series->attachAxis(m_runAxis);
    series->attachAxis(m_countAxis);
    m_chart->legend()->setAlignment(Qt::AlignBottom);
    // The view takes ownership of the chart, which was made without a parent.
    auto* chartView = new QChartView(m_chart, this);
    chartView->setRenderHint(QPainter::Antialiasing);
    m_runNote = new QLabel(this);
    m_runNote->setWordWrap(true);
    auto* chartSide = new QWidget(this);
    auto* chartLayout = new QVBoxLayout(chartSide);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    chartLayout->addWidget(chartView, 1);
    chartLayout->addWidget(m_runNote);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(m_view);
    split->addWidget(chartSide);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_alarm);
    layout->addLayout(controls);
    layout->addWidget(m_chances);
    layout->addWidget(m_explanation);
    layout->addWidget(split, 1);

    connect(m_eraBox, &QComboBox::currentIndexChanged, this,
            [this](int index) { setEra(static_cast<draws::Era>(m_eraBox->itemData(index).toInt())); });
    // The row chosen by the mouse or the keys is charted.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& index) {
        // The cell index is kept on the position item, so that column is read whichever column was
        // clicked. When fill removes the rows the current index becomes invalid, and the chart is
        // left alone.
        const QStandardItem* item = index.isValid() ? m_model->item(index.row(), Position) : nullptr;
        if (!item)
            return;
        const QVariant which = item->data(kCellRole);
        if (which.isValid())
            showRuns(static_cast<std::size_t>(which.toULongLong()));
    });
    if (m_history) {
        connect(m_history, &QAbstractItemModel::rowsInserted, this, &OmissionFrame::refresh);
        connect(m_history, &QAbstractItemModel::modelReset, this, &OmissionFrame::refresh);
    }
    // Comes last because it writes to the labels, the model and the chart made above.
    refresh();
}

// Recomputes even when the era is the one already shown; refresh relies on that to take in new
// draws.
void OmissionFrame::setEra(draws::Era era) {
    const int index = m_eraBox->findData(static_cast<int>(era));
    // When the box shows another era, changing it emits the signal, whose handler calls this
    // method again with the box now in step. Returning here keeps the table from being computed
    // twice.
    if (m_eraBox->currentIndex() != index) {
        m_eraBox->setCurrentIndex(index); // comes back here through the signal
        return;
    }
    // A missing history is treated as an empty one, so the steps below need no case of their own.
    // empty must stay in scope as long as history may refer to it.
    const draws::DrawHistory empty;
    const draws::DrawHistory& history = m_history ? m_history->grid().history() : empty;
    // The table is computed from the series, and showRuns later reads both, so neither may be
    // replaced without the other.
    m_series = fairness::eraSeries(history, era);
    m_table = fairness::omissionTable(m_series);
    fill();
}

void OmissionFrame::refresh() {
    const draws::DrawHistory empty;
    const draws::DrawHistory& history = m_history ? m_history->grid().history() : empty;
    // The alarm is given the whole history, whichever era is chosen; an empty text means there is
    // nothing to report and hides the line.
    const QString alarm = qs(fairness::drawAlarmText(history));
    m_alarm->setText(alarm);
    m_alarm->setVisible(!alarm.isEmpty());
    // The era comes from the box itself, so setEra finds the index unchanged and goes straight to
    // computing.
    setEra(static_cast<draws::Era>(m_eraBox->currentData().toInt()));
}

void OmissionFrame::fill() {
    m_view->setSortingEnabled(false);
    m_model->removeRows(0, m_model->rowCount());
    m_drawCount->setText(QStringLiteral("  共%1期").arg(m_table.draws));
    // With no draws there is no extreme cell to describe, so the method ends here. Sorting has to
    // be switched on again on this path too.
    if (m_table.draws == 0) {
        m_chances->setText(QStringLiteral("开奖数据中没有这一规则时期的开奖。"));
        m_view->setSortingEnabled(true);
        return;
    }
    for (std::size_t i = 0; i < m_table.cells.size(); ++i) {
        const fairness::OmissionCell& c = m_table.cells[i];
        // The items follow the order of Column. Texts are rounded, but the sort values keep full
        // precision, so two chances that read alike still sort apart. A missing period shows "-"
        // and sorts as 0, and a negative last gap shows "-" and sorts before 0. std::stod throws
        // on text that does not start with a number, so a period that is not empty has to be
        // numeric.
        QList<QStandardItem*> row = {
            sortedCell(positionText(c.position), c.position, false),
            sortedCell(valueText(c.position, c.value), c.value, true),
            sortedCell(QString::number(c.count), c.count, true),
            sortedCell(QString::number(c.expected, 'f', 2), c.expected, true),
            sortedCell(QString::number(c.current), c.current, true),
            sortedCell(QString::number(c.longest), c.longest, true),
            sortedCell(c.from.empty() ? QStringLiteral("-") : qs(c.from), c.from.empty() ? 0 : std::stod(c.from),
                       false),
            sortedCell(c.to.empty() ? QStringLiteral("-") : qs(c.to), c.to.empty() ? 0 : std::stod(c.to), false),
            sortedCell(QString::number(c.meanGap, 'f', 2), c.meanGap, true),
            sortedCell(c.lastGap < 0 ? QStringLiteral("-") : QString::number(c.lastGap), c.lastGap, true),
            sortedCell(QString::number(c.pCurrent, 'f', 6), c.pCurrent, true),
        };
        // i equals the row number just until the rows are sorted; this stored index stays right
        // afterwards.
        row[Position]->setData(static_cast<qulonglong>(i), kCellRole);
        if (const QColor colour = omissionColour(c.pCurrent); colour.isValid())
            for (QStandardItem* item : row)
                item->setBackground(colour);
        m_model->appendRow(row);
    }
    // Switching sorting on sorts the new rows, appended in the table's order, by the column the
    // header's indicator still names. A user's choice of column thus survives a refresh.
    m_view->setSortingEnabled(true);

    QString text = QStringLiteral("各位置当前遗漏最长的号码，及公平开奖下该位任一号码遗漏这么久的机会：");
    for (const fairness::PositionChance& p : m_table.positions)
        text +=
            QStringLiteral("%1 %2期（%3）　").arg(positionText(p.position)).arg(p.longestCurrent).arg(percent(p.pAny));
    const fairness::OmissionCell& extreme = m_table.cells[m_table.extremeCell];
    // Each arg call fills the lowest markers left, so the calls must follow the numbering. The two
    // chances go in together and last, so a per cent sign in one of them cannot be taken for a
    // marker.
    text += QStringLiteral("\n全表最极端的一格是%1的%2：当前遗漏%3期，单看这一格的遗漏概率为%4；"
                           "公平开奖下全表任何一格至少这样极端的机会为%5。")
                .arg(positionText(extreme.position), valueText(extreme.position, extreme.value))
                .arg(extreme.current)
                .arg(percent(extreme.pCurrent), percent(m_table.pTable));
    m_chances->setText(text);
    // Charted directly, so the chart does not depend on whether the selection below changes the
    // current row.
    showRuns(m_table.extremeCell);
    // The rows may have been sorted by now, so the extreme cell is found by its stored index.
    for (int row = 0; row < m_model->rowCount(); ++row)
        if (m_model->item(row, Position)->data(kCellRole).toULongLong() == m_table.extremeCell) {
            m_view->selectRow(row);
            m_view->scrollTo(m_model->index(row, Position));
        }
}

void OmissionFrame::showRuns(std::size_t which) {
    // Covers an index from outside as well as an empty table, where every index is out of range.
    if (which >= m_table.cells.size())
        return;
    const fairness::OmissionCell& c = m_table.cells[which];
    // Ten bins keep every label of the axis readable in a half-wide window.
    const fairness::RunChart runs = fairness::runChart(m_series, c.position, c.value, 10);
    m_observed->remove(0, m_observed->count());
    m_expected->remove(0, m_expected->count());
    QStringList categories;
    // Starting at 1 gives the axis a height even when all bars are zero.
    double highest = 1;
    for (std::size_t b = 0; b < runs.bins.size(); ++b) {
        const fairness::RunBin& bin = runs.bins[b];
        // The last bin is open at the top, so its label gets a plus sign: one starting at 27 reads
        // "27+".
        const bool last = b + 1 == runs.bins.size();
        // Each bar is named by its first length: a range would not fit under a narrow bar.
        categories << (last ? QStringLiteral("%1+").arg(bin.first) : QString::number(bin.first));
        m_observed->append(bin.observed);
        m_expected->append(bin.expected);
        highest = std::max({highest, static_cast<double>(bin.observed), bin.expected});
    }
    m_runAxis->clear();
    m_runAxis->append(categories);
    // Both ends of a bin belong to it, so one from 0 to 2 has width 3. The first bin speaks for
    // the others, as the last one is open; without bins, front() must not be called.
    const int width = runs.bins.empty() ? 1 : runs.bins.front().last - runs.bins.front().first + 1;
    m_runAxis->setTitleText(width == 1 ? QStringLiteral("遗漏期数")
                                       : QStringLiteral("遗漏期数（每柱%1期，标的是起始期数）").arg(width));
    // Leaves about a tenth of free space above the tallest bar and ends on a whole number: 12
    // gives 13.2, rounded up to 14.
    m_countAxis->setRange(0, std::ceil(highest * 1.1));
    m_chart->setTitle(QStringLiteral("%1号码%2的遗漏分布（%3段完整遗漏）")
                          .arg(positionText(c.position), valueText(c.position, c.value))
                          .arg(runs.completeRuns));
    m_runNote->setText(QStringLiteral("完整遗漏指两次开出之间的期数；第一次开出之前的%1期和当前的%2期遗漏不计在内。"
                                      "柱高相近说明这个号码的遗漏符合公平开奖的规律。")
                           .arg(runs.leading)
                           .arg(runs.current));
}

} // namespace qxc::app
