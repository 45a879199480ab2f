// Paints every cell of the server table itself (selection as a check box,
// a status dot before the address, the monitoring switch as a pill) and
// turns a left click released on the switch into a change of the model.
#pragma once

#include <QColor>
#include <QStyle>
#include <QStyledItemDelegate>

class ServerMonitorTableDelegate : public QStyledItemDelegate {
    Q_OBJECT
    Q_PROPERTY(int hoverRow MEMBER hoverRow_ WRITE setHoverRow)
public:
    explicit ServerMonitorTableDelegate(QObject* parent = nullptr);

    void setHoverRow(int row) { hoverRow_ = row; }

    // The switch of a cell and the box of the check column, from the cell.
    static QRect switchRect(const QRect& cell);
    static QRect checkBoxRect(const QRect& cell);
    static QRect tickRect(const QRect& cell);
    // The status dot's colour for a server state.
    static QColor statusColour(int state);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    void PaintCheckCol(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void PaintServerNameCol(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void PaintRefreshIntervalCol(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const;
    void PaintCorrespondingLedCol(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const;
    void PaintMonitorCol(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void PaintBottomLine(QPainter* painter, const QStyleOptionViewItem& option) const;
    void PaintServerStatusIcon(QPainter* painter, const QStyleOptionViewItem& option, int state) const;
    void PaintCheckBoxBackground(QPainter* painter, const QRect& cell, QStyle::State state) const;
    void PaintCheckBoxIndicator(QPainter* painter, const QRect& cell, QStyle::State state) const;
    void PaintSwitchBackground(QPainter* painter, const QRect& cell, QStyle::State state) const;
    void PaintSwitchIndicator(QPainter* painter, const QRect& cell, QStyle::State state) const;
    void PaintText(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index, int dx) const;

    int hoverRow_ = -1;
    QColor hoverColour_{31, 31, 31};
};
