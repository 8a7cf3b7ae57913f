/*
 * Builds one text box per entry of kHostSettingFields and keeps m_boxes and m_problems in that
 * table's order, so a single index serves key, box and message. Each edit clears the last test
 * result and runs recheck, which decides whether saving and testing are enabled. Saving checks the
 * trimmed texts once more and writes them in one update of the settings file. The connection test
 * builds its settings in memory from the boxes, so it tries values not yet saved, then downloads
 * the results page to the scratch file and scans it there.
 */
#include "app/shell/networksettingsdialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/shell/qtext.h"
#include "core/draws/webpagescan.h"
#include "core/shell/inifile.h"
#include "core/shell/settingskeys.h"
#include "core/shell/textfile.h"
#include "net/pellsdl.h"

namespace qxc::app {

NetworkSettingsDialog::NetworkSettingsDialog(shell::AppDir appDir, std::function<draws::DrawHistory()> history,
                                             int currentYear, QWidget* parent)
    : QDialog(parent), m_appDir(std::move(appDir)), m_history(std::move(history)), m_currentYear(currentYear) {
    setObjectName(QStringLiteral("NetworkSettings"));
    setWindowTitle(QStringLiteral("网络设置"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(QStringLiteral("程序只访问这里填写的主机；空着的项目不会联网。"), this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto* form = new QFormLayout;
    const std::string settingsPath = m_appDir.path(shell::paths::kSettings);
    const Result<std::string> read = shell::readIniFile(settingsPath);
    // A settings file that cannot be read counts as empty text, so the dialog still opens and can
    // be filled in.
    const std::string text = read ? read.value() : std::string();
    for (const shell::HostSettingField& field : shell::kHostSettingFields) {
        auto* box = new QLineEdit(qs(shell::iniValue(text, shell::kSettingsSection, field.key)), this);
        box->setObjectName(qs(field.key));
        box->setPlaceholderText(qs(field.hint));
        box->setToolTip(qs(field.hint));
        box->setMinimumWidth(420);
        // The problem line keeps its room while empty, so that the boxes and the
        // dialog stay where they are as the player types.
        auto* problem = new QLabel(this);
        problem->setObjectName(qs(field.key) + QStringLiteral("_problem"));
        problem->setStyleSheet(QStringLiteral("color: #FF0000;"));
        // Ignored keeps a long message from widening the dialog; recheck puts the whole text in
        // the tooltip as well, for when the line is cut off.
        problem->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        problem->setFixedHeight(problem->fontMetrics().height());
        auto* cell = new QVBoxLayout;
        cell->setSpacing(1);
        cell->addWidget(box);
        cell->addWidget(problem);
        form->addRow(qs(field.label) + QStringLiteral("："), cell);
        m_boxes.push_back(box);
        m_problems.push_back(problem);
        // Connected after the box received its stored text in its constructor, so filling the form
        // does not run this handler. That matters because m_result, m_save and m_test are created
        // only after the loop.
        connect(box, &QLineEdit::textChanged, this, [this] {
            m_result->clear(); // a test result speaks of the settings as they were
            recheck();
        });
    }
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    layout->addLayout(form);

    m_result = new QLabel(this);
    m_result->setObjectName(QStringLiteral("testResult"));
    m_result->setWordWrap(true);
    m_result->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_result->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_result->setFixedHeight(m_result->fontMetrics().lineSpacing() * 3 + 4); // room for three lines
    layout->addWidget(m_result);

    auto* buttons = new QDialogButtonBox(this);
    m_test = buttons->addButton(QStringLiteral("测试连接"), QDialogButtonBox::ActionRole);
    m_test->setObjectName(QStringLiteral("testConnection"));
    m_save = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    m_save->setObjectName(QStringLiteral("save"));
    QPushButton* cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancel"));
    layout->addWidget(buttons);
    connect(m_test, &QPushButton::clicked, this, &NetworkSettingsDialog::testConnection);
    // The dialog closes only when save succeeds; otherwise it stays open with the typed texts and
    // the reason in m_result.
    connect(m_save, &QPushButton::clicked, this, [this] {
        if (save())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Sets the first state of the buttons from the stored texts; it needs all the boxes and both
    // buttons to exist.
    recheck();
    setFixedSize(sizeHint()); // one layout, whatever the texts shown in it
}

// Finds the key's position in the table and returns the box at the same position, or nullptr for a
// key not in the table. recheck uses the result for kResultsHostKey unchecked, so that key must
// stay in the table.
QLineEdit* NetworkSettingsDialog::box(std::string_view key) const {
    for (std::size_t i = 0; i < std::size(shell::kHostSettingFields); ++i)
        if (shell::kHostSettingFields[i].key == key)
            return m_boxes[i];
    return nullptr;
}

QString NetworkSettingsDialog::testResult() const { return m_result->text(); }

// Reaches two separate verdicts in one pass over the boxes. A problem in any box turns saving off,
// while testing looks only at the settings it uses: a bad timeout turns both off, but a bad entry
// in a box the test does not use leaves testing enabled.
void NetworkSettingsDialog::recheck() {
    bool usable = true;
    // The test uses the results host, the timeout and the CA file: each must be usable.
    bool testable = shell::isPlainHost(us(box(shell::kResultsHostKey)->text().trimmed()));
    for (std::size_t i = 0; i < m_boxes.size(); ++i) {
        const std::string_view key = shell::kHostSettingFields[i].key;
        const std::string problem = shell::hostSettingProblem(key, us(m_boxes[i]->text().trimmed()));
        m_problems[i]->setText(qs(problem));
        m_problems[i]->setToolTip(qs(problem));
        usable = usable && problem.empty();
        if (key == shell::kNetTimeoutKey || key == shell::kCaFileKey)
            testable = testable && problem.empty();
    }
    m_save->setEnabled(usable);
    m_test->setEnabled(testable);
    m_test->setToolTip(testable ? QString()
                                : QStringLiteral("填写开奖数据网站，并改正标红的网络超时或证书文件后才能测试"));
}

bool NetworkSettingsDialog::save() {
    const std::string path = m_appDir.path(shell::paths::kSettings);
    std::vector<std::string> values;
    // Collects and checks every value before the file is touched, so the first bad one ends the
    // call with nothing written. The check is repeated here because save is public and can be
    // called without the button that recheck guards.
    for (std::size_t i = 0; i < m_boxes.size(); ++i) {
        values.push_back(us(m_boxes[i]->text().trimmed()));
        if (!shell::hostSettingProblem(shell::kHostSettingFields[i].key, values.back()).empty()) {
            m_result->setText(QStringLiteral("有项目填写不正确，没有保存。"));
            return false;
        }
    }
    // One write for all the keys, under the data lock, over the file as it is then:
    // the file holds the old settings or the new ones.
    const Result<void> written = shell::updateIniFile(path, [&](std::string text) {
        // Each pass works on the text the previous one returned, so the final text carries all the
        // keys. values has the same order as the table.
        for (std::size_t i = 0; i < values.size(); ++i)
            text = shell::withIniValue(text, shell::kSettingsSection, shell::kHostSettingFields[i].key, values[i]);
        return text;
    });
    // Only the Unwritable code gets a message naming the path; other failures show the error's own
    // text.
    if (!written) {
        m_result->setText(written.code() == ErrorCode::Unwritable
                              ? QStringLiteral("设置文件不能写入，没有保存：") + qs(path)
                              : qs(written.error()));
        return false;
    }
    return true;
}

void NetworkSettingsDialog::testConnection() {
    // The settings as the boxes give them, checked as reading the file would check them.
    std::string text;
    for (std::size_t i = 0; i < m_boxes.size(); ++i)
        text = shell::withIniValue(text, shell::kSettingsSection, shell::kHostSettingFields[i].key,
                                   us(m_boxes[i]->text().trimmed()));
    // From here on the test uses hosts, the settings as parsed from the text, and no longer the
    // boxes.
    const shell::HostSettings hosts = shell::hostSettings(text, m_appDir);
    const std::string url = shell::httpsUrl(hosts.resultsHost, shell::kResultsHistoryPath);
    // Without a usable address the test ends here, before the button is turned off or anything is
    // contacted.
    if (url.empty()) {
        m_result->setText(QStringLiteral("请先填写开奖数据网站。"));
        return;
    }
    // The button stays off until the download call returns, and is turned on again before the
    // outcome is judged, so a failed test can be repeated.
    m_test->setEnabled(false);
    m_result->setText(QStringLiteral("正在连接 %1 …").arg(qs(url)));
    const std::uint32_t code = net::下载网络文件(m_appDir, hosts, qs(url), nullptr, [this](qint64 received, qint64) {
        // Rounds up to whole KB: 1 byte shows as 1 and 1025 bytes as 2, so 0 appears only while
        // nothing has arrived.
        m_result->setText(QStringLiteral("正在下载开奖数据… %1 KB").arg((received + 1023) / 1024));
    });
    m_test->setEnabled(true);
    const std::string scratch = m_appDir.path(shell::paths::kDownloadScratch);
    if (code != net::pell::kSuccess || !shell::fileExists(scratch)) {
        m_result->setText(QStringLiteral("连接失败：") + net::pellFailureReason(code));
        return;
    }
    // Without a history function the program counts as holding no draws.
    const draws::DrawHistory held = m_history ? m_history() : draws::DrawHistory{};
    // The page is scanned twice, and both scans must come before the scratch file is removed.
    // Against the held draws it yields what the program lacks; against an empty history it yields
    // what the page has for the year. With 100 draws on the page and 97 of them held, news has 3
    // and year has 100.
    const draws::PageScan news = draws::scanResultsPageFile(scratch, held, m_currentYear);
    const draws::PageScan year = draws::scanResultsPageFile(scratch, {}, m_currentYear);
    (void)shell::removeFile(scratch); // or at the next start (shell::removeLeftoverTemporaries)
    QString found;
    if (!news.found() && !year.found()) {
        found = QStringLiteral("连接成功，但页面上没有找到%1年的开奖数据。").arg(m_currentYear);
    } else {
        // Taken from a scan that found something, since back() below needs at least one draw.
        const draws::DrawHistory& shown = year.found() ? year.draws : news.draws;
        found = QStringLiteral("连接成功：页面上有%1年的开奖数据%2期，最新一期为%3期；")
                    .arg(m_currentYear)
                    .arg(shown.size())
                    .arg(qs(shown.back().period));
        found += news.found() ? QStringLiteral("本机缺少其中%1期，可用“数据更新”取得。").arg(news.draws.size())
                              : QStringLiteral("本机的开奖数据已是最新。");
    }
    m_result->setText(found);
}

} // namespace qxc::app
