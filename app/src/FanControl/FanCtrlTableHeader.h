// The column titles of a curve table, the value titles over their input
// fields.
#pragma once

#include <QHeaderView>

class FanCtrlTableHeader : public QHeaderView {
    Q_OBJECT
public:
    FanCtrlTableHeader(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
};
