#pragma once
// A local HTTPS server for the tests that download: it listens on 127.0.0.1 with a
// certificate made for the test run (trusted by the program only through ca_file),
// and answers each request by its path, or with a default answer. Nothing leaves
// the machine. It runs on the thread's event loop, so a test that starts a program
// talking to it must keep that loop running (QProcess, QTest::qWaitFor).

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QStandardPaths>
#include <QString>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

namespace qxc::testing {

// A self-signed certificate for 127.0.0.1 made with the openssl tool, in a
// temporary folder that lives as long as this object.
class TestCertificate {
public:
    // False (with why) when the openssl tool is missing or fails.
    bool make(QString* why) {
        if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty()) {
            *why = QStringLiteral("the openssl tool makes the server's certificate");
            return false;
        }
        const QString keyFile = m_dir.filePath(QStringLiteral("key.pem"));
        m_caFile = m_dir.filePath(QStringLiteral("cert.pem"));
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                       QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
                       QStringLiteral("-nodes"), QStringLiteral("-keyout"), keyFile, QStringLiteral("-out"), m_caFile,
                       QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                       QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                       QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-addext"),
                       QStringLiteral("basicConstraints=critical,CA:TRUE")});
        if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0) {
            *why = QStringLiteral("openssl could not make a certificate: ") +
                   QString::fromLocal8Bit(openssl.readAllStandardError());
            return false;
        }
        const QList<QSslCertificate> certificates = QSslCertificate::fromPath(m_caFile);
        QFile key(keyFile);
        if (certificates.size() != 1 || !key.open(QIODevice::ReadOnly)) {
            *why = QStringLiteral("the certificate made by openssl cannot be read");
            return false;
        }
        m_certificate = certificates.front();
        m_key = QSslKey(key.readAll(), QSsl::Ec);
        if (m_key.isNull()) {
            *why = QStringLiteral("the key made by openssl cannot be read");
            return false;
        }
        return true;
    }

    // The PEM file to give the program as ca_file.
    QString caFile() const { return m_caFile; }
    const QSslCertificate& certificate() const { return m_certificate; }
    const QSslKey& key() const { return m_key; }

private:
    QTemporaryDir m_dir;
    QString m_caFile;
    QSslCertificate m_certificate;
    QSslKey m_key;
};

class LocalHttpsServer final : public QTcpServer {
public:
    enum class Answer {
        Page,         // 200 with the body and its length
        PageNoLength, // 200 with the body, no length: the end of the connection ends it
        NotFound,     // 404
        Stall,        // the handshake, then silence
        HugeLength,   // announces 40 MB, sends a little, then silence
        HugeStream,   // 33 MB without a length
        Drip,         // announces 1000 bytes, then sends one every dripIntervalMs, forever
    };
    struct Route {
        Answer answer = Answer::Page;
        QByteArray body;
    };

    explicit LocalHttpsServer(const TestCertificate& certificate)
        : m_certificate(certificate.certificate()), m_key(certificate.key()) {}

    // Listening on 127.0.0.1 at a free port, or null.
    static std::unique_ptr<LocalHttpsServer> start(const TestCertificate& certificate) {
        auto server = std::make_unique<LocalHttpsServer>(certificate);
        if (!server->listen(QHostAddress::LocalHost, 0))
            return nullptr;
        return server;
    }

    // The answer to a path without a route.
    Answer answer = Answer::Page;
    QByteArray body;
    // Answers by request path ("/soft/gx.rar"); they win over the default.
    QHash<QByteArray, Route> routes;
    int requests = 0;
    QList<QByteArray> paths; // the paths asked for, in order
    int dripIntervalMs = 1000;
    int dripped = 0; // bytes sent by Drip answers

    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(serverPort()); }

    void serve(const QByteArray& path, const QByteArray& content) { routes.insert(path, {Answer::Page, content}); }

protected:
    void incomingConnection(qintptr descriptor) override {
        auto* socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        socket->setLocalCertificate(m_certificate);
        socket->setPrivateKey(m_key);
        socket->setPeerVerifyMode(QSslSocket::VerifyNone);
        auto request = std::make_shared<QByteArray>();
        connect(socket, &QSslSocket::readyRead, socket, [this, socket, request] {
            *request += socket->readAll();
            if (!request->contains("\r\n\r\n"))
                return;
            // "GET /path HTTP/1.1"
            const QList<QByteArray> line = request->left(request->indexOf("\r\n")).split(' ');
            const QByteArray path = line.size() >= 2 ? line.at(1) : QByteArray();
            request->clear();
            ++requests;
            paths.append(path);
            const auto route = routes.constFind(path);
            respond(socket, route != routes.constEnd() ? *route : Route{answer, body});
        });
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        socket->startServerEncryption();
    }

private:
    void respond(QSslSocket* socket, const Route& route) {
        switch (route.answer) {
        case Answer::Page:
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                          QByteArray::number(route.body.size()) + "\r\nConnection: close\r\n\r\n" + route.body);
            socket->disconnectFromHost();
            break;
        case Answer::PageNoLength:
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n\r\n" + route.body);
            socket->disconnectFromHost();
            break;
        case Answer::NotFound:
            socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\nnot found");
            socket->disconnectFromHost();
            break;
        case Answer::Stall:
            break;
        case Answer::HugeLength:
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: 40000000\r\n\r\n" + QByteArray(1000, 'x'));
            break;
        case Answer::Drip: {
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n");
            auto* drip = new QTimer(socket); // stops with the connection
            connect(drip, &QTimer::timeout, socket, [this, socket] {
                socket->write("x");
                ++dripped;
            });
            drip->start(dripIntervalMs);
            break;
        }
        case Answer::HugeStream:
            socket->write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
            socket->write(QByteArray(33 * 1024 * 1024, 'x'));
            socket->disconnectFromHost();
            break;
        }
    }

    QSslCertificate m_certificate;
    QSslKey m_key;
};

} // namespace qxc::testing
