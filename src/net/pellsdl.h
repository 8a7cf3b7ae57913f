#pragma once
// PellsDL: the program's one way of fetching a file from the internet. It downloads
// one URL into one local file and reports the transfer through its signals. The
// caller is blocked until the transfer ends, but a local event loop keeps the
// window's events running meanwhile (painting, clicks, resizing).
//
// A transfer ends with a 32-bit result code: 0 for success, otherwise one of the
// codes below (the result codes of the Windows URL download facility, onto which
// Qt's network errors are mapped as closely as they fit).

#include <QNetworkReply>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "core/shell/appdir.h"
#include "core/shell/hostsettings.h"

class QNetworkAccessManager;
class QEventLoop;
class QTimer;

namespace qxc::net {

namespace pell {
inline constexpr std::uint32_t kSuccess = 0;
inline constexpr std::uint32_t kInvalidUrl = 0x800C0002;
inline constexpr std::uint32_t kNoSession = 0x800C0003;
inline constexpr std::uint32_t kCannotConnect = 0x800C0004;
inline constexpr std::uint32_t kResourceNotFound = 0x800C0005;
inline constexpr std::uint32_t kFileNotFound = 0x800C0006;
inline constexpr std::uint32_t kDataNotAvailable = 0x800C0007;
inline constexpr std::uint32_t kDownloadFailure = 0x800C0008;
inline constexpr std::uint32_t kAuthenticationFailure = 0x800C0009;
inline constexpr std::uint32_t kConnectionTimeout = 0x800C000B;
inline constexpr std::uint32_t kInvalidRequest = 0x800C000C;
inline constexpr std::uint32_t kUnknownProtocol = 0x800C000D;
inline constexpr std::uint32_t kSecurityProblem = 0x800C000E;
inline constexpr std::uint32_t kCannotLoadData = 0x800C000F;
inline constexpr std::uint32_t kRedirectFailed = 0x800C0014;
inline constexpr std::uint32_t kAborted = 0x80004004; // E_ABORT: stopped by KillPell
inline constexpr std::uint32_t kFailed = 0x80004005;  // E_FAIL: anything the table has no code for

// A response larger than this is aborted (bytes).
inline constexpr qint64 kMaxResponseBytes = 32LL * 1024 * 1024;
// A transfer is aborted once it has run this many times its no-data timeout in all,
// however steadily data trickles in.
inline constexpr int kTotalTimeoutFactor = 10;
} // namespace pell

// The text of a result code for PellDLCrash; "Unknown." for a code not in the table.
QString pellErrorText(std::uint32_t code);
// Why a transfer failed, in words for the player, with the table's text after it:
// "无法连接服务器（代码800C0004）": the reason in words, the result code beside it.
QString pellFailureReason(std::uint32_t code);
// The result code of a transfer that ended with Qt's error (NoError gives 0).
std::uint32_t pellResultCode(QNetworkReply::NetworkError error);

struct PellOptions {
    // A transfer that receives nothing for this long, or that has run
    // kTotalTimeoutFactor times this long in all, is aborted with kConnectionTimeout
    // (connecting and the TLS handshake included), whichever comes first.
    int timeoutSeconds = shell::kDefaultNetTimeoutSeconds;
    // PEM file of extra CA certificates trusted for HTTPS besides the system's; empty
    // or unreadable adds none.
    QString caFile;
    qint64 maxBytes = pell::kMaxResponseBytes; // larger responses end with kDownloadFailure
};

class PellsDL final : public QObject {
    Q_OBJECT
public:
    explicit PellsDL(PellOptions options = {}, QObject* parent = nullptr);
    ~PellsDL() override;

    // Downloads File2DownLoad (an http or https URL) into File2Save and returns when
    // the transfer has ended: true on success. The file is replaced atomically and only
    // on success; a failed transfer leaves it as it was. While a transfer runs on this
    // instance (a window event can get here again), starts nothing and returns nullopt.
    std::optional<bool> StartTheStinkinDownLoad(const QString& File2DownLoad, const QString& File2Save);
    // Aborts the running transfer and raises PellDLCancelled (raised with no transfer
    // running too); the transfer then ends with kAborted and Cancelled true.
    void KillPell();
    // Removes Filename from the download cache; non-zero when an entry was removed.
    // Transfers never answer from a cache anyway: every request goes to the network.
    int DeletePellCache(const QString& Filename);

    bool transferring() const { return m_reply != nullptr; }
    // The result code of the last transfer that ended.
    std::uint32_t lastResult() const { return m_lastResult; }

signals:
    void PellDLStart();
    void PellDLDone();
    void PellDLCrash(quint32 PellErrNum, const QString& PellErrDescr, bool Cancelled);
    void PellDLCancelled();
    // Only when the expected total is known (above 0).
    void PellDLProg(qint64 PellBytesIn, qint64 PellTotalBytes);
    // Every time data arrive; total is -1 or 0 when the server did not announce it.
    void PellDLReceived(qint64 received, qint64 total);

private:
    enum class Abort { None, Killed, Stalled, TooLarge };
    void abortTransfer(Abort why);
    void takeData();

    PellOptions m_options;
    QNetworkAccessManager* m_manager = nullptr;
    QNetworkReply* m_reply = nullptr; // the binding: set while a transfer runs
    QEventLoop* m_loop = nullptr;
    QTimer* m_stallTimer = nullptr;    // restarted by every sign of progress
    QTimer* m_deadlineTimer = nullptr; // started once per transfer
    QByteArray m_data;
    Abort m_abort = Abort::None;
    std::uint32_t m_lastResult = pell::kSuccess;
};

// 下载网络文件: downloads url into AppDir + temp.txt, deleting the old one first, with
// the CA file and the timeout of hosts. The caller reads temp.txt, which is missing
// after a failure; the result code (pell::kSuccess or why it failed, pellErrorText)
// says what happened. While the transfer runs, *mydl (when given) points at it so that
// the window can kill it; it is null again afterwards. progress, when given, hears
// every arrival of data (bytes received, announced total or -1).
std::uint32_t 下载网络文件(const shell::AppDir& appDir, const shell::HostSettings& hosts, const QString& url,
                           PellsDL** mydl = nullptr, const std::function<void(qint64, qint64)>& progress = {});

} // namespace qxc::net
