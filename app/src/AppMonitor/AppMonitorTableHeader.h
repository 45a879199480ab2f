// The application table's header: painted titles, a select-all box over
// column 0 and information icons on "Application Status" and "HW LED" whose
// tool-tip event opens the page's legends instead of a standard tool tip.
#pragma once

#include <QHeaderView>
#include <QPointF>

class AppMonitorTableHeader : public QHeaderView {
    Q_OBJECT
public:
    AppMonitorTableHeader(Qt::Orientation orientation, QWidget* parent);

    void setSelect(bool selected);
    bool isSelect() const { return selected_; }
    // Centres of the two information icons, in viewport coordinates.
    QPointF getAppNamePixmapCenterPos() const;
    QPointF getHwLedPixmapCenterPos() const;

signals:
    void selectAllClicked(bool selected);
    void nofityToolTipShow(int section);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    QRect titleRect(const QRect& section, int logicalIndex) const;
    QRect iconRect(const QRect& section, int logicalIndex) const;
    QString title(int section) const;
    QPointF iconCentre(int section) const;

    bool selected_ = false;
};
