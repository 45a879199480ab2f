// The restart cell's editor: after how many failures the system restarts
// ("Never", or every 2 to 10 failures, and a stored count outside those),
// the count as each entry's data.
#pragma once

#include <QString>
#include <QWidget>

class TeskComboBox;

class AppMonitorComboBoxWidget : public QWidget {
    Q_OBJECT
public:
    explicit AppMonitorComboBoxWidget(QWidget* parent = nullptr);

    bool setCurrentComboIndex(int index);
    bool getCurrentComboIndex(int* out) const;
    // The first entry holding this count becomes current; false (and no
    // change) when none does.
    bool setCurrentComboIndexWithData(int value);
    bool getCurrentComboData(int* out) const;
    // Shows a stored FailureMax as the watcher acts on it: below 1 "Never";
    // a count the list does not offer (1, or above 10) is added to it.
    void showFailureMax(int failureMax);
    static QString failureMaxText(int failureMax);
    void setComboBoxEnable(bool enable);
    TeskComboBox* comboBox() const { return combo_; }

signals:
    void notifyComboBoxActivated();

public slots:
    void commitComboBoxIndexChanged();

private:
    TeskComboBox* combo_;
};
