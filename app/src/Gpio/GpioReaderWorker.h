// Polls the levels of the GPIO table's input pins on a thread of its own:
// one bank read per period, a signal for each pin whose level changed.
//
// The reader never works on the model's list: it polls a copy, handed over
// (under its lock) whenever the model changes the list. Stopping wakes the
// reader at once; a board call already under way is finished, never cut
// off (the board library holds its lock during a call).
#pragma once

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QWaitCondition>
#include <atomic>
#include <cstdint>

#include "BoardCalls.h"

class GpioReaderWorker : public QObject {
    Q_OBJECT
public:
    explicit GpioReaderWorker(boardpages::BoardCalls& calls, QObject* parent = nullptr);

    // Values of 0 or less are ignored.
    void setPollingInterval(int milliseconds);
    // The first list, before the thread starts: also reads the pins' levels
    // once, so that the first period reports changes only.
    void setGpioIdsToMonitor(const QList<int>& pins);
    // A later list (the model switched a pin's direction).
    void handOverGpioIdsToMonitor(const QList<int>& pins);
    bool isWorkerAvailable() const { return available_; }

    // Clears a stop left from the last run; called before the thread starts
    // again, so a stop that comes before the loop begins is not lost.
    void rearm() { stop_ = false; }
    // One period's read: false when the bank read failed.
    bool pollOnce();

signals:
    void gpioLevelRead(int gpioId, uint32_t level);
    void errorOccurred(const QString& message);
    void finished();

public slots:
    // The polling loop; runs on the worker's thread until stopPolling.
    void startPolling();
    // Called directly from another thread while the loop runs.
    void stopPolling();

private:
    QList<int> monitored() const;
    bool readWord(const QList<int>& pins, uint32_t* word);

    std::atomic<bool> stop_{false};
    bool listGiven_ = false;
    std::atomic<int> interval_{1000};
    bool available_ = false;
    boardpages::BoardCalls& calls_;
    uint32_t lastWord_ = 0;

    mutable QMutex mutex_;  // the list, and the stop's wake-up
    QWaitCondition wake_;
    QList<int> pins_;
};
