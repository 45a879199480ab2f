/*
 * Builds the diagram's cards from nested widgets of fixed size and paints their rounded
 * background. Addresses, light and port states are passed down from the outer card to the inner
 * widget that holds the label, light or port; nothing travels back up. The outer sizes are sums of
 * the inner ones, so a part cannot change size alone, and the failover page reads the card sizes
 * to place cards and links.
 */
#include "DiagramCards.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "HdmiPortPieces.h"

namespace {

// Keeps a name the widget already has. The minimum and the fixed policy hold the size inside a
// layout, while resize() makes it true at once: the page reads size() of cards it has just made,
// before any layout or show has run.
void fixedSize(QWidget* w, const char* name, int width, int height) {
    if (w->objectName().isEmpty()) w->setObjectName(name);
    w->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    w->setMinimumSize(width, height);
    w->resize(width, height);
}

// The picture is shown unscaled; size is only the label's minimum. The label belongs to the
// parent.
QLabel* picture(QWidget* parent, const char* name, const QString& path, int size) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setMinimumSize(size, size);
    label->setPixmap(QPixmap(path));
    return label;
}

// A widget with its own paintEvent() does not get its style sheet background drawn for it, so the
// outer cards draw theirs here. The colour 38, 38, 38 equals the #262626 their style sheets give
// to the children; change both together.
void paintCard(QWidget* card) {
    QPainter painter(card);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(38, 38, 38));
    painter.drawRoundedRect(card->rect(), 4, 4);
}

}  // namespace

// --- status light

IndicatorFrame::IndicatorFrame(QWidget* parent) : QFrame(parent) {
    // The repaint hangs on the signal, so a status written through the Qt property redraws the
    // light just as a direct call does.
    connect(this, &IndicatorFrame::IndicatorStatusChanged, this, &IndicatorFrame::update);
}

void IndicatorFrame::setStatus(int status) {
    status_ = status;
    emit IndicatorStatusChanged();
}

// The cases 0, 1 and 2 are the values of KybInfoWidget::IndicatorStatus. Any other number,
// including the starting status 3, gives grey.
QColor IndicatorFrame::colour(int status) {
    switch (status) {
        case 0:
            return {111, 195, 113};
        case 1:
            return {250, 229, 125};
        case 2:
            return {231, 91, 75};
        default:
            return {102, 102, 102};
    }
}

void IndicatorFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour(status_));
    painter.drawEllipse(rect());
}

// --- device card

DeviceInfoWidget::DeviceInfoWidget(QWidget* parent) : QWidget(parent) {
    // The width adds up from the parts: margins 16 + 16, picture 40, gap 12 and address column 144
    // make 228.
    fixedSize(this, "DeviceInfoWidget", 228, 66);
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(12);
    layout->setContentsMargins(16, 13, 16, 13);
    auto* icon = picture(this, "deviceIcon", ":/resources/images/device.png", 40);
    icon->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    layout->addWidget(icon);

    auto* ipWidget = new QWidget(this);
    fixedSize(ipWidget, "IpWidget", 144, 42);
    auto* column = new QVBoxLayout(ipWidget);
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    ip_ = new QLabel(ipWidget);
    ip_->setObjectName("ip");
    ip_->setStyleSheet("color: #F5F5F5;");
    indicator_ = new IndicatorFrame(ipWidget);
    fixedSize(indicator_, "indicator", 10, 10);
    // With the maximum fixed as well, the light stays square and the ellipse filling it stays a
    // circle.
    indicator_->setMaximumSize(10, 10);
    row->addWidget(ip_);
    row->addWidget(indicator_);
    // The stretch takes the rest of the row, so the light stays next to the address however short
    // the text is.
    row->addStretch();
    column->addLayout(row);
    host_ = new QLabel("This System", ipWidget);
    host_->setObjectName("lbHost");
    host_->setStyleSheet("color: #61ADFF;");
    // Hidden until ShowHostDevice(); no method here hides it again, so a card marked as this
    // system stays marked.
    host_->hide();
    column->addWidget(host_);
    layout->addWidget(ipWidget);
}

void DeviceInfoWidget::SetIpAddress(QString text) { ip_->setText(text); }
void DeviceInfoWidget::ChangeIndicator(int status) { indicator_->setStatus(status); }
void DeviceInfoWidget::ShowHostDevice() { host_->show(); }

HdmiPortWidget::HdmiPortWidget(QWidget* parent) : QWidget(parent) {
    fixedSize(this, "HdmiPortWidget", 228, 44);
    // The selector names borderWidget, so the port widgets inside it do not get the line as well.
    setStyleSheet("QWidget#borderWidget {border-top: 1px solid #666666;}");
    auto* outer = new QHBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(6, 0, 6, 0);
    auto* border = new QWidget(this);
    border->setObjectName("borderWidget");
    // Makes the widget draw its style sheet box, here the separating line at the top.
    border->setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(border);
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    hdmi1_ = new KybHdmiWidget(border);
    hdmi1_->setObjectName("hdmi_1");
    hdmi1_->setHdmiIndex(1);
    auto* frame = new QFrame(border);
    frame->setObjectName("frame");
    frame->setFrameShape(QFrame::NoFrame);
    auto* frameLayout = new QHBoxLayout(frame);
    frameLayout->setSpacing(0);
    frameLayout->setContentsMargins(0, 6, 0, 6);
    auto* line = new QFrame(frame);
    line->setObjectName("line");
    line->setFrameShape(QFrame::VLine);
    line->setMinimumSize(12, 32);
    line->setStyleSheet("color: #666666;");
    frameLayout->addWidget(line);
    hdmi2_ = new KybHdmiWidget(border);
    hdmi2_->setObjectName("hdmi_2");
    hdmi2_->setHdmiIndex(2);
    row->addWidget(hdmi1_);
    row->addWidget(frame);
    row->addWidget(hdmi2_);
    outer->addWidget(border);
}

void HdmiPortWidget::SetHdmiPortConnected(int port, bool connected) {
    if (port == 1) hdmi1_->setConnected(connected);
    if (port == 2) hdmi2_->setConnected(connected);
}

KybInfoWidget::KybInfoWidget(bool isHost, QWidget* parent) : QWidget(parent) {
    fixedSize(this, "KybInfoWidget", 228, 110);
    info_ = new DeviceInfoWidget(this);
    info_->setObjectName("DeviceIpInfo");
    // The two parts are placed by hand, not by a layout: 66 for the device part and 44 for the
    // ports fill the card's height of 110.
    info_->setGeometry(0, 0, 228, 66);
    ports_ = new HdmiPortWidget(this);
    ports_->setObjectName("DeviceHdmiInfo");
    ports_->setGeometry(0, 66, 228, 44);
    if (isHost) info_->ShowHostDevice();
    // Without a selector the colour also reaches the nested widgets, which then match the
    // background painted in paintEvent().
    setStyleSheet("background-color: #262626;");
}

void KybInfoWidget::SetIpAddress(QString text) { info_->SetIpAddress(text); }
// The enum is passed on as a plain int, so its values have to agree with the cases in
// IndicatorFrame::colour().
void KybInfoWidget::SetIndicatorStatus(IndicatorStatus status) { info_->ChangeIndicator(status); }
void KybInfoWidget::SetHdmiPortConnected(int port, bool connected) { ports_->SetHdmiPortConnected(port, connected); }
void KybInfoWidget::paintEvent(QPaintEvent*) { paintCard(this); }

// --- display card

DisplayWidget::DisplayWidget(QWidget* parent) : QWidget(parent) {
    // The height adds up as 12 + 40 + 4 + 22 + 12 = 90: margins, picture, gap and address label.
    fixedSize(this, "DisplayWidget", 153, 90);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addWidget(picture(this, "icon", ":/resources/images/display.png", 40));
    ip_ = new QLabel(this);
    ip_->setObjectName("ip");
    ip_->setMinimumHeight(22);
    ip_->setStyleSheet("color: #F5F5F5;");
    layout->addWidget(ip_);
}

void DisplayWidget::SetIpAddress(QString text) { ip_->setText(text); }

DisplayHdmiPortWidget::DisplayHdmiPortWidget(QWidget* parent) : QWidget(parent) {
    fixedSize(this, "DisplayHdmiPortWidget", 120, 90);
    setStyleSheet("QWidget#borderWidget { border-left: 1px solid #666666;}");
    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 6, 0, 6);
    auto* border = new QWidget(this);
    // The outer margins of 6 + 6 leave 78 of the height of 90. The middle strip takes 12 of that,
    // so 66 remain for the two inputs.
    fixedSize(border, "borderWidget", 120, 78);
    border->setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(border);
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    hdmi1_ = new DisplayHdmiWidget(border);
    hdmi1_->setObjectName("hdmi_1");
    hdmi1_->setHdmiIndex(1);
    auto* middle = new QWidget(border);
    // The name given here is the one the selector on the next line asks for; under another name
    // the strip would lose its left border, which carries the line on between the two inputs.
    fixedSize(middle, "widget", 120, 12);
    middle->setStyleSheet("QWidget#widget { border-left: 1px solid #666666;}");
    auto* middleLayout = new QHBoxLayout(middle);
    middleLayout->setSpacing(0);
    middleLayout->setContentsMargins(6, 6, 6, 0);
    auto* line = new QFrame(middle);
    line->setObjectName("line");
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet("color: #666666;");
    middleLayout->addWidget(line);
    hdmi2_ = new DisplayHdmiWidget(border);
    hdmi2_->setObjectName("hdmi_2");
    hdmi2_->setHdmiIndex(2);
    column->addWidget(hdmi1_);
    column->addWidget(middle);
    column->addWidget(hdmi2_);
    outer->addWidget(border);
}

void DisplayHdmiPortWidget::SetHdmiPortConnected(int port, bool connected) {
    if (port == 1) hdmi1_->setConnected(connected);
    if (port == 2) hdmi2_->setConnected(connected);
}

DisplayInfoWidget::DisplayInfoWidget(QWidget* parent) : QWidget(parent) {
    // Address part and port part stand side by side without a gap: 153 + 120 = 273.
    fixedSize(this, "DisplayInfoWidget", 273, 90);
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    info_ = new DisplayWidget(this);
    info_->setObjectName("Info");
    ports_ = new DisplayHdmiPortWidget(this);
    ports_->setObjectName("HdmiPort");
    layout->addWidget(info_);
    layout->addWidget(ports_);
    setStyleSheet("background-color: #262626;");
}

void DisplayInfoWidget::SetIpAddress(QString text) { info_->SetIpAddress(text); }
void DisplayInfoWidget::SetHdmiPortConnected(int port, bool connected) {
    ports_->SetHdmiPortConnected(port, connected);
}
void DisplayInfoWidget::paintEvent(QPaintEvent*) { paintCard(this); }
