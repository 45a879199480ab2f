// A tab's filter button: an outlined box with the filter text and a filter
// icon; only the icon is clickable.
#pragma once

#include <QWidget>

namespace Ui {
class RealTimeFilterWidget;
}

class RealTimeFilterWidget : public QWidget {
    Q_OBJECT
public:
    explicit RealTimeFilterWidget(QWidget* parent = nullptr);
    ~RealTimeFilterWidget() override;

    void UpdateDisplayText(const QString& text);
    QString displayText() const;

    void mousePress();
    void hoverEnter();
    void hoverLeave();
    bool hovered() const { return hovered_; }

signals:
    void FilterClicked();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Ui::RealTimeFilterWidget* ui_;
    bool hovered_ = false;
};
