/*
 * Builds a tile whose colour, name and unit are fixed at construction, while its value changes
 * with each setData. Both setData overloads format the number as text and pass it to the private
 * show(), which stores it and puts it on the label, so valueText() matches what the tile displays.
 * The tile paints its own dark rounded background behind transparent children.
 */
#include "RealTimeInfoWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "CircleFrame.h"

namespace Ui {
class RealTimeInfoWidget {
public:
    CircleFrame* circle;
    QLabel* name;
    QLabel* data;
    QLabel* unit;

    void setupUi(QWidget* form) {
        form->setObjectName("RealTimeInfoWidget");
        auto* outer = new QVBoxLayout(form);
        outer->setSpacing(0);
        outer->setContentsMargins(16, 12, 16, 16);
        auto* top = new QHBoxLayout;
        circle = new CircleFrame(form);
        circle->setObjectName("circle");
        // A dot, whatever room the row gives it.
        circle->setFixedSize(12, 12);
        circle->setFrameShape(QFrame::NoFrame);
        name = plainLabel(form, "name", Qt::AlignLeft | Qt::AlignVCenter);
        top->addWidget(circle, 1);
        top->addWidget(name, 1);
        auto* bottom = new QHBoxLayout;
        data = plainLabel(form, "data", Qt::AlignCenter);
        auto* unitBox = new QVBoxLayout;
        unit = plainLabel(form, "unit", Qt::AlignCenter);
        unitBox->addWidget(unit);
        bottom->addWidget(data, 10);
        bottom->addLayout(unitBox, 1);
        // The stretches share the height one to three between the name row and the value row,
        // leaving room for the 32-pixel digits.
        outer->addLayout(top, 1);
        outer->addLayout(bottom, 3);
    }

private:
    static QLabel* plainLabel(QWidget* form, const char* objectName, Qt::Alignment alignment) {
        auto* label = new QLabel(form);
        label->setObjectName(objectName);
        // A label otherwise guesses the format, and a name with markup in it would be rendered
        // instead of shown as written.
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(alignment);
        return label;
    }
};
}  // namespace Ui

RealTimeInfoWidget::RealTimeInfoWidget(const QColor& color, const QString& name, const QString& unit,
                                       QWidget* parent)
    : QWidget(parent), ui_(new Ui::RealTimeInfoWidget), color_(color), name_(name), unit_(unit) {
    // The labels and the dot exist only after this call, so it comes before the lines that fill
    // them.
    ui_->setupUi(this);
    setFixedSize(215, 88);
    ui_->name->setText(name_);
    ui_->name->setStyleSheet("color: #909090;");
    ui_->unit->setText(unit_);
    ui_->data->setStyleSheet(
        QString("color: rgb(%1,%2,%3);  font-size: 32px;").arg(color_.red()).arg(color_.green()).arg(color_.blue()));
    ui_->circle->color = color_;
    // The children take on this sheet too, so the fill from paintEvent shows behind the labels;
    // their own sheets add just the text colour and size.
    setStyleSheet("background-color:transparent;");
}

RealTimeInfoWidget::~RealTimeInfoWidget() { delete ui_; }

void RealTimeInfoWidget::setData(int value) { show(QString::number(value)); }

// Six digits also hide the error of a value that was a float before: 12.048 held in single
// precision still reads "12.048".
void RealTimeInfoWidget::setData(double value) { show(QString::number(value, 'g', 6)); }

void RealTimeInfoWidget::show(const QString& text) {
    value_ = text;
    ui_->data->setText(value_);
}

void RealTimeInfoWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(rect(), 4, 4);
    painter.fillPath(path, QColor(38, 38, 38));
}
