/*
 * Checks, converts and formats the texts of an I2C transfer, and finds the bus a device answers
 * on. The converters report no errors but fall back to 0, so the text should have passed its
 * validator first. An address goes through validateAddress, then encodeAddress, and the encoded
 * value is what findBus probes with. The validator classes at the end only pass their input on to
 * the free functions.
 */
#include "I2cTool.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <string>

#include "platform/files.h"
#include "platform/host.h"

namespace boardpages::i2c {

namespace {

const QString kAdapterName = QStringLiteral("Synopsys DesignWare I2C adapter");
const char* const kDevClass = "/sys/class/i2c-dev";

QStringList pieces(const QString& text) {
    static const QRegularExpression separator(QStringLiteral("\\s+"));
    return text.split(separator, Qt::SkipEmptyParts);
}

// Empty text is Intermediate, since the user may still be typing. A number out of range is Invalid
// at once, as is text that is no number.
QValidator::State decimalIn(const QString& text, unsigned low, unsigned high) {
    if (text.isEmpty()) return QValidator::Intermediate;
    bool ok = false;
    unsigned value = text.toUInt(&ok, 10);
    return ok && value >= low && value <= high ? QValidator::Acceptable : QValidator::Invalid;
}

}  // namespace

QValidator::State validateAddress(const QString& text) {
    if (text.isEmpty()) return QValidator::Intermediate;
    QString trimmed = text.trimmed();
    // Base 16 would also read a bare "50", so the prefix is demanded here.
    if (!trimmed.startsWith("0x", Qt::CaseInsensitive)) return QValidator::Invalid;
    bool ok = false;
    unsigned value = trimmed.toUInt(&ok, 16);
    return ok && value >= 0x08 && value <= 0x77 ? QValidator::Acceptable : QValidator::Invalid;
}

QValidator::State validateCommand(const QString& text) { return decimalIn(text, 0, 255); }
QValidator::State validateByteCount(const QString& text) { return decimalIn(text, 1, 255); }

QValidator::State validateData(const QString& text) {
    if (text.isEmpty()) return QValidator::Intermediate;
    for (const QString& piece : pieces(text)) {
        bool ok = false;
        unsigned value = piece.toUInt(&ok, 16);
        if (!ok || value > 255) return QValidator::Invalid;
    }
    return QValidator::Acceptable;
}

// The 7-bit address moves up one bit: "0x50" is 80, doubled 160, so 0xA0. Text that does not read
// gives 0.
unsigned encodeAddress(const QString& addressText) {
    bool ok = false;
    unsigned value = addressText.trimmed().toUInt(&ok, 16);
    return ok ? (value * 2) & 0xFFu : 0;
}

unsigned parseDecimal(const QString& text) {
    bool ok = false;
    unsigned value = text.toUInt(&ok, 10);
    return ok ? value : 0;
}

// A piece that fails still takes its place as 0, so the bytes after it keep their positions. Blank
// text gives an empty vector.
std::vector<uint8_t> parseData(const QString& text) {
    std::vector<uint8_t> bytes;
    for (const QString& piece : pieces(text.trimmed())) {
        bool ok = false;
        unsigned value = piece.toUInt(&ok, 16);
        bytes.push_back(ok ? static_cast<uint8_t>(value & 0xFFu) : 0);
    }
    return bytes;
}

// Only the digits are upper-cased, so the x of the prefix stays small: 10 becomes "a", then "0a",
// then "0A". Each byte is followed by a blank, the last one too.
QString formatBytes(const std::vector<uint8_t>& bytes) {
    QString text;
    for (uint8_t b : bytes) text += "0x" + QString::number(b, 16).rightJustified(2, '0').toUpper() + " ";
    return text;
}

QString statusWord(uint32_t status) {
    switch (status) {
        case kStatusInvalidParameter: return QStringLiteral("Invalid paramter");
        case kStatusDeviceNotFound: return QStringLiteral("Device Not Found");
        case kStatusDeviceTimeout: return QStringLiteral("Device Timeout");
        default: return QString("API Error, errorcode = %1").arg(status);
    }
}

std::optional<unsigned> findBus(BoardCalls& calls, unsigned address) {
    auto listing = platform::host().listDir(kDevClass);
    if (!listing) return std::nullopt;
    QStringList entries;
    for (const std::string& name : *listing) {
        if (name == "." || name == "..") continue;
        if (!platform::isDirectory(std::string(kDevClass) + "/" + name)) continue;
        entries << QString::fromStdString(name);
    }
    // The order is that of text, not of numbers: "i2c-10" comes before "i2c-2". It decides which
    // bus wins if the device answers on several.
    std::sort(entries.begin(), entries.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    for (const QString& entry : entries) {
        auto name = platform::readFile(std::string(kDevClass) + "/" + entry.toStdString() + "/name", 4096);
        if (!name) continue;
        QString firstLine = QString::fromUtf8(name->data(), static_cast<qsizetype>(name->size())).section('\n', 0, 0);
        if (!firstLine.contains(kAdapterName)) continue;
        // The bus number is the part after the first dash: "i2c-3" gives 3.
        unsigned bus = entry.section('-', 1, 1).toUInt();  // 0 when it does not read
        // A failed probe only moves the search on to the next adapter. Its status is not passed
        // on, so the caller just sees that no bus was found.
        if (calls.I2CProbeDevice(bus, address) == kStatusSuccess) return bus;
    }
    return std::nullopt;
}

}  // namespace boardpages::i2c

using namespace boardpages::i2c;

QValidator::State SlaveAddressRangeValidator::validate(QString& input, int&) const { return validateAddress(input); }
QValidator::State CommandOffsetValidator::validate(QString& input, int&) const { return validateCommand(input); }
QValidator::State ByteCntValidator::validate(QString& input, int&) const { return validateByteCount(input); }
QValidator::State ContentValidator::validate(QString& input, int&) const { return validateData(input); }
