// Paints the USB power table (names, pill switches, the hover row) and
// turns a left click on a switch into a switch request.
#pragma once

#include <QStyledItemDelegate>

class UsbPwrCtrlDelegate : public QStyledItemDelegate {
    Q_OBJECT
    Q_PROPERTY(int hoverRow READ hoverRow WRITE setHoverRow)
public:
    explicit UsbPwrCtrlDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    void setHoverRow(int row) { hoverRow_ = row; }
    int hoverRow() const { return hoverRow_; }

    // The 40 x 20 switch centred in a cell.
    static QRect switchRect(const QRect& cell);

private:
    int hoverRow_ = -1;
};
