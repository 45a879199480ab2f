/*
 * Builds one HDMI port piece, an icon beside a caption, and restyles both when its connected state
 * is set. The setter stores the state and emits the change signal, and that signal in turn runs
 * the refresh. The two concrete classes only supply an object name, a minimum size and margins.
 */
#include "HdmiPortPieces.h"

#include <QHBoxLayout>
#include <QLabel>

HdmiPortBase::HdmiPortBase(const char* name, QSize size, QMargins margins, QWidget* parent)
    : QWidget(parent),
      on_(":/resources/images/HDMI_ON.png"),
      off_(":/resources/images/HDMI_OFF.png"),
      icon_(new QLabel(this)),
      label_(new QLabel("HDMI 1", this)) {
    if (objectName().isEmpty()) setObjectName(name);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setMinimumSize(size);
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(8);
    layout->setContentsMargins(margins);
    icon_->setObjectName("icon");
    icon_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    icon_->setMinimumSize(24, 24);
    // Picture and text colour are set by hand to match connected_ starting as true, because
    // refresh does not run until the first setConnected.
    icon_->setPixmap(on_);
    label_->setObjectName("label");
    label_->setStyleSheet("color: #F5F5F5;");
    layout->addWidget(icon_);
    layout->addWidget(label_);
    connect(this, &HdmiPortBase::connectedChanged, this, &HdmiPortBase::refresh);
}

void HdmiPortBase::setConnected(bool connected) {
    // Stored before the signal goes out, since refresh and other listeners read it from there.
    connected_ = connected;
    emit connectedChanged();
}

void HdmiPortBase::setHdmiIndex(int index) { label_->setText(QString("HDMI %1").arg(index)); }

void HdmiPortBase::refresh() {
    label_->setStyleSheet(connected_ ? "color: #F5F5F5;" : "color: #666666;");
    icon_->setPixmap(connected_ ? on_ : off_);
}

KybHdmiWidget::KybHdmiWidget(QWidget* parent) : HdmiPortBase("KybHdmiWidget", {102, 44}, {9, 10, 13, 10}, parent) {}

DisplayHdmiWidget::DisplayHdmiWidget(QWidget* parent)
    : HdmiPortBase("DisplayHdmiWidget", {120, 33}, {16, 4, 4, 0}, parent) {}
