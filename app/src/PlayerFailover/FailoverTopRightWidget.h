// The failover page's head row: the Enable switch, the info icon and the
// Diagnostic button. It reports what happens to its switch, telling an
// operator's press from a change the program made.
#pragma once

#include <QPoint>
#include <QWidget>

class ClickableLabel;
class QHBoxLayout;
class QPushButton;
class QSpacerItem;
class TeskSwitch;
class servicemanager;

class Ui_FailoverTopRightWidget {
public:
    QHBoxLayout* horizontalLayout_2;
    QSpacerItem* horizontalSpacer;
    QWidget* widget;
    QHBoxLayout* horizontalLayout;
    TeskSwitch* btnSwitch;
    ClickableLabel* btnInfo;
    QSpacerItem* horizontalSpacer_2;
    QPushButton* btnDiagnostic;
    void setupUi(QWidget* FailoverTopRightWidget);
};

class FailoverTopRightWidget : public QWidget {
    Q_OBJECT
public:
    // Follows the state notices of `link` (null: none).
    explicit FailoverTopRightWidget(QWidget* parent = nullptr, servicemanager* link = nullptr);
    ~FailoverTopRightWidget() override;

    TeskSwitch* enableSwitch() const;
    QPushButton* diagnosticButton() const;

signals:
    void notifyIndicatorDialog(const QPoint& at);
    void notifySwitchChangedFromBtn(int state);
    void notifySwitchChanged(int state);
    void notifyDiagnosticPressed();

public slots:
    void setSwitchChecked(bool checked);
    void setSwitchDisabled(bool disabled);
    void onUpdateKYBState(int state);

private:
    void onSwitchStateChanged(int state);
    void onInfoHovered();

    Ui_FailoverTopRightWidget* ui_;
    bool programChange_ = false;
};
