// The USB power table's column titles: white text, no background.
#pragma once

#include <QHeaderView>

class UsbPwrCtrlTableHeader : public QHeaderView {
    Q_OBJECT
public:
    UsbPwrCtrlTableHeader(Qt::Orientation orientation, QWidget* parent);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
};
