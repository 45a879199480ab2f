// Accepts a refresh interval: a whole number without a leading zero inside
// [bottom, top].
#pragma once

#include <QIntValidator>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QValidator>

class RefreshIntervalValidator : public QValidator {
    Q_OBJECT
public:
    RefreshIntervalValidator(int bottom, int top, QObject* parent = nullptr);

    State validate(QString& input, int& pos) const override;

private:
    QRegularExpressionValidator* patternChecker_;
    QIntValidator* rangeChecker_;
    QRegularExpression pattern_;
};
