// Accepts a destination to monitor: a web page (as the server list manager
// tells them), an IPv4 address with an optional port, a path that carries
// a dotted address, or a full eight-group IPv6 address. Never Intermediate.
#pragma once

#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QValidator>

class DestinationURLValidator : public QValidator {
    Q_OBJECT
public:
    explicit DestinationURLValidator(QObject* parent = nullptr);

    State validate(QString& input, int& pos) const override;
    bool validateIPAddress(QString& input, int& pos) const;

private:
    QRegularExpressionValidator* ipv4Checker_;
    QRegularExpressionValidator* ipv6Checker_;
    QRegularExpression ipv4Pattern_;
    QRegularExpression ipv6Pattern_;
};
