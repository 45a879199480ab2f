// The GPIO table's cells: a two-segment IN / OUT switch in column 1 and a
// Low / High switch in column 2 as persistent editors, the pin number in
// column 0, the hover row and a line under every row.
#pragma once

#include <QStyledItemDelegate>

class GpioCtrlDelegate : public QStyledItemDelegate {
    Q_OBJECT
    Q_PROPERTY(int hoverRow READ hoverRow WRITE setHoverRow)
public:
    explicit GpioCtrlDelegate(QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    void setHoverRow(int row) { hoverRow_ = row; }
    int hoverRow() const { return hoverRow_; }

    // The switch's 160 x 28 place, centred in a cell.
    static QRect switchRect(const QRect& cell);

public slots:
    void commitAndCloseGpioEditor();

private:
    int hoverRow_ = -1;
};
