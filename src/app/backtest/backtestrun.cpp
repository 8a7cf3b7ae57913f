// The backtest window's run: the request made from the marks and the fields, the
// targets taken from the worker into the tables and the chart as they are done, the
// summary, and the table exported.

#include "app/backtest/backtestframe.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QColor>
#include <QFileInfo>
#include <QLineSeries>
#include <QMessageBox>
#include <QScatterSeries>
#include <QSpinBox>

#include "app/backtest/chartscale.h"
#include "app/backtest/resulttables.h"
#include "app/backtest/targetworker.h"
#include "app/backtest/windowplan.h"
#include "app/draws/historymodel.h"
#include "app/shell/filedialogs.h"
#include "app/shell/qtext.h"
#include "app/views/resultmodel.h"
#include "core/backtest/chartaxis.h"
#include "core/backtest/planfile.h"
#include "core/shell/textfile.h"
#include "core/stats/randomgroupings.h"
#include "core/stats/statisticsrun.h"
#include "core/tickets/ticketgeneration.h"

#include <cmath>

namespace qxc::app {

namespace {

// A cell of the sortable item table: its text, and the value it sorts by.
QStandardItem* sortedCell(const QString& text, const QVariant& key, bool number) {
    // The key keeps its own type, so numbers order by value: as text, "10" would come before "9".
    QStandardItem* item = resultCell(text, number);
    item->setData(key, Qt::UserRole);
    return item;
}

// What makes a try: its items (in any order), panel, tolerance and pick rule.
std::string tryKey(const backtest::BacktestRequest& request) {
    // Form and item are joined by a tab and each pair ends in a newline, so neighbouring texts
    // cannot run together. Sorting makes the same marks chosen in another order the same try.
    std::vector<std::string> items;
    for (const auto& row : request.rows)
        items.push_back(row[stats::Form] + '\t' + row[stats::Item]);
    std::sort(items.begin(), items.end());
    std::string key;
    for (const std::string& item : items)
        key += item + '\n';
    // The panel's digits enter the key only when the panel is shown, so changes to a hidden panel
    // do not make a new try.
    key += "panel " + std::to_string(request.panelShown) + ' ';
    if (request.panelShown) {
        for (const auto& position : request.panel.digits)
            for (bool on : position)
                key += on ? '1' : '0';
        for (bool on : request.panel.last)
            key += on ? '1' : '0';
    }
    // An unset limit is written as -1, which cannot be mistaken for a real one, since pickRule()
    // sets only values above 0. The number of draws is left out: m_tries is already divided by
    // target range.
    key += "\ntolerance " + std::to_string(request.tolerance) + "\npick " + std::to_string(request.pick.count) + ' ' +
           std::to_string(request.pick.window) + ' ' + std::to_string(request.pick.minBets.value_or(-1)) + ' ' +
           std::to_string(request.pick.maxBets.value_or(-1));
    for (const std::string& form : request.pick.forms)
        key += ' ' + form;
    return key;
}

} // namespace

bool BacktestFrame::running() const { return m_worker->running(); }

// Everything is checked and gathered before clearShown(), so a refused start keeps the last run's
// tables. From here startWorker() feeds m_done, takeDone() shows the steps, and finish() restores
// the buttons and writes the summary.
void BacktestFrame::run() {
    if (m_worker->running() || !m_widgets.history || !m_widgets.results)
        return;
    const std::optional<backtest::PickRule> rule = pickRule();
    if (!rule)
        return;
    const backtest::BacktestRequest request = requestOf(m_loaded ? *m_loaded : windowPlan(m_context, m_widgets), *rule);
    // The run gets a DrawHistory object of its own, shared with the worker's lambda, which
    // outlives this call.
    auto history = std::make_shared<const draws::DrawHistory>(m_widgets.history->grid().history());
    m_runPlan = tryKey(request);

    clearShown();
    m_picking = request.pick.active();
    const backtest::TargetDraws targets = backtest::targetDraws(*history, request.draws);
    m_cut = targets.cut;
    m_expectedTargets = targets.count;
    // The first and last target period name the range under which tries are counted, so runs over
    // different ranges are counted apart. The zero case is split off because count - 1 would wrap
    // around.
    m_runTargets = targets.count == 0
                       ? std::string()
                       : (*history)[targets.first].period + '-' + (*history)[targets.first + targets.count - 1].period;
    // At least 1, so the axis has a width even without targets. The value axis starts at -100 to
    // 100 until the first batch gives real values.
    applyScale(m_x, backtest::niceScale(0, static_cast<double>(std::max<std::size_t>(1, targets.count)), 11, 1));
    applyScale(m_y, backtest::niceScale(-100, 100, 9, 1));
    // No worker is started here, so finish() is not reached and the buttons are left usable; only
    // export is switched off, as clearShown() has emptied the table.
    if (targets.count == 0) {
        m_summary->setText(QStringLiteral("没有可以回测的开奖。") + qs(backtest::kOlderRulesMessage));
        m_export->setEnabled(false);
        return;
    }
    m_progress->setRange(0, static_cast<int>(targets.count));
    m_progress->setValue(0);
    m_summary->setText(QStringLiteral("回测中……"));
    m_run->setEnabled(false);
    m_cancelButton->setEnabled(true);
    m_export->setEnabled(false);

    startWorker(history, request, targets.count);
}

// The plan's items as marked rows, its panel, the pick rule, and T and K from the boxes.
backtest::BacktestRequest BacktestFrame::requestOf(const backtest::Plan& plan, const backtest::PickRule& rule) const {
    // Tolerance and draw count come from the boxes even for a loaded plan: loadPlan() put the
    // plan's tolerance there, and the player may have changed it since.
    backtest::BacktestRequest request;
    request.rows = backtest::markedRows(plan);
    request.panelShown = plan.panelShown;
    request.panel = plan.panel;
    request.pick = rule;
    // The random groupings are read from the settings file only when a pick rule is on.
    if (request.pick.active())
        request.groupings = stats::readRandomGroupings(m_context.appDir.path(shell::paths::kSettings));
    request.tolerance = m_tolerance->value();
    request.draws = m_draws->value();
    return request;
}

// The tables, the chart and the notes of the run before.
void BacktestFrame::clearShown() {
    // Must come before showItems() below, which rebuilds the item and failure tables from
    // m_outcomes and so empties them here.
    m_outcomes.clear();
    m_model->removeRows(0, m_model->rowCount());
    for (QLineSeries* series : {m_net, m_chance, m_bandHigh, m_bandLow})
        series->clear();
    m_jackpots->clear();
    showItems();
    // Starting the range at 0 keeps the zero line inside the chart, since addOutcome() and
    // addBand() only widen it.
    m_low = m_high = 0;
    m_bandX = 0;
    m_sofar = {};
    // A new flag for each run instead of resetting the old one: an earlier run's lambda holds its
    // own pointer and cannot set this one.
    m_noNumbers = std::make_shared<std::atomic<bool>>(false);
    m_exported->clear();
}

// Runs the targets in the worker; chance's band is drawn at about 25 target counts and
// at the last one.
void BacktestFrame::startWorker(std::shared_ptr<const draws::DrawHistory> history,
                                const backtest::BacktestRequest& request, std::size_t count) {
    // Before the first target nothing is won or spent, so both edges of the band start at zero.
    m_bandHigh->append(0, 0);
    m_bandLow->append(0, 0);
    auto test = std::make_shared<backtest::Backtest>(*history, request);
    // Shared between the worker's lambda, which adds steps, and m_done, from which takeDone()
    // collects them.
    auto done = std::make_shared<DoneTargets<Step>>();
    m_done = done;
    auto noNumbers = m_noNumbers;
    // Division rounded up, so there are at most 25 regular points: 100 targets give 124 / 25 = 4,
    // a point at 4, 8 … 100; 30 targets give 2, so 15 points; 10 targets give 1, a point at each.
    const std::size_t every = std::max<std::size_t>(1, (count + 24) / 25);
    auto distributions = std::make_shared<std::vector<std::shared_ptr<const backtest::DrawDistribution>>>();
    // The body runs in the worker, so it works only on what it captured and touches no widget or
    // member. history is captured without being named in the body, which keeps the draws alive as
    // long as the test made from them. The list of distributions has no lock: targets have to come
    // one at a time and in order.
    m_worker->start(count, [history, test, done, noNumbers, distributions, every, count](std::size_t i) {
        Step step{test->run(i), std::nullopt};
        // One ticket for every target, and it is empty: say so instead of rows of zeros.
        if (i == 0 && step.outcome.bets == 0 && !test->ticketVaries()) {
            // Returns before anything is added to m_done, so no row appears; finish() reads the
            // flag and shows the message in place of the summary.
            noNumbers->store(true);
            return false;
        }
        // Grows by one per target, so at target i it covers exactly targets 0 to i, which is what
        // the band at i + 1 needs.
        distributions->push_back(step.outcome.distribution);
        // The last point of a ticket that changes is the summary's, exact.
        if (((i + 1) % every == 0 || i + 1 == count) && !(i + 1 == count && test->ticketVaries())) {
            // Exact for one ticket; for tickets that change, each point would cost as much
            // as the whole run's chance, which the summary computes exactly: the points on
            // the way are simulated.
            const backtest::ChanceOfTotal chance = backtest::chanceOfTotal(
                *distributions, 0, backtest::kDefaultSimulationSeed, backtest::kBandReplicates, !test->ticketVaries());
            step.band = std::pair{chance.low, chance.high};
        }
        // Added last, with its band already set, because the window may take the step at once.
        done->add(std::move(step));
        return true;
    });
}

// Only passes the request on; the buttons, the axis and the summary change in finish().
void BacktestFrame::cancel() { m_worker->cancel(); }

// m_done is empty once finish() has run, so a late call does nothing.
void BacktestFrame::takeDone() {
    if (!m_done)
        return;
    const std::vector<Step> outcomes = m_done->take();
    for (const Step& o : outcomes)
        addOutcome(o);
    // Rescaling, progress and column widths are done once per batch, not per target, which spares
    // the work when many steps arrive together.
    if (!outcomes.empty()) {
        applyScale(m_y, backtest::niceScale(m_low, m_high, 9, 1));
        m_progress->setValue(static_cast<int>(m_outcomes.size()));
        m_view->resizeColumnsToContents();
    }
}

// Steps must come in target order: the net, the baseline and the x value are all running figures
// that include this target.
void BacktestFrame::addOutcome(const Step& step) {
    const backtest::TargetOutcome& o = step.outcome;
    m_outcomes.push_back(o);
    m_sofar.won += o.won;
    m_sofar.cost += o.cost();
    m_sofar.bets += o.bets;
    m_sofar.variance += o.variance;
    // Both sums are made signed before subtracting, so a loss comes out negative: 5 won for 20
    // spent is -15.
    const long long net = static_cast<long long>(m_sofar.won) - static_cast<long long>(m_sofar.cost);
    QList<QStandardItem*> row{resultCell(qs(o.period), false), resultCell(qs(o.drawText()), false),
                              resultCell(QString::number(o.bets), true), resultCell(QString::number(o.cost()), true)};
    for (std::uint64_t count : o.tiers)
        row << resultCell(QString::number(count), true);
    row << resultCell(QString::number(o.won), true) << resultCell(QString::number(net), true)
        << resultCell(qs(backtest::pickedText(o)), false);
    // Columns 0 to 3 are period, draw, bets and cost, so the tiers start at 4 and the coloured
    // cells are the first two tiers. Putting a column before them would need these numbers
    // changed.
    if (o.tiers[0] + o.tiers[1] > 0)
        for (int column : {4, 5})
            row[column]->setForeground(QColor(0xFF, 0x00, 0xFF));
    m_model->appendRow(row);

    const double x = static_cast<double>(m_outcomes.size());
    // The baseline is worked out from all bets so far and turned from cents into yuan before the
    // cost comes off: 12345 cents against a cost of 200 gives -76.55.
    const double chance =
        static_cast<double>(backtest::expectedWonCents(static_cast<long long>(m_sofar.bets))) / 100.0 -
        static_cast<double>(m_sofar.cost);
    m_net->append(x, static_cast<double>(net));
    m_chance->append(x, chance);
    if (step.band)
        addBand(x, step.band->first, step.band->second);
    if (o.tiers[0] + o.tiers[1] > 0)
        m_jackpots->append(x, static_cast<double>(net));
    // Only widened here; takeDone() applies the range to the axis after the batch.
    m_low = std::min({m_low, static_cast<double>(net), chance});
    m_high = std::max({m_high, static_cast<double>(net), chance});
}

// Turns winnings into net by taking off the cost so far: a band of 0 to 300 at a cost of 200 is
// drawn from -200 to 100. The cost is read from m_sofar, so x must be the number of targets
// already added. The caller rescales the value axis.
void BacktestFrame::addBand(double x, std::uint64_t low, std::uint64_t high) {
    const double cost = static_cast<double>(m_sofar.cost);
    m_bandHigh->append(x, static_cast<double>(high) - cost);
    m_bandLow->append(x, static_cast<double>(low) - cost);
    m_bandX = x;
    m_low = std::min(m_low, static_cast<double>(low) - cost);
    m_high = std::max(m_high, static_cast<double>(high) - cost);
}

// Counts the different plans finished on the current target range; a range with no finished run
// gives 0.
long long BacktestFrame::tries() const {
    const auto found = m_tries.find(m_runTargets);
    return found == m_tries.end() ? 0 : static_cast<long long>(found->second.size());
}

void BacktestFrame::finish() {
    // Steps may still be waiting when the run ends, and the tables and summary below need them all
    // in m_outcomes.
    takeDone();
    m_done.reset();
    m_run->setEnabled(true);
    m_cancelButton->setEnabled(false);
    m_export->setEnabled(!m_outcomes.empty());
    showItems();
    // A cancelled run's axis spans the targets done.
    if (m_worker->cancelled())
        applyScale(m_x,
                   backtest::niceScale(0, static_cast<double>(std::max<std::size_t>(1, m_outcomes.size())), 11, 1));
    // This way showSummary() is skipped, so a run without a ticket is not counted as a try.
    if (m_noNumbers && m_noNumbers->load())
        m_summary->setText(qs(backtest::kNoNumbersMessage));
    else
        showSummary();
    // Sent last, so a listener finds the tables, chart and summary complete.
    emit finished();
}

// Rebuilds both tables and the bars from all of m_outcomes; called when a run is cleared and when
// it ends, not for each target.
void BacktestFrame::showItems() {
    const backtest::ItemReport report = backtest::itemReport(m_outcomes);
    m_items->removeRows(0, m_items->rowCount());
    for (const backtest::ItemRecord& r : report.items) {
        QStringList failed;
        for (const std::string& period : r.failedPeriods)
            failed << qs(period);
        // Shown with three decimals, so a gap such as -0.0004 would read "-0.000"; anything below
        // half the last decimal is set to 0, in the sort key as well.
        double gap = static_cast<double>(r.held) - r.expected;
        if (std::fabs(gap) < 0.0005)
            gap = 0; // no "-0.000"
        // The last column shows the failed periods but sorts by how many there are.
        m_items->appendRow({sortedCell(qs(r.form), qs(r.form), false), sortedCell(qs(r.item), qs(r.item), false),
                            sortedCell(QString::number(r.used), qulonglong(r.used), true),
                            sortedCell(QString::number(r.held), qulonglong(r.held), true),
                            sortedCell(QString::number(r.expected, 'f', 3), r.expected, true),
                            sortedCell(QString::number(gap, 'f', 3), gap, true),
                            sortedCell(failed.join(u' '), qulonglong(r.failedPeriods.size()), false)});
    }
    m_failures->removeRows(0, m_failures->rowCount());
    m_failureBars->remove(0, m_failureBars->count());
    QStringList categories;
    double most = 0;
    if (!report.items.empty())
        for (std::size_t n = 0; n < report.failureDraws.size(); ++n) {
            // Row n is for targets on which n items failed. The bar and the category are added in
            // the same pass, so bar n stands over label n.
            m_failures->appendRow({resultCell(QString::number(n), true),
                                   resultCell(QString::number(report.failureDraws[n]), true),
                                   resultCell(QString::number(report.inTicketWith[n]), true)});
            m_failureBars->append(static_cast<double>(report.failureDraws[n]));
            categories << QString::number(n);
            most = std::max(most, static_cast<double>(report.failureDraws[n]));
        }
    m_failureCounts->setCategories(categories);
    // At least 1, so the axis keeps a height when there is nothing to show.
    applyScale(m_failureAxis, backtest::niceScale(0, std::max(1.0, most), 6, 1));
}

void BacktestFrame::showSummary() {
    // Computed anew from the outcomes, not from m_sofar, which serves the rows and the chart.
    const backtest::BacktestSummary summary = backtest::summarize(m_outcomes);
    QString text = qs(backtest::summarySentence(summary));
    // A run whose tickets were all empty gets its own message first; if only some were, their
    // periods are listed after the summary sentence.
    if (summary.targets > 0 && summary.bets == 0)
        text = qs(backtest::kAllTicketsEmptyMessage) + QStringLiteral("\n") + text;
    else if (!summary.emptyPeriods.empty())
        text += qs(backtest::emptySentence(summary.emptyPeriods));
    text += qs(backtest::skippedSentence(m_outcomes));
    // The band's last point is the whole run's (a cancelled run stops between points).
    if (summary.chance && static_cast<double>(m_outcomes.size()) > m_bandX) {
        // Added only when the last drawn point lies before the last target: a run cancelled at 10
        // with points every 4 has m_bandX at 8 and gets one at 10. A run whose band already
        // reached the end gets no second point.
        addBand(static_cast<double>(m_outcomes.size()), summary.chance->low, summary.chance->high);
        applyScale(m_y, backtest::niceScale(m_low, m_high, 9, 1));
    }
    // A cancelled run is reported as partial and never enters m_tries, since its chance does not
    // cover the whole target range.
    if (m_worker->cancelled()) {
        text += QStringLiteral("（已取消：完成了%1期，共%2期，以上只是这%1期的结果）")
                    .arg(m_outcomes.size())
                    .arg(m_expectedTargets);
    } else if (summary.chance && !m_outcomes.empty()) {
        // A try done to the end on these targets; from the second on, the chance that
        // the best of them is luck.
        auto& tried = m_tries[m_runTargets];
        // try_emplace leaves an existing entry alone, so a plan run again has its chance replaced
        // below and the number of tries stays the same.
        const auto [at, added] = tried.try_emplace(m_runPlan, summary.chance->atLeast);
        if (!added)
            at->second = summary.chance->atLeast;
        // The smallest chance among the tries is the best result: with 0.30 and 0.04 the sentence
        // is made from 0.04 and 2 tries.
        double best = 1;
        for (const auto& [plan, p] : tried)
            best = std::min(best, p);
        text += qs(backtest::triesSentence(best, static_cast<long long>(tried.size())));
    }
    if (m_cut)
        text += QStringLiteral("\n") + qs(backtest::kOlderRulesMessage) + QStringLiteral("。");
    text += QStringLiteral("\n回测只说明这些组合在过去会怎样，不能预测开奖。");
    m_summary->setText(text);
}

bool BacktestFrame::exportCsv(const QString& path) {
    // Made absolute so that the note names the full place even for a relative path.
    const QString whole = QFileInfo(path).absoluteFilePath();
    // m_picking was fixed when the run began, so changing the pick box afterwards does not alter
    // the exported columns.
    if (!shell::writeFileAtomic(us(whole), backtest::backtestCsvText(m_outcomes, m_picking))) {
        m_exported->setText(QStringLiteral("无法写入文件：") + whole);
        return false;
    }
    m_exported->setText(QStringLiteral("已导出到：") + whole);
    return true;
}

// An empty path means the dialog was dismissed and nothing is written. When writing fails, the
// message box repeats the text exportCsv() left in m_exported.
void BacktestFrame::askExport() {
    const QString path =
        saveFileName(this, QStringLiteral("导出CSV"), QStringLiteral("历史回测.csv"), QStringLiteral("CSV (*.csv)"));
    if (path.isEmpty())
        return;
    if (!exportCsv(path))
        QMessageBox::information(this, windowTitle(), m_exported->text());
}

} // namespace qxc::app
