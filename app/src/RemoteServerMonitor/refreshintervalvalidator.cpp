/*
 * Checks the digit pattern first and the range only after a match, on a trimmed copy. "060" is
 * Invalid at the pattern; with a bottom of 30, "5" passes it and comes back Intermediate from the
 * range check.
 */
#include "refreshintervalvalidator.h"

RefreshIntervalValidator::RefreshIntervalValidator(int bottom, int top, QObject* parent)
    : QValidator(parent),
      patternChecker_(new QRegularExpressionValidator(this)),
      rangeChecker_(new QIntValidator(bottom, top, this)),
      pattern_(QStringLiteral("[1-9][0-9]*")) {
    patternChecker_->setRegularExpression(pattern_);
}

QValidator::State RefreshIntervalValidator::validate(QString& input, int& pos) const {
    QString t = input.trimmed();
    State r = patternChecker_->validate(t, pos);
    if (r == Acceptable) r = rangeChecker_->validate(t, pos);
    return r;
}
