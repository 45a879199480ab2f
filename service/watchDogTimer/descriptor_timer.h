// A single-shot timer on a platform timer descriptor, watched by the event
// loop. It runs on the host's monotonic clock, so on the emulated board it
// follows the board's clock and a test moves that clock instead of waiting.
#pragma once

#include <QObject>
#include <QTimer>

class QSocketNotifier;

namespace WatchDogTimer {

class DescriptorTimer : public QObject {
    Q_OBJECT
public:
    explicit DescriptorTimer(QObject* parent = nullptr);
    ~DescriptorTimer() override;
    DescriptorTimer(const DescriptorTimer&) = delete;
    DescriptorTimer& operator=(const DescriptorTimer&) = delete;

    // Fires timeout() once, intervalMs from now (at least 1 ms).
    void start(int intervalMs);
    void stop();
    bool isActive() const { return active_; }
    int interval() const { return interval_; }

signals:
    void timeout();

private:
    void expired();

    int fd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    // Used only when no timer descriptor could be made: the watchdog must
    // still be reloaded.
    QTimer fallback_;
    bool active_ = false;
    int interval_ = 0;
};

}  // namespace WatchDogTimer
