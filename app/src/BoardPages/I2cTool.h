// The I2C tool page's rules, apart from its widgets: what its four inputs
// accept, how address and bytes are encoded, how a transfer's status reads,
// and which bus a device answers on.
#pragma once

#include <QString>
#include <QValidator>
#include <cstdint>
#include <optional>
#include <vector>

#include "BoardCalls.h"

namespace boardpages::i2c {

QValidator::State validateAddress(const QString& text);    // "0x08".."0x77", prefix required
QValidator::State validateCommand(const QString& text);    // decimal 0..255
QValidator::State validateByteCount(const QString& text);  // decimal 1..255
QValidator::State validateData(const QString& text);       // hex bytes split by blanks

// The 7-bit address as the library takes it: shifted left by one, low 8 bits.
unsigned encodeAddress(const QString& addressText);
unsigned parseDecimal(const QString& text);
// Data box text to bytes (a piece that does not convert gives 0).
std::vector<uint8_t> parseData(const QString& text);
// Read bytes as shown: "0xAB " each.
QString formatBytes(const std::vector<uint8_t>& bytes);
// The failure toast's word for a status.
QString statusWord(uint32_t status);

// The first DesignWare adapter bus under "/sys/class/i2c-dev" on which a
// device answers at `address` (encoded), in the listing's case-blind order.
std::optional<unsigned> findBus(BoardCalls& calls, unsigned address);

}  // namespace boardpages::i2c

// The page's validators: not installed on the boxes, the page asks them.
class SlaveAddressRangeValidator : public QValidator {
    Q_OBJECT
public:
    explicit SlaveAddressRangeValidator(QObject* parent = nullptr) : QValidator(parent) {}
    State validate(QString& input, int& pos) const override;
};

class CommandOffsetValidator : public QValidator {
    Q_OBJECT
public:
    explicit CommandOffsetValidator(QObject* parent = nullptr) : QValidator(parent) {}
    State validate(QString& input, int& pos) const override;
};

class ByteCntValidator : public QValidator {
    Q_OBJECT
public:
    explicit ByteCntValidator(QObject* parent = nullptr) : QValidator(parent) {}
    State validate(QString& input, int& pos) const override;
};

class ContentValidator : public QValidator {
    Q_OBJECT
public:
    explicit ContentValidator(QObject* parent = nullptr) : QValidator(parent) {}
    State validate(QString& input, int& pos) const override;
};
