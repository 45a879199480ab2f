// The power schedule table: seven rows (Monday first), columns day,
// power-on time and power-off / reboot time. It owns the page's weeks,
// hands copies to the worker on Apply and takes the stored ones back.
#pragma once

#include <QStandardItemModel>
#include <QTime>

#include "PwrSchData.h"

class PwrSchTaskController;

class PwrSchModel : public QStandardItemModel {
    Q_OBJECT
public:
    // Connects its results to the parent's slots of the same signature
    // where the parent has them, and its requests to the controller.
    PwrSchModel(int rows, int columns, QObject* parent, PwrSchTaskController* controller);

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    using QStandardItemModel::setData;
    // False for a column outside 0..2; otherwise the data's answer for
    // (type, row).
    bool getData(int row, int column, PowerSettingType type, DayTimeItem* out) const;
    bool setData(int row, int column, PowerSettingType type, const DayTimeItem* in);
    bool setPoweroffType(DayOfWeekRow row, PowerSettingType type);
    bool getPoweroffType(DayOfWeekRow row, PowerSettingType* type) const;

    // The editors' one way to change a day: optionally sets the day's
    // power-off type to `type`, then takes `enabled` and `time` where given.
    void updateModel(PowerSettingType type, bool setPowerOffType, const bool* enabled, const QTime* time, int row,
                     int column);

    void commitSetting();
    void retrieveSetting();

    // Whether a read result has arrived since the model was made.
    bool hasReadResult() const { return hasReadResult_; }

signals:
    void notifyDataChanged();
    void commitPwrSchSetting(WeekSetting powerOn, WeekSetting reboot, WeekSetting powerOff);
    void retrievePwrSchSetting();
    void returnCommitResult2Gui(bool isSuccess);
    void returnRetrieveResult2Gui(bool isSuccess);

public slots:
    void gotCommitResultFromController(bool isSuccess);
    // Takes the weeks the board answered; a week not read keeps what the
    // page showed.
    void gotRetrieveResultFromController(bool isSuccess, WeekSetting powerOn, WeekSetting reboot,
                                         WeekSetting powerOff, int weeksRead);

private:
    PwrSchData data_;
    PwrSchTaskController* controller_;
    bool hasReadResult_ = false;
};
