// The server table's header: titles in white, a select-all box over the
// check column and an info mark after the titles of the address and LED
// columns, whose tool-tip requests go to the tab (it shows the legends).
#pragma once

#include <QHeaderView>
#include <QPointF>

class ServerMonitorTableHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit ServerMonitorTableHeader(Qt::Orientation orientation, QWidget* parent = nullptr);

    // Drawn at the next repaint; none is requested.
    void setSelect(bool selected) { selected_ = selected; }
    bool isSelect() const { return selected_; }

    // x: the centre of the section's info mark, in header coordinates.
    QPointF getPixmapCenterPos(int section) const;
    QPointF getServerNamePixmapCenterPos() const { return getPixmapCenterPos(2); }
    QPointF getCorrespondingLEDPixmapCenterPos() const { return getPixmapCenterPos(4); }

signals:
    void selectAllClicked(bool selected);
    void notifyHeaderSizeChagned(QSize size);
    void nofityToolTipShow(int section);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void PaintCheckSection(QPainter* painter, const QRect& rect) const;
    void PaintServerNameSection(QPainter* painter, const QRect& rect, int section) const;
    void PaintRefreshInterValSection(QPainter* painter, const QRect& rect, int section) const;
    void PaintCorrespondingLEDSection(QPainter* painter, const QRect& rect, int section) const;
    void PaintHeaderSection(QPainter* painter, const QRect& rect, int section) const;
    void PaintCheckBoxBackground(QPainter* painter, const QRect& rect, bool selected) const;
    void PaintCheckBoxIndicator(QPainter* painter, const QRect& rect, bool selected) const;
    // Where the title sits in a section: centred vertically, 20 px in.
    QRect titleRect(const QRect& rect, int section) const;
    void PaintInfoMark(QPainter* painter, const QRect& rect, int section) const;

    bool selected_ = false;
};
