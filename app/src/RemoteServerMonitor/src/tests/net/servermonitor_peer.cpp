// servermonitor_peer TEST_NETNS TEST_PID IFNAME ADDRESS SERVICES [CERT KEY]
//
// A remote server for the server monitor's tests, in a network namespace of
// its own (started through boardemu-nsrun). It checks that namespace first:
// not the test's (TEST_NETNS, as /proc/self/ns/net reads there), nothing
// but the loopback link; and that TEST_PID is in the test's namespace. Then
// it adds a veth pair whose other end, IFNAME, goes to the test's namespace,
// takes ADDRESS (with prefix) and serves SERVICES, a comma list of:
//   http   HTTP on ports 80 and 8080: /auth 401, /missing 404, /slow 200
//          after 1500 ms, /trickle 200 and then a body byte every 500 ms
//          without end, /huge 200 with a 100 GB body of zeros sent as fast
//          as it is taken ("sent N" with the body bytes written when the
//          connection ends), any other path 200
//   https  the same on 443, with the self-signed CERT and KEY
//   tcp    a listener on port 7000 that accepts and holds connections
// ("-" for none: the address still answers pings). Prints "ready" once
// serving, "accept PORT" for each connection and "request PATH" for each
// HTTP request; a line "close tcp" on its standard input stops the port
// 7000 listener ("closed 7000"); exits when its standard input closes.
// Exit codes: 2 usage, 3 not in a fresh namespace, 5 `ip` failed, 6 a
// server could not listen.
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QNetworkInterface>
#include <QSocketNotifier>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/process.h"

namespace {

std::string netnsOf(const std::string& pid) {
    char buf[128] = {};
    const ssize_t n = ::readlink(("/proc/" + pid + "/ns/net").c_str(), buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

void say(const QByteArray& line) {
    std::fputs((line + "\n").constData(), stdout);
    std::fflush(stdout);
}

bool ip(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"ip"};
    argv.insert(argv.end(), args.begin(), args.end());
    const auto r = platform::spawnAndCapture(argv, {});
    if (!r.ok()) std::fprintf(stderr, "ip failed: %s\n", r.errorOutput.c_str());
    return r.ok();
}

// No IPv6 on the link: nothing is sent on it but what the test's checks cause.
void noIpv6(const std::string& link) {
    std::ofstream("/proc/sys/net/ipv6/conf/" + link + "/disable_ipv6") << "1\n";
}

QByteArray response(const QByteArray& status, const QByteArray& extra = {}) {
    return "HTTP/1.1 " + status + "\r\n" + extra + "Content-Length: 2\r\nConnection: close\r\n\r\nok";
}

constexpr qint64 kHugeLength = 100'000'000'000;

QByteArray header(const QByteArray& status, qint64 length) {
    return "HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(length) + "\r\nConnection: close\r\n\r\n";
}

// A body that never ends in time: one byte every 500 ms.
void trickle(QTcpSocket* socket) {
    socket->write(header("200 OK", kHugeLength));
    auto* timer = new QTimer(socket);
    QObject::connect(timer, &QTimer::timeout, socket, [socket] { socket->write("x"); });
    timer->start(500);
}

// A body as large as the header says, written as fast as the peer reads it.
void flood(QTcpSocket* socket) {
    auto* sent = new qint64(0);
    const qint64 headerSize = header("200 OK", kHugeLength).size();
    socket->write(header("200 OK", kHugeLength));
    const QByteArray zeros(64 * 1024, '\0');
    const auto refill = [socket, zeros] {
        while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < zeros.size())
            socket->write(zeros);
    };
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [sent, refill](qint64 n) {
        *sent += n;
        refill();
    });
    QObject::connect(socket, &QTcpSocket::disconnected, socket, [sent, headerSize] {
        say("sent " + QByteArray::number(std::max<qint64>(0, *sent - headerSize)));
    });
    QObject::connect(socket, &QObject::destroyed, [sent] { delete sent; });
    refill();
}

void serveHttp(QTcpSocket* socket) {
    auto* buffer = new QByteArray;
    QObject::connect(socket, &QObject::destroyed, [buffer] { delete buffer; });
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, buffer] {
        buffer->append(socket->readAll());
        if (!buffer->contains("\r\n\r\n")) return;
        const QList<QByteArray> words = buffer->left(buffer->indexOf("\r\n")).split(' ');
        const QByteArray path = words.size() > 1 ? words[1] : QByteArray("/");
        buffer->clear();
        say("request " + path);
        const auto answer = [socket](const QByteArray& bytes) {
            socket->write(bytes);
            socket->disconnectFromHost();
        };
        if (path == "/auth")
            answer(response("401 Unauthorized", "WWW-Authenticate: Basic realm=\"test\"\r\n"));
        else if (path == "/missing")
            answer(response("404 Not Found"));
        else if (path == "/trickle")
            trickle(socket);
        else if (path == "/huge")
            flood(socket);
        else if (path == "/slow")
            QTimer::singleShot(1500, socket, [answer] { answer(response("200 OK")); });
        else
            answer(response("200 OK"));
    });
}

bool listenHttp(QTcpServer* server, quint16 port) {
    QObject::connect(server, &QTcpServer::pendingConnectionAvailable, server, [server, port] {
        while (QTcpSocket* socket = server->nextPendingConnection()) {
            say("accept " + QByteArray::number(port));
            serveHttp(socket);
        }
    });
    return server->listen(QHostAddress::AnyIPv4, port);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 6 && argc != 8) {
        std::fprintf(stderr, "usage: see the head of servermonitor_peer.cpp\n");
        return 2;
    }
    const std::string testNs = argv[1], testPid = argv[2], link = argv[3], address = argv[4];
    const QStringList services = QString::fromLatin1(argv[5]).split(',');

    const std::string own = netnsOf("self");
    const auto links = QNetworkInterface::allInterfaces();
    if (own.empty() || own == testNs || links.size() != 1 || links.front().type() != QNetworkInterface::Loopback)
        return 3;
    if (netnsOf(testPid) != testNs) return 3;

    if (!ip({"link", "add", "eth0", "type", "veth", "peer", "name", link, "netns", testPid})) return 5;
    noIpv6("eth0");
    if (!ip({"addr", "add", address, "dev", "eth0"}) || !ip({"link", "set", "eth0", "up"})) return 5;

    std::vector<QTcpServer*> servers;
    if (services.contains("http")) {
        for (quint16 port : {quint16(80), quint16(8080)}) {
            servers.push_back(new QTcpServer(&app));
            if (!listenHttp(servers.back(), port)) return 6;
        }
    }
    if (services.contains("https") && argc == 8) {
        QFile certFile(QString::fromLocal8Bit(argv[6])), keyFile(QString::fromLocal8Bit(argv[7]));
        if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly)) return 6;
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(QSslCertificate(certFile.readAll()));
        tls.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Ec));
        auto* secure = new QSslServer(&app);
        secure->setSslConfiguration(tls);
        QObject::connect(secure, &QSslServer::startedEncryptionHandshake, secure,
                         [](QSslSocket*) { say("accept 443"); });
        servers.push_back(secure);
        if (!listenHttp(secure, 443)) return 6;
    }
    QTcpServer* listener = nullptr;
    if (services.contains("tcp")) {
        listener = new QTcpServer(&app);
        QObject::connect(listener, &QTcpServer::pendingConnectionAvailable, listener, [listener] {
            while (listener->nextPendingConnection()) say("accept 7000");
        });
        if (!listener->listen(QHostAddress::AnyIPv4, 7000)) return 6;
    }

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buf[64];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) {
            app.quit();
        } else if (listener && std::string(buf, size_t(n)).find("close tcp") != std::string::npos) {
            listener->close();  // connections it took stay held
            say("closed 7000");
        }
    });
    say("ready");
    return app.exec();
}
