/*
 * Decides by trying the accepted forms in turn: web page first, then the address forms, stopping
 * at the first match. Work is done on a trimmed copy, so the caller's text keeps its spaces.
 */
#include "destinationurlvalidator.h"

#include "serverMonitorManager.h"

DestinationURLValidator::DestinationURLValidator(QObject* parent)
    : QValidator(parent),
      ipv4Checker_(new QRegularExpressionValidator(this)),
      ipv6Checker_(new QRegularExpressionValidator(this)),
      ipv4Pattern_(QStringLiteral("(([0-9]|[1-9][0-9]|1[0-9][0-9]|2[0-4][0-9]|25[0-5])\\.){3}"
                                  "([0-9]|[1-9][0-9]|1[0-9][0-9]|2[0-4][0-9]|25[0-5])(?::(\\d{1,5}))?")),
      ipv6Pattern_(QStringLiteral("((([0-9a-fA-F]){1,4})\\:){7}([0-9a-fA-F]){1,4}")) {
    ipv4Checker_->setRegularExpression(ipv4Pattern_);
    ipv6Checker_->setRegularExpression(ipv6Pattern_);
}

QValidator::State DestinationURLValidator::validate(QString& input, int& pos) const {
    QString t = input.trimmed();
    if (serverMonitor::ServerMonitorManager::Inst()->isServerNameIsWebPage(t)) return Acceptable;
    return validateIPAddress(t, pos) ? Acceptable : Invalid;
}

bool DestinationURLValidator::validateIPAddress(QString& input, int& pos) const {
    if (input.split(QLatin1Char('/')).size() >= 2 &&
        serverMonitor::ServerMonitorManager::Inst()->isIpAddressWithPort(input))
        return true;
    // A partial address such as "10.0." is Intermediate to the checker, which counts as a failure
    // here.
    if (ipv4Checker_->validate(input, pos) == Acceptable) return true;
    return ipv6Checker_->validate(input, pos) == Acceptable;
}
