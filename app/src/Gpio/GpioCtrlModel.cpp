/*
 * Reads the board's GPIO pins once at construction and then keeps direction and level per row for
 * the table. Operator edits arrive through setData, go to the board first and change the row only
 * when the board accepts them; readings arrive through storeReading and are only stored. The row
 * lists share one index, while the input count and the monitored list follow the directions. Each
 * direction change ends in a signal with the new counts, so listeners must find all of these
 * already updated.
 */
#include "GpioCtrlModel.h"

namespace {
constexpr int kProductClassWithGpio = 2;
constexpr int kFunctionGpio = 4;
constexpr int kFunctionExtendedIo = 9;
}  // namespace

GpioCtrlModel::GpioCtrlModel(boardpages::BoardCalls& calls, QObject* parent, int rows, int columns)
    : QStandardItemModel(rows, columns, parent), calls_(calls) {
    readBoard();
    // The parent's class is not known here, so the signal is looked up by name and connected by
    // string. This has to come before the first emission below, or the parent would miss the
    // initial counts.
    if (parent && parent->metaObject()->indexOfSignal("notifyUpdateTopRightLabel(int,int)") >= 0)
        connect(this, SIGNAL(notifyUpdateInOutState(int, int)), parent, SIGNAL(notifyUpdateTopRightLabel(int, int)));
    UpdateInOutState();
    // Replaces the row count passed by the caller with the rows really read: 16 pins of which two
    // failed give 14 rows, and a board without GPIO gives none.
    setRowCount(static_cast<int>(pinStates_.size()));
}

void GpioCtrlModel::readBoard() {
    int productClass = 0;
    // Returning early leaves the default layout with 0 pins, so the model stays empty.
    if (calls_.GetDeviceProductInfo(&productClass) != boardpages::kStatusSuccess ||
        productClass != kProductClassWithGpio)
        return;
    bool supported = false;
    if (calls_.GetFunctionSupport(&supported, kFunctionGpio) != boardpages::kStatusSuccess || !supported) return;
    // Neither answer is checked: a board that does not say has the plain 8 pins.
    bool extended = false;
    calls_.GetFunctionSupport(&extended, kFunctionExtendedIo);
    int pinType = 0;
    calls_.GpioGetGpioPinType(&pinType);
    layout_ = gpio::layoutFor(pinType, extended);

    for (int pin = 0; pin < layout_.pinCount; ++pin) {
        const auto id = static_cast<unsigned int>(TransPinToGPIOId(pin));
        unsigned int direction = gpio::kInput, level = 1;
        bool read = true;
        // DI/DO directions follow from the position and are not asked for: with pin type 1 the
        // first four pins, 0 to 3, are outputs and 4 to 7 inputs.
        if (!isDiDo())
            read = calls_.GpioGetDirection(id, 1, &direction) == boardpages::kStatusSuccess;
        else
            direction = pin < layout_.outputHalf ? gpio::kOutput : gpio::kInput;
        // The level call stands before "&& read", so it is made even when the direction failed;
        // either failure drops the pin.
        read = calls_.GpioGetLevel(id, 1, &level) == boardpages::kStatusSuccess && read;
        if (!read) continue;  // no row for a pin we cannot show
        if (direction == gpio::kInput) {
            ++inputCount_;
            monitored_.append(pin);
        }
        // This list and rowPins_ grow together, so one row index fits both even when pins were
        // skipped.
        pinStates_.append({static_cast<int>(direction), static_cast<int>(level)});
        rowPins_.append(pin);
    }
}

// The first number is the layout's pin count, which also includes pins that have no row.
void GpioCtrlModel::UpdateInOutState() { emit notifyUpdateInOutState(layout_.pinCount, inputCount_); }

QVariant GpioCtrlModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
        case 0:
            return QStringLiteral("PIN #");
        case 1:
            return QStringLiteral("IN / OUT");
        case 2:
            return QStringLiteral("Value");
        default:
            return {};
    }
}

QVariant GpioCtrlModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= pinStates_.size()) return {};
    const auto& [direction, level] = pinStates_[index.row()];
    switch (index.column()) {
        case 0:
            return QString::number(rowPins_[index.row()] + 1);
        case 1:
            return direction == gpio::kOutput;
        case 2:
            return level == 1;
        default:
            return {};
    }
}

Qt::ItemFlags GpioCtrlModel::flags(const QModelIndex& index) const {
    if (index.column() == 1 || index.column() == 2) return Qt::ItemIsEditable | Qt::ItemIsEnabled;
    return Qt::NoItemFlags;
}

bool GpioCtrlModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || index.row() >= pinStates_.size()) return false;
    if (index.column() == 1) return setDirection(index.row(), value.toBool());
    if (index.column() == 2) return setLevel(index, value.toBool());
    return false;
}

bool GpioCtrlModel::setDirection(int row, bool output) {
    if (isDiDo()) return false;  // the header's directions are fixed
    const int pin = rowPins_[row];
    const auto id = static_cast<unsigned int>(TransPinToGPIOId(pin));
    auto& [direction, level] = pinStates_[row];
    if (output) {
        if (calls_.GpioSetDirection(id, 1, gpio::kOutput) != boardpages::kStatusSuccess) return false;
        // Counts only a real change of direction; setting an output to output again must not lower
        // the input count twice.
        if (direction == gpio::kInput) {
            --inputCount_;
            monitored_.removeAll(pin);
        }
        // What the pin drives now; a failed read shows high.
        unsigned int now = 1;
        calls_.GpioGetLevel(id, 1, &now);
        direction = gpio::kOutput;
        level = static_cast<int>(now);
    } else {
        if (calls_.GpioSetDirection(id, 1, gpio::kInput) != boardpages::kStatusSuccess) return false;
        if (direction == gpio::kOutput) {
            ++inputCount_;
            monitored_.append(pin);
        }
        direction = gpio::kInput;
    }
    emit dataChanged(index(row, 0), index(row, 2));
    // Comes after the lists are updated, because a listener may fetch the monitored pins while
    // handling this signal.
    UpdateInOutState();
    return true;
}

// For DI/DO the position decides: with pin type 1, pin 5 gives 5 / 4 = 1 and is an input, pin 3
// gives 0 and is an output.
bool GpioCtrlModel::isInputRow(int row) const {
    return isDiDo() ? layout_.isFixedInput(rowPins_[row]) : pinStates_[row].first == gpio::kInput;
}

bool GpioCtrlModel::storeReading(int pin, bool high) {
    const int row = rowOfPin(pin);
    if (row < 0 || !isInputRow(row)) return false;
    auto& state = pinStates_[row];
    // An unchanged level returns false and emits nothing, so the view repaints only for real
    // changes.
    if ((state.second == 1) == high) return false;
    state.second = high ? 1 : 0;
    const QModelIndex cell = index(row, 2);
    emit dataChanged(cell, cell);
    return true;
}

bool GpioCtrlModel::setLevel(const QModelIndex& index, bool high) {
    const int row = index.row();
    const int pin = rowPins_[row];
    // An input's level is only ever a reading: nothing to send.
    if (isInputRow(row)) return storeReading(pin, high);
    if (calls_.GpioSetLevel(static_cast<unsigned int>(TransPinToGPIOId(pin)), 1, high ? 1 : 0) !=
        boardpages::kStatusSuccess)
        return false;
    pinStates_[row].second = high ? 1 : 0;
    emit dataChanged(index, index);
    return true;
}
