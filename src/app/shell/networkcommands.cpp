// The main window's 访问网站 (the site in the default browser) and 网络设置 (the hosts'
// page beside the window), and the offer to open it when a command lacks a host.

#include <QLineEdit>

#include "app/draws/historymodel.h"
#include "app/shell/cpqxc.h"
#include "app/shell/networksettingsdialog.h"
#include "app/shell/platform.h"
#include "app/shell/qtext.h"
#include "core/draws/historygrid.h"
#include "core/shell/hostsettings.h"
#include "core/shell/settingsadvice.h"

namespace qxc::app {

void CPqxc::visitSiteCommand() {
    const std::string url = shell::readHostSettings(m_appDir).siteUrl;
    if (url.empty()) {
        offerNetworkSettings(shell::missingHostAdvice(shell::HostSetting::Site),
                             shell::hostSettingKey(shell::HostSetting::Site));
        return;
    }
    if (!m_platform.openUrl(QUrl(qs(url)))) {
        播放音效(QStringLiteral("error"));
        m_platform.inform(this, browserNotOpenedMessage(qs(url)));
    }
}

void CPqxc::offerNetworkSettings(const std::string& advice, std::string_view key) {
    播放音效(QStringLiteral("error"));
    if (m_platform.confirm(this, qs(shell::networkSettingsOffer(advice))))
        showNetworkSettings(key);
}

void CPqxc::showNetworkSettings(std::string_view key) {
    // One page at a time: a second request brings the open one to the front.
    NetworkSettingsDialog* page = m_networkPage;
    if (page) {
        page->raise();
        page->activateWindow();
    } else {
        page = new NetworkSettingsDialog(
            m_appDir, [this] { return m_historyModel->grid().history(); }, m_platform.now().year, this);
        page->setAttribute(Qt::WA_DeleteOnClose);
        m_networkPage = page;
        page->open();
    }
    if (QLineEdit* field = key.empty() ? nullptr : page->box(key))
        field->setFocus();
}

} // namespace qxc::app
