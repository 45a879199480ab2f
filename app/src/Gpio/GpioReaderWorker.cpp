/*
 * Reads the levels of all monitored pins as one word and compares it with the word before, bit by
 * bit, to signal changes. The pin list is shared with other threads under the mutex, which also
 * guards the wait between periods, so a stop request ends the loop without waiting out the
 * interval.
 */
#include "GpioReaderWorker.h"

#include <QDeadlineTimer>
#include <QMutexLocker>

#include "GpioPinLayout.h"

GpioReaderWorker::GpioReaderWorker(boardpages::BoardCalls& calls, QObject* parent) : QObject(parent), calls_(calls) {
    int productClass = 0;
    available_ = calls_.GetDeviceProductInfo(&productClass) == boardpages::kStatusSuccess && productClass == 2;
}

void GpioReaderWorker::setPollingInterval(int milliseconds) {
    if (milliseconds > 0) interval_ = milliseconds;
}

void GpioReaderWorker::setGpioIdsToMonitor(const QList<int>& pins) {
    handOverGpioIdsToMonitor(pins);
    uint32_t word = 0;
    if (!pins.isEmpty() && readWord(pins, &word)) lastWord_ = word;
}

void GpioReaderWorker::handOverGpioIdsToMonitor(const QList<int>& pins) {
    QMutexLocker lock(&mutex_);
    pins_ = pins;
    listGiven_ = true;
}

QList<int> GpioReaderWorker::monitored() const {
    QMutexLocker lock(&mutex_);
    return pins_;
}

bool GpioReaderWorker::readWord(const QList<int>& pins, uint32_t* word) {
    unsigned int level = 0;
    if (calls_.GpioGetLevel(gpio::kBankId, gpio::bankMask(pins), &level) != boardpages::kStatusSuccess) return false;
    *word = level;
    return true;
}

bool GpioReaderWorker::pollOnce() {
    // Works on a copy, so the lock is not held during the board call or the signals.
    const QList<int> pins = monitored();
    if (pins.isEmpty()) return true;  // no call at all
    uint32_t word = 0;
    if (!readWord(pins, &word)) {
        emit errorOccurred(QStringLiteral("Failed to read GPIO full mask level."));
        return false;
    }
    if (word == lastWord_) return true;
    for (int pin : pins)
        if (gpio::levelInWord(word, pin) != gpio::levelInWord(lastWord_, pin))
            emit gpioLevelRead(pin, gpio::levelInWord(word, pin));
    // Replaced only after a good read: a change that happens while reads fail is still reported by
    // the next one that succeeds.
    lastWord_ = word;
    return true;
}

void GpioReaderWorker::startPolling() {
    if (!available_) return;
    bool given = false;
    {
        QMutexLocker lock(&mutex_);
        given = listGiven_;
    }
    if (!given) {
        emit errorOccurred(QStringLiteral("m_gpioIdsToMonitor not set in GpioReaderWorker."));
        emit finished();
        return;
    }
    while (!stop_) {
        pollOnce();
        QMutexLocker lock(&mutex_);
        // Checked again under the lock that stopPolling takes, so a stop cannot slip in between
        // the check and the wait and be slept through.
        if (!stop_) wake_.wait(&mutex_, QDeadlineTimer(interval_.load()));
    }
    emit finished();
}

void GpioReaderWorker::stopPolling() {
    QMutexLocker lock(&mutex_);
    stop_ = true;
    wake_.wakeAll();
}
