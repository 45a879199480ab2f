// The GPIO table's header: white titles, the pin column's moved in from
// the left, the switch columns' centred.
#pragma once

#include <QHeaderView>

class GpioCtrlTableHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit GpioCtrlTableHeader(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
};
