// A sensor's value tile: colour dot, name, the current value in large
// digits of the line's colour, and the unit.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace Ui {
class RealTimeInfoWidget;
}

class RealTimeInfoWidget : public QWidget {
    Q_OBJECT
public:
    RealTimeInfoWidget(const QColor& color, const QString& name, const QString& unit, QWidget* parent = nullptr);
    ~RealTimeInfoWidget() override;

    // A whole number ("-3").
    void setData(int value);
    // Six significant digits, trailing zeros dropped ("12.048", "3.3").
    void setData(double value);

    QString valueText() const { return value_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void show(const QString& text);

    Ui::RealTimeInfoWidget* ui_;
    QColor color_;
    QString name_;
    QString value_;
    QString unit_;
};
