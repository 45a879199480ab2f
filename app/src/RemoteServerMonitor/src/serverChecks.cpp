// The checks of one server, run on pool threads. Each works on its copy of
// the entry and a snapshot of the port state, and never touches the list.
// A check measures the server through the board's own ports, as its route
// label says: never through a proxy the desktop's environment names (one
// that answers for every host would show a dead server up).
#include <QDebug>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <chrono>
#include <limits>

#include "bounded_resolve.h"
#include "platform/host.h"
#include "serverMonitorManager.h"
#include "serverMonitoring.h"

namespace serverMonitor {

namespace {

constexpr std::chrono::milliseconds kToolTimeout{1000};
constexpr int kConnectTimeoutMs = 3000;
// How often a running GET looks whether the worker is being ended.
constexpr int kStopPollMs = 100;

int msLeft(ServerMonitor::Clock::time_point until) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - ServerMonitor::Clock::now());
    return int(std::max<std::chrono::milliseconds::rep>(0, left.count()));
}

// What the status of an answer cut off in its body says: reached, as a
// whole answer with that status would have been.
bool statusMeansReached(int status) { return (status >= 200 && status < 400) || status == 401; }

QString runTool(const std::vector<std::string>& argv) {
    platform::RunOptions options;
    options.timeout = kToolTimeout;
    return QString::fromUtf8(platform::run(argv, options).output);
}

}  // namespace

CheckResult ServerMonitor::checkServer(const ServerMonitorStruct& entry, const PortSnapshot& ports) {
    const QString& name = entry.serverName;
    if (!entry.monitoringEnabled) return {QString(), NOT_MONITORED, entry.key};
    if (!ports.anyUp()) return {QString(), NOT_CONFIRMED, entry.key};
    // The whole check of one server ends by this time, whatever it meets.
    const Clock::time_point until = Clock::now() + checkDeadline_;
    const auto cutOff = [&] { return !running_ || Clock::now() >= until; };

    if (manager_->isServerNameIsWebPage(name)) {
        const QStringList urls = name.startsWith(QLatin1String("http")) ? QStringList{name} : getHttpURLList(name);
        CheckResult result{QString(), NOT_CONFIRMED, entry.key};
        QString unresolvedHost;
        for (const QString& url : urls) {
            // Both addresses of a name share its host: one failed lookup
            // answers for the check.
            const QString host = QUrl(url).host(QUrl::FullyDecoded);
            if (!unresolvedHost.isNull() && host == unresolvedHost) break;
            bool unresolved = false;
            result = httpRequest(entry, url, ports, until, &unresolved);
            if (unresolved) unresolvedHost = host;
            if (std::get<1>(result) != NOT_CONFIRMED || cutOff()) break;
        }
        return result;
    }

    if (manager_->isServerNameIP(name)) {
        for (const QString& url : getHttpURLList(name)) {
            const CheckResult result = httpRequest(entry, url, ports, until);
            if (std::get<1>(result) != NOT_CONFIRMED) return result;
            if (cutOff()) return {std::get<0>(result), NOT_CONFIRMED, entry.key};
        }
        const QString label = getRoutePort(name, ports, until);
        if (!QUrl(name, QUrl::TolerantMode).isValid()) return {label, NOT_CONFIRMED, entry.key};
        for (const QString& source : {ports.wifiAddress, ports.lan1Address, ports.lan2Address}) {
            if (cutOff()) break;
            if (isPingAvailableFromSourceIp(source, name)) return {label, CONFIRMED, entry.key};
        }
        return {label, NOT_CONFIRMED, entry.key};
    }

    if (manager_->isIpAddressWithPort(name)) return tcpCheck(entry, ports, until);

    return {QString(), NOT_CONFIRMED, entry.key};
}

CheckResult ServerMonitor::tcpCheck(const ServerMonitorStruct& entry, const PortSnapshot& ports,
                                    Clock::time_point until) {
    QString ip;
    int port = 0;
    extractIpAddressAndPort(entry.serverName, ip, port);
    // No such TCP port: a 16-bit cast would connect somewhere else entirely
    // (99999 is 34463).
    if (port <= 0 || port > std::numeric_limits<quint16>::max()) return {QString(), NOT_CONFIRMED, entry.key};
    const QString label = getRoutePort(ip, ports, until);
    QTcpSocket socket;
    socket.setProxy(QNetworkProxy::NoProxy);
    socket.connectToHost(ip, static_cast<quint16>(port), QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
    if (socket.waitForConnected(std::min(kConnectTimeoutMs, msLeft(until)))) {
        socket.close();
        return {label, CONFIRMED, entry.key};
    }
    if (socket.isOpen()) socket.close();
    return {label, NOT_CONFIRMED, entry.key};
}

CheckResult ServerMonitor::httpRequest(const ServerMonitorStruct& entry, const QString& url, const PortSnapshot& ports,
                                       Clock::time_point until, bool* unresolved) {
    if (until == Clock::time_point{}) until = Clock::now() + checkDeadline_;
    CheckResult result{QString(), NOT_CONFIRMED, entry.key};
    QEventLoop loop;
    QNetworkAccessManager access;
    access.setProxy(QNetworkProxy::NoProxy);
    access.setTransferTimeout(transferTimeoutMs_);
    QObject::connect(&access, &QNetworkAccessManager::finished, &loop, &QEventLoop::quit);
    QNetworkReply* reply = access.get(QNetworkRequest(QUrl(url)));
    // The body is read away as it comes, never kept; a long one is judged
    // by its status and cut off. The bounded buffer keeps the transfer at
    // the pace of this reading.
    reply->setReadBufferSize(kHttpBodyReadLimit);
    qint64 bodyRead = 0;
    int cutStatus = 0;
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        char sink[4096];
        for (qint64 n; cutStatus == 0 && (n = reply->read(sink, sizeof sink)) > 0;) {
            bodyRead += n;
            if (bodyRead > kHttpBodyReadLimit) {
                cutStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                reply->abort();
            }
        }
    });
    // Every byte restarts the transfer time-out: the deadline bounds the
    // whole exchange, and ending the worker cuts it at once.
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
    deadline.start(msLeft(until));
    QTimer stopPoll;
    QObject::connect(&stopPoll, &QTimer::timeout, reply, [this, reply] {
        if (!running_) reply->abort();
    });
    stopPoll.start(kStopPollMs);
    if (!reply->isFinished()) loop.exec();
    deadline.stop();
    stopPoll.stop();
    const QString host = QUrl(url).host(QUrl::FullyDecoded);
    const QNetworkReply::NetworkError error = reply->error();
    // A name the GET could not resolve is not looked up again for its route.
    const QString label = error == QNetworkReply::HostNotFoundError ? QString() : getRoutePort(host, ports, until);
    if (error == QNetworkReply::HostNotFoundError && unresolved) *unresolved = true;
    const bool reached = cutStatus != 0 ? statusMeansReached(cutStatus)
                                        : error == QNetworkReply::NoError ||
                                              error == QNetworkReply::AuthenticationRequiredError;
    if (reached) {
        result = {label, CONFIRMED, entry.key};
    } else {
        result = {label, NOT_CONFIRMED, entry.key};
        if (cutStatus != 0)
            qInfo().noquote().nospace() << "HTTP request Failure HTTP status " << cutStatus << " " << host;
        else
            qInfo().noquote().nospace() << "HTTP request Failure " << error << " " << host;
    }
    delete reply;
    return result;
}

QStringList ServerMonitor::getHttpURLList(const QString& name) {
    return {QStringLiteral("https://") + name, QStringLiteral("http://") + name};
}

QString ServerMonitor::getRoutePort(const QString& host, const PortSnapshot& ports, Clock::time_point until) {
    if (host.isEmpty()) return {};
    if (until == Clock::time_point{}) until = Clock::now() + checkDeadline_;
    // A name is looked up within what is left of the check's time.
    if (!running_) return {};
    const QString address = firstIpv4Within(host, std::chrono::milliseconds(msLeft(until)), &running_);
    if (address.isEmpty()) return {};
    const QString output = runTool({"ip", "route", "get", "to", address.toStdString()});
    const QString label = routeLabel(output, ports);
    if (label.isEmpty()) qInfo().noquote().nospace() << "No route found " << output;
    return label;
}

bool ServerMonitor::isPingAvailableFromSourceIp(const QString& sourceIp, const QString& destination) {
    if (sourceIp.isEmpty() || destination.isEmpty()) return false;
    // One echo request from that address; a reply slower than the tool's
    // time-out counts as none.
    const QString output =
        runTool({"ping", "-w", "3", "-c", "1", "-I", sourceIp.toStdString(), destination.toStdString()});
    if (!output.contains(QLatin1String("seq="))) return false;
    return output.contains(QLatin1String("time="));
}

void ServerMonitor::extractIpAddressAndPort(const QString& text, QString& ip, int& port) {
    static const QRegularExpression pattern = [] {
        QRegularExpression p(QStringLiteral(R"re((\b(?:\d{1,3}\.){3}\d{1,3}\b)(?::(\d+))?)re"));
        p.optimize();  // before any pool thread matches
        return p;
    }();
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) return;
    ip = match.captured(1);
    bool ok = false;
    const int value = match.captured(2).toInt(&ok);
    port = ok ? value : 0;
}

}  // namespace serverMonitor
