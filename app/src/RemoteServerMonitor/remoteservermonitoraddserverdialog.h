// The dialog in which the operator enters a destination and a refresh
// interval. Submit is enabled only while both entries are acceptable; the
// entries are checked when editing ends, when the pointer leaves a box and
// when a box is cleared, not at every keystroke.
#pragma once

#include "TeskDialog.h"

class QHBoxLayout;
class QVBoxLayout;
class DestinationURLValidator;
class RefreshIntervalValidator;
class TeskButton;
class TeskTextBox;

class RemoteServerMonitorAddServerDialog : public TeskDialog {
    Q_OBJECT
public:
    explicit RemoteServerMonitorAddServerDialog(QWidget* parent = nullptr);

    TeskTextBox* destinationBox() const { return destinationBox_; }
    TeskTextBox* intervalBox() const { return intervalBox_; }
    TeskButton* submitButton() const { return submit_; }
    TeskButton* cancelButton() const { return cancel_; }
    // Empties the destination and puts the default interval back (the
    // owner calls it once a submitted server is saved).
    void clearEntries() { resetBoxes(); }

signals:
    void acceptDialog(const QString& destination, const int& refreshInterval);
    void refreshValidatorStateChanged();

public slots:
    void ValidateRefreshInterval();
    void ValidateDestinationURL();
    void CheckSubmitState();

private:
    void GenerateDialogContent();
    void GenerateDialogButton();
    void onSubmit();
    void onCancel();
    void resetBoxes();

    DestinationURLValidator* destinationValidator_;
    RefreshIntervalValidator* intervalValidator_;
    int intervalState_;
    int destinationState_;
    QVBoxLayout* mainLayout_;
    QHBoxLayout* buttonRow_;
    QHBoxLayout* buttonGroup_;
    TeskButton* submit_;
    TeskButton* cancel_;
    TeskTextBox* destinationBox_;
    TeskTextBox* intervalBox_;
};
