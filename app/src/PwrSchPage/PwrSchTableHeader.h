// The power schedule table's header: the model's titles in light grey,
// left-aligned, the day column's 18 pixels in.
#pragma once

#include <QHeaderView>

class PwrSchTableHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit PwrSchTableHeader(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
};
