// The GPIO table's model: one row per pin the board let us read, with its
// direction (column 1, true for an output) and level (column 2, true for
// high). Changes go to the board first; a refused change leaves the row
// as it was.
//
// A pin whose state could not be read has no row, so rows and pins are
// kept apart: every row knows its pin, and the pin number ("PIN #", the
// board id, the reader's bit) is always the pin's own.
#pragma once

#include <QList>
#include <QPair>
#include <QStandardItemModel>

#include "BoardCalls.h"
#include "GpioPinLayout.h"

class GpioCtrlModel : public QStandardItemModel {
    Q_OBJECT
public:
    // Reads the board. When the parent has the signal
    // notifyUpdateTopRightLabel(int,int), the counts go on to it.
    GpioCtrlModel(boardpages::BoardCalls& calls, QObject* parent, int rows, int columns);

    int TransPinToGPIOId(int pin) const { return layout_.gpioId(pin); }
    bool isDiDo() const { return layout_.isDiDo(); }
    const gpio::GpioPinLayout& layout() const { return layout_; }
    // The input pins the reader polls, in the order they became inputs.
    QList<int> GetGpioIdsToMonitor() const { return monitored_; }
    int inputCount() const { return inputCount_; }
    // The pin shown in a row, and the row of a pin (-1: none).
    int pinOfRow(int row) const { return row >= 0 && row < rowPins_.size() ? rowPins_[row] : -1; }
    int rowOfPin(int pin) const { return rowPins_.indexOf(pin); }

    // The reader's reading of an input pin: kept for its row, never sent to
    // the board. A pin that is an output by now (read before the operator
    // switched it) keeps what it drives: the reading is dropped (false).
    bool storeReading(int pin, bool high);

    // Emits notifyUpdateInOutState(pin count, input count).
    void UpdateInOutState();

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    void notifyUpdateInOutState(int totalPins, int inPins);

private:
    void readBoard();
    bool setDirection(int row, bool output);
    bool setLevel(const QModelIndex& index, bool high);
    bool isInputRow(int row) const;

    QList<QPair<int, int>> pinStates_;  // (direction, level) per row
    QList<int> rowPins_;                // the pin of each row
    boardpages::BoardCalls& calls_;
    int inputCount_ = 0;
    gpio::GpioPinLayout layout_;
    QList<int> monitored_;
};
