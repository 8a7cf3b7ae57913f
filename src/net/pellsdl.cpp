/*
 * Fetches a web address into a file while the caller waits in a local event loop, and reports the
 * outcome as a numeric code with texts for it. A transfer is checked, sent, and then watched by
 * two timers and a size limit; these and a user's cancel all end it through one abort routine that
 * records the reason. Once the loop ends, that reason or Qt's own error becomes the code, the body
 * is written if nothing failed, and the closing signal goes out. Because events keep running
 * during the wait, handlers can call back into the object, and the order of the state changes
 * allows for that.
 */
#include "net/pellsdl.h"

#include <QAbstractNetworkCache>
#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>
#include <algorithm>

#include "core/shell/textfile.h"

namespace qxc::net {

// Codes without a case of their own, 0x800C0012 among them, give "Unknown."
QString pellErrorText(std::uint32_t code) {
    switch (code) {
    case 0x800C0002:
        return QStringLiteral("Invalid URL.");
    case 0x800C0003:
        return QStringLiteral("No Session.");
    case 0x800C0004:
        return QStringLiteral("Cannot Connect");
    case 0x800C0005:
        return QStringLiteral("Resource Not Found.");
    case 0x800C0006:
        return QStringLiteral("File Not Found.");
    case 0x800C0007:
        return QStringLiteral("Data Not Available.");
    case 0x800C0008:
        return QStringLiteral("Download Failure.");
    case 0x800C0009:
        return QStringLiteral("Authentication Failure.");
    case 0x800C000A:
        return QStringLiteral("No Valid Media.");
    case 0x800C000B:
        return QStringLiteral("Connection Timeout.");
    case 0x800C000C:
        return QStringLiteral("Invalid Request.");
    case 0x800C000D:
        return QStringLiteral("Unknown Protocol.");
    case 0x800C000E:
        return QStringLiteral("Security Problem.");
    case 0x800C000F:
        return QStringLiteral("Cannot Load Data.");
    case 0x800C0010:
        return QStringLiteral("Cannot Instantiate Object.");
    case 0x800C0011:
        return QStringLiteral("Default Action.");
    case 0x800C0013:
        return QStringLiteral("QueryOption Unknown.");
    case 0x800C0014:
        return QStringLiteral("Redirect Failed.");
    case 0x800C0015:
        return QStringLiteral("Redirect To Dir.");
    case 0x800C0016:
        return QStringLiteral("Cannot Lock Request.");
    case 0x800C0100:
        return QStringLiteral("Code Download Declined.");
    case 0x800C0200:
        return QStringLiteral("Result Dispatched.");
    case 0x800C0300:
        return QStringLiteral("Cannot Replace SFP File.");
    default:
        return QStringLiteral("Unknown.");
    }
}

// Folds Qt's many errors into the smaller set of codes, so several causes can share one code.
// StartTheStinkinDownLoad asks it only when the object did not abort the transfer itself.
std::uint32_t pellResultCode(QNetworkReply::NetworkError error) {
    using E = QNetworkReply::NetworkError;
    switch (error) {
    case E::NoError:
        return pell::kSuccess;
    case E::HostNotFoundError:
    case E::ProxyNotFoundError:
        return pell::kResourceNotFound; // the server or proxy was not found
    case E::ConnectionRefusedError:
    case E::ProxyConnectionRefusedError:
    case E::ProxyConnectionClosedError:
    case E::TemporaryNetworkFailureError:
    case E::UnknownNetworkError:
    case E::UnknownProxyError:
        return pell::kCannotConnect;
    case E::NetworkSessionFailedError:
    case E::BackgroundRequestNotAllowedError:
        return pell::kNoSession;
    case E::TimeoutError:
    case E::ProxyTimeoutError:
        return pell::kConnectionTimeout;
    case E::SslHandshakeFailedError:
        return pell::kSecurityProblem;
    case E::ContentNotFoundError:
    case E::ContentGoneError:
        return pell::kFileNotFound;
    case E::ContentAccessDenied:
    case E::AuthenticationRequiredError:
    case E::ProxyAuthenticationRequiredError:
        return pell::kAuthenticationFailure;
    case E::ProtocolUnknownError:
        return pell::kUnknownProtocol;
    case E::ProtocolInvalidOperationError:
    case E::ContentOperationNotPermittedError:
    case E::ContentConflictError:
    case E::UnknownContentError:
        return pell::kInvalidRequest;
    case E::TooManyRedirectsError:
    case E::InsecureRedirectError:
        return pell::kRedirectFailed;
    case E::RemoteHostClosedError:
    case E::InternalServerError:
    case E::ServiceUnavailableError:
    case E::OperationNotImplementedError:
    case E::UnknownServerError:
        return pell::kDownloadFailure;
    case E::ProtocolFailure:
        return pell::kCannotLoadData;
    // An abort made by this class does not come this way, because its recorded reason is used
    // instead.
    case E::OperationCanceledError:
        return pell::kAborted;
    default:
        return pell::kFailed;
    }
}

// Gives the player's wording; codes without their own words keep the general one set first, and
// the code is added in each case.
QString pellFailureReason(std::uint32_t code) {
    const char16_t* words = u"下载失败";
    switch (code) {
    case pell::kInvalidUrl:
        words = u"网址不正确";
        break;
    case pell::kCannotConnect:
        words = u"无法连接服务器";
        break;
    case pell::kResourceNotFound:
        words = u"找不到服务器";
        break;
    case pell::kFileNotFound:
        words = u"服务器上没有这个页面";
        break;
    case pell::kConnectionTimeout:
        words = u"服务器长时间没有响应";
        break;
    case pell::kSecurityProblem:
        words = u"服务器的证书不受信任";
        break;
    // This code stands for a broken connection, a server error and a body over the size limit, so
    // the words name more than one cause.
    case pell::kDownloadFailure:
        words = u"下载中断或数据过大";
        break;
    case pell::kCannotLoadData:
        words = u"下载的数据不能保存";
        break;
    case pell::kAborted:
        words = u"下载已取消";
        break;
    default:
        break;
    }
    // The code is padded to eight hex digits and put in capitals, for example （代码800C0008）.
    return QString::fromUtf16(words) + QStringLiteral("（代码%1）").arg(code, 8, 16, QLatin1Char('0')).toUpper();
}

// The manager and both timers are children of this object and go with it. Both timers report the
// same reason: one limits the silence between signs of progress, the other the whole transfer.
PellsDL::PellsDL(PellOptions options, QObject* parent)
    : QObject(parent), m_options(std::move(options)), m_manager(new QNetworkAccessManager(this)),
      m_stallTimer(new QTimer(this)), m_deadlineTimer(new QTimer(this)) {
    m_stallTimer->setSingleShot(true);
    connect(m_stallTimer, &QTimer::timeout, this, [this] { abortTransfer(Abort::Stalled); });
    m_deadlineTimer->setSingleShot(true);
    // Qt's default timers may fire up to 5 % early; the limits are promises.
    m_stallTimer->setTimerType(Qt::PreciseTimer);
    m_deadlineTimer->setTimerType(Qt::PreciseTimer);
    connect(m_deadlineTimer, &QTimer::timeout, this, [this] { abortTransfer(Abort::Stalled); });
}

PellsDL::~PellsDL() = default;

// Returns 1 only if an entry was removed. A QNetworkAccessManager has no cache until one is set,
// and the result is then 0.
int PellsDL::DeletePellCache(const QString& Filename) {
    QAbstractNetworkCache* cache = m_manager->cache();
    return cache && cache->remove(QUrl(Filename)) ? 1 : 0;
}

// PellDLCancelled is emitted even when nothing is running. During a transfer it comes before
// PellDLCrash, which follows once the waiting StartTheStinkinDownLoad resumes.
void PellsDL::KillPell() {
    if (m_reply)
        abortTransfer(Abort::Killed);
    emit PellDLCancelled();
}

// The first reason wins: a later timeout or size check cannot replace it.
void PellsDL::abortTransfer(Abort why) {
    if (!m_reply || m_abort != Abort::None)
        return;
    // Must be set before abort(), which emits signals from within the call; their handlers look at
    // m_abort to know that the transfer is over.
    m_abort = why;
    m_reply->abort(); // finished follows at once and ends the local loop
}

// Moves what has arrived into m_data. A body of exactly maxBytes is still accepted, and after an
// abort nothing more is taken.
void PellsDL::takeData() {
    if (!m_reply || m_abort != Abort::None)
        return;
    m_data += m_reply->readAll();
    if (m_data.size() > m_options.maxBytes)
        abortTransfer(Abort::TooLarge);
}

// Blocks until the transfer ends. Returns true on success, false on failure with the code in
// m_lastResult, and nullopt when a transfer is already running, which a handler called from the
// local loop can bring about; m_lastResult is then left alone.
std::optional<bool> PellsDL::StartTheStinkinDownLoad(const QString& File2DownLoad, const QString& File2Save) {
    if (m_reply)
        return std::nullopt;

    // For addresses refused before anything is sent: PellDLCrash comes without a PellDLStart
    // before it.
    auto fail = [this](std::uint32_t code) {
        m_lastResult = code;
        emit PellDLCrash(code, pellErrorText(code), false);
        return false;
    };
    const QUrl url(File2DownLoad, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return fail(pell::kInvalidUrl);
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http"))
        return fail(pell::kUnknownProtocol);

    // The two attributes keep Qt from reading or filling a cache; the headers ask the same of
    // caches along the way.
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setRawHeader("Cache-Control", "no-cache");
    request.setRawHeader("Pragma", "no-cache");
    if (scheme == QLatin1String("https")) {
        // Works on a copy, so the extra certificates join the default ones for this request only.
        // A file that yields no certificate leaves the defaults as they are.
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        if (!m_options.caFile.isEmpty()) {
            const QList<QSslCertificate> extra = QSslCertificate::fromPath(m_options.caFile, QSsl::Pem);
            if (!extra.isEmpty())
                tls.addCaCertificates(extra);
        }
        request.setSslConfiguration(tls);
    }

    m_data.clear();
    // Cleared before the request goes out, since a reason left from the last transfer would make
    // the handlers ignore this one.
    m_abort = Abort::None;
    m_reply = m_manager->get(request);
    QNetworkReply* reply = m_reply;
    // A setting of 0 or less becomes one second, so a stall limit is in force whatever the
    // settings hold.
    const int timeoutSeconds = std::clamp(m_options.timeoutSeconds, 1, shell::kMaxNetTimeoutSeconds);
    const int stallMs = timeoutSeconds * 1000;
    m_stallTimer->start(stallMs);
    // Unlike the stall timer it is not started again on progress, so a server that sends a few
    // bytes now and then is still cut off.
    m_deadlineTimer->start(stallMs * pell::kTotalTimeoutFactor);

    QEventLoop loop;
    // A declared length over the limit ends the transfer before its body is read. A reply that
    // declares none is held to the limit as the data arrives.
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > m_options.maxBytes)
            abortTransfer(Abort::TooLarge);
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, stallMs] {
        m_stallTimer->start(stallMs);
        takeData();
    });
    connect(reply, &QNetworkReply::downloadProgress, this, [this, stallMs](qint64 received, qint64 total) {
        m_stallTimer->start(stallMs);
        if (total > m_options.maxBytes || received > m_options.maxBytes) {
            abortTransfer(Abort::TooLarge);
            return;
        }
        if (m_abort != Abort::None)
            return;
        emit PellDLReceived(received, total);
        // Qt gives total as -1 when the length is unknown, so PellDLProg goes out only with a
        // total that can serve as a divisor.
        if (total > 0)
            emit PellDLProg(received, total);
    });
    // Any TLS progress (handshake steps) counts as the transfer moving.
    connect(reply, &QNetworkReply::encrypted, this, [this, stallMs] { m_stallTimer->start(stallMs); });
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);

    // Emitted after the timers and connections are in place, so a handler may already call
    // KillPell.
    emit PellDLStart();
    // If a PellDLStart handler ended the transfer, finished has already been emitted and its quit
    // had no loop to stop; entering the loop now would wait for a signal that does not come again.
    if (!reply->isFinished())
        loop.exec(QEventLoop::AllEvents);
    m_stallTimer->stop();
    m_deadlineTimer->stop();
    // Fetches what was still unread when the reply finished. If that passes the limit, m_abort
    // becomes TooLarge and the switch below turns it into a failure.
    takeData();

    std::uint32_t code = pell::kSuccess;
    // The recorded reason goes first because Qt reports the same cancelled error for a kill, a
    // stall and an oversized body.
    switch (m_abort) {
    case Abort::Killed:
        code = pell::kAborted;
        break;
    case Abort::Stalled:
        code = pell::kConnectionTimeout;
        break;
    case Abort::TooLarge:
        code = pell::kDownloadFailure;
        break;
    case Abort::None:
        code = pellResultCode(reply->error());
        break;
    }
    // File2Save is written only here, with the whole body in hand, so a transfer that failed does
    // not touch it.
    if (code == pell::kSuccess &&
        !shell::writeFileAtomic(File2Save.toStdString(),
                                std::string_view(m_data.constData(), std::size_t(m_data.size()))))
        code = pell::kCannotLoadData; // the file could not be replaced

    const bool cancelled = m_abort == Abort::Killed;
    m_data.clear();
    m_data.squeeze();
    // Reset before the closing signals, so that their handlers can start the next download. The
    // result is kept in the local code, as such a download would overwrite m_lastResult.
    m_reply = nullptr;
    reply->deleteLater();
    m_lastResult = code;
    if (code == pell::kSuccess) {
        emit PellDLDone();
        return true;
    }
    emit PellDLCrash(code, pellErrorText(code), cancelled);
    return false;
}

// Downloads url to the scratch path and returns the result code; on kSuccess the body lies in that
// file for the caller to read. It returns only when the transfer is over, but events are handled
// meanwhile.
std::uint32_t 下载网络文件(const shell::AppDir& appDir, const shell::HostSettings& hosts, const QString& url,
                           PellsDL** mydl, const std::function<void(qint64, qint64)>& progress) {
    // Where the old scratch file can be removed, a failed download leaves no earlier page that
    // could be taken for the new one.
    const std::string scratch = appDir.path(shell::paths::kDownloadScratch);
    // An old scratch file that cannot be removed is replaced by the download's own
    // atomic write, or, when that fails too, the download fails and says so.
    if (shell::fileExists(scratch))
        (void)shell::removeFile(scratch);
    PellOptions options;
    options.timeoutSeconds = hosts.netTimeoutSeconds;
    options.caFile = QString::fromStdString(hosts.caFile);
    PellsDL download(options);
    if (progress)
        QObject::connect(&download, &PellsDL::PellDLReceived, &download, progress);
    // Lets other handlers reach the running download, for instance to call KillPell. The object
    // lives on this stack, so the pointer is cleared before it goes and must not be kept
    // elsewhere.
    if (mydl)
        *mydl = &download;
    download.DeletePellCache(url);
    QCoreApplication::processEvents();
    // The return value can be dropped because lastResult() tells success and each kind of failure
    // apart.
    download.StartTheStinkinDownLoad(url, QString::fromStdString(scratch));
    QCoreApplication::processEvents();
    if (mydl)
        *mydl = nullptr;
    QCoreApplication::processEvents();
    return download.lastResult();
}

} // namespace qxc::net
