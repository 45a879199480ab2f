// The power schedule page's worker: reads and writes the board's three
// weekly schedules (power on, reboot, power off) through the board API and
// tells whether the board can schedule power-on. It lives on the page's
// worker thread; weeks come and go as copies in the signals.
//
// A week whose read failed is not written again until a read of it
// succeeds: what the page holds for it is not what the board stores, and
// writing it would replace the stored schedule.
#pragma once

#include <QObject>
#include <optional>

#include "BoardCalls.h"
#include "PwrSchTypes.h"

class PwrSchTaskController : public QObject {
    Q_OBJECT
public:
    explicit PwrSchTaskController(QObject* parent = nullptr);
    explicit PwrSchTaskController(boardpages::BoardCalls& calls, QObject* parent = nullptr);

    // Writes one week (a disabled day as -1, -1; the weekly flag always
    // set); the board's status.
    uint32_t updateFullWeekSetting(const WeekSetting& week, unsigned int kind);
    // Cleans a week read from the board: a day is on only with an hour and
    // a minute and the weekly flag set; a day that is not on is (0, 0, off).
    static void normalizeWeekDataFromApi(WeekSetting* week, bool weekly);

signals:
    void returnComitResult2Model(bool isSuccess);
    // The read's weeks; `weeksRead` has a PwrSchWeekBit for each week the
    // board answered (the others are the last ones read, or all off).
    void returnRetrieveResult2Model(bool isSuccess, WeekSetting powerOn, WeekSetting reboot, WeekSetting powerOff,
                                    int weeksRead);
    void returnBootupIsSuppoted(bool isSupported);

public slots:
    void setPwrSchCurrentSetting(WeekSetting powerOn, WeekSetting reboot, WeekSetting powerOff);
    void getPwrSchStoredSetting();
    void checkPwrSchBootupSuppoted();

private:
    // One kind's week from the board into `week`; false (week untouched)
    // when the board did not answer.
    bool readWeek(unsigned int kind, WeekSetting* week);
    bool bootupSupported();

    WeekSetting powerOn_;
    WeekSetting powerOff_;
    WeekSetting reboot_;
    boardpages::BoardCalls& calls_;
    // Which weeks the last read brought; only those are written.
    int weeksRead_ = 0;
    std::optional<bool> bootup_;
};
