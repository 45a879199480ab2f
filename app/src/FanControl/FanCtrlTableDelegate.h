// Paints every cell of a curve table (temperatures and duties as input
// fields, greyed out while editing is off) and opens a real input field on
// the temperature or duty cell the mouse rests on.
#pragma once

#include <QPoint>
#include <QStyledItemDelegate>

#include "FanCtrlTypes.h"

class FanCtrlTableDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    FanCtrlTableDelegate(QObject* parent, QString name);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    void setModeStepCount(FanCtrlModeType modeVersion, FanCtrlStepCount steps);
    void setEdtEnable(bool enable);
    bool edtEnabled() const { return editEnabled_; }

signals:
    void notifyEditorMouseOver(int row, int column);
    void notifyEditorMouseLeave(int row, int column);
    void notifySettingChanged();

public slots:
    void receivedEdtDataChanged();

private:
    int hoverRow_ = -1;
    int hoverColumn_ = -1;
    QPoint lastMouse_;
    int modeVersion_ = FAN_CTRL_MODE_TYPE_0;
    int stepCount_ = FAN_CTRL_STEP_4;
    bool editEnabled_ = true;
    QString name_;
};
