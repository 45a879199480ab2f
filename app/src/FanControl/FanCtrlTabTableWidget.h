// One fan's tab: the curve table (point number, temperature, duty) and, on
// five-mode boards, the "Load Values From ..." box that copies a preset
// curve into it. Values are editable only in manual mode, for a fan the
// board supports.
#pragma once

#include <QWidget>

#include "FanCtrlTypes.h"

class QTableView;
class FanCtrlTableModel;
class FanCtrlTableHeader;
class FanCtrlTableDelegate;
class TeskComboBox;
class TeskScrollBar;

class FanCtrlTabTableWidget : public QWidget {
    Q_OBJECT
public:
    explicit FanCtrlTabTableWidget(QWidget* parent = nullptr);
    ~FanCtrlTabTableWidget() override;

    // Builds the table; called once.
    void initTableWidget(int fanNo, FanCtrlModeType modeVersion, FanCtrlStepCount steps, bool supported);
    // Editable only in manual mode (1 or 6), for a supported fan.
    void applyMode(int fanCtrlMode);

    FanCtrlTableModel* model() const { return model_; }
    QTableView* view() const { return view_; }
    TeskComboBox* templateBox() const { return templateBox_; }
    FanCtrlTableDelegate* delegate() const { return delegate_; }

signals:
    void notifyReqSingleFanNsmf(int fanCtrlMode, int fanNo);
    void notifySettingChanged();

public slots:
    void handleEditorMouseOver(int row, int column);
    void handleEditorMouseLeave(int row, int column);
    void onSettingChanged();
    void onComboboxLineEditorEvent();

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    void onTemplatePicked(int index);
    void showPlaceholder();

    FanCtrlTableModel* model_ = nullptr;
    FanCtrlTableHeader* header_ = nullptr;
    FanCtrlTableDelegate* delegate_ = nullptr;
    int modeVersion_ = FAN_CTRL_MODE_TYPE_0;
    int stepCount_ = FAN_CTRL_STEP_4;
    QTableView* view_ = nullptr;
    TeskComboBox* templateBox_ = nullptr;
    TeskScrollBar* scrollBar_ = nullptr;
    bool supported_ = true;
    int fanNo_ = -1;
    int columnWidths_[4] = {780, 110, 110, 20};
};
