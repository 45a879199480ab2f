#include "RealTimeLegendWidget.h"

#include <QHBoxLayout>
#include <QLabel>

#include "CircleFrame.h"

namespace Ui {
class RealTimeLegendWidget {
public:
    CircleFrame* circle;
    QLabel* name;

    void setupUi(QWidget* form) {
        form->setObjectName("RealTimeLegendWidget");
        auto* layout = new QHBoxLayout(form);
        layout->setSpacing(8);
        layout->setContentsMargins(0, 0, 0, 0);
        circle = new CircleFrame(form);
        circle->setObjectName("circle");
        // A dot, whatever room the row gives it.
        circle->setFixedSize(12, 12);
        circle->setFrameShape(QFrame::NoFrame);
        name = new QLabel(form);
        name->setObjectName("name");
        layout->addWidget(circle, 1);
        layout->addWidget(name, 1);
    }
};
}  // namespace Ui

RealTimeLegendWidget::RealTimeLegendWidget(const QColor& color, const QString& name, QWidget* parent)
    : QWidget(parent), ui_(new Ui::RealTimeLegendWidget), color_(color), name_(name) {
    ui_->setupUi(this);
    ui_->name->setText(name_);
    ui_->name->setStyleSheet("color: #CCCCCC;");
    ui_->circle->color = color_;
    setStyleSheet("background-color:transparent;");
    // Room for the name in steps of ten characters.
    setFixedSize(static_cast<int>(name_.length() / 10) * 30 + 95, 16);
}

RealTimeLegendWidget::~RealTimeLegendWidget() { delete ui_; }
