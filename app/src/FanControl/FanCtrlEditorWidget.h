// The input field of one temperature or duty cell: a line edit and its
// unit. A value is checked on its own (temperature 0..255, duty 0..100) and
// written to the model when the field loses the focus, unless the focus
// went to a popup or another window.
#pragma once

#include <QWidget>

class QEvent;
class QLabel;
class QLineEdit;
class FanCtrlTableModel;

class FanCtrlEditorWidget : public QWidget {
    Q_OBJECT
public:
    FanCtrlEditorWidget(QWidget* parent, FanCtrlTableModel* model, int row, int column);

    void setEdtEnable(bool enable);
    // The text as a whole number (0 when it is not one); whether it was one.
    bool getEdtValue(int* value) const;
    // Shows the model's value of this cell.
    void restoreWidgetDataFromModel();
    // Whether `value` is in this column's range.
    bool inRange(int value) const;
    QLineEdit* lineEdit() const { return edit_; }

signals:
    void notifyEdtValueChanged();

public slots:
    void updateToModelData(QString text);
    void gotFilterEvent(QEvent* event);

private:
    QLabel* unit_;
    QLineEdit* edit_;
    FanCtrlTableModel* model_;
    int row_;
    int column_;
    int startValue_ = 0;
    int pendingValue_ = 0;
};
