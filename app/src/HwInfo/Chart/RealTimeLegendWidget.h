// A chart legend entry: the line's colour dot and the sensor's name.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace Ui {
class RealTimeLegendWidget;
}

class RealTimeLegendWidget : public QWidget {
    Q_OBJECT
public:
    RealTimeLegendWidget(const QColor& color, const QString& name, QWidget* parent = nullptr);
    ~RealTimeLegendWidget() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void fitName();

    Ui::RealTimeLegendWidget* ui_;
    QColor color_;
    QString name_;
};
