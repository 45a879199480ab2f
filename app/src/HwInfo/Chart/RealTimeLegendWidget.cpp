#include "RealTimeLegendWidget.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <algorithm>

#include "CircleFrame.h"

namespace Ui {
class RealTimeLegendWidget {
public:
    CircleFrame* circle = nullptr;
    QLabel* name = nullptr;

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
        // The name beside its dot in either direction: the row's room
        // beyond them goes after the name (a name's Latin text keeps to the
        // label's left, right to left too).
        layout->addWidget(circle);
        layout->addWidget(name);
        layout->addStretch(1);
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
    fitName();
}

// Room for the name in steps of ten characters; wider where the font needs
// more, so that no name is cut ("EC internal sensor" needs more than 125).
void RealTimeLegendWidget::fitName() {
    if (!ui_->name) return;  // not set up yet
    const int steps = static_cast<int>(name_.length() / 10) * 30 + 95;
    const QMargins margins = layout()->contentsMargins();
    const int needed = margins.left() + ui_->circle->width() + layout()->spacing() + ui_->name->sizeHint().width() +
                       margins.right();
    setFixedSize(std::max(steps, needed), 16);
}

void RealTimeLegendWidget::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) fitName();
}

RealTimeLegendWidget::~RealTimeLegendWidget() { delete ui_; }
