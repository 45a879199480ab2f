// The GPIO page: a row per pin with its IN / OUT and Low / High switches,
// and the level reader that keeps the inputs' rows up to date while the
// page is shown. The page stack calls SetGpioReaderEnable and
// UpdateTopTightInOutState by name, so both are invokable.
#pragma once

#include <QWidget>
#include <cstdint>
#include <memory>

#include "BoardCalls.h"

class GpioCtrlDelegate;
class GpioCtrlModel;
class GpioCtrlTableHeader;
class GpioReaderWorker;
class QThread;
class Ui_GpioControlCustomWidget;
class QTableView;
class QScrollBar;

class GpioControlCustomWidget : public QWidget {
    Q_OBJECT
public:
    explicit GpioControlCustomWidget(QWidget* parent = nullptr);
    GpioControlCustomWidget(boardpages::BoardCalls& calls, QWidget* parent = nullptr);
    ~GpioControlCustomWidget() override;

    // Starts or stops the level reader; nothing without one. Stopping waits
    // for a board call under way to end (the library's time-out bounds it).
    Q_INVOKABLE void SetGpioReaderEnable(bool enable);
    // Reports (pins, inputs) again through notifyUpdateTopRightLabel.
    Q_INVOKABLE void UpdateTopTightInOutState();

    bool isReaderRunning() const;
    QTableView* table() const;
    QScrollBar* sideScrollBar() const;
    GpioCtrlModel* model() const { return model_; }
    GpioReaderWorker* worker() const { return worker_; }

signals:
    void notifyUpdateTopRightLabel(int totalPins, int inPins);

public slots:
    void onGpioLevelRead(int pinId, uint32_t level);
    void onWorkerError(const QString& message);

private:
    void stopReader();

    GpioCtrlModel* model_ = nullptr;
    GpioCtrlDelegate* delegate_ = nullptr;
    GpioCtrlTableHeader* header_ = nullptr;
    std::unique_ptr<Ui_GpioControlCustomWidget> ui_;
    QThread* thread_ = nullptr;
    GpioReaderWorker* worker_ = nullptr;
};
