/*
 * Builds the widget for one display of the topology drawing: a main label with two small labels,
 * H1 and H2, beside it. pubSetTVDisplayImage() replaces the main label's text with a picture of
 * the requested size, the outline first and the caption over it, then hides the small labels.
 */
#include "Form.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "wizard_art.h"

void Ui_Form::setupUi(QWidget* Form) {
    Form->setObjectName("Form");
    Form->resize(140, 69);
    Form->setWindowTitle(QStringLiteral("Form"));
    gridLayout = new QGridLayout(Form);
    gridLayout->setObjectName("gridLayout");
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    horizontalFrame = new QFrame(Form);
    horizontalFrame->setObjectName("horizontalFrame");
    horizontalFrame->setLineWidth(0);
    verticalLayout_2 = new QVBoxLayout(horizontalFrame);
    verticalLayout_2->setObjectName("verticalLayout_2");
    verticalLayout_2->setSpacing(0);
    verticalLayout_2->setContentsMargins(0, 0, 0, 0);
    // Made without a parent: addLayout() further down gives it one, as it does for verticalLayout.
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName("horizontalLayout");
    horizontalLayout->setSpacing(0);
    displaylabel = new QLabel(QStringLiteral("1234"), horizontalFrame);
    displaylabel->setObjectName("displaylabel");
    displaylabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    QFont font = displaylabel->font();
    font.setPointSize(20);
    displaylabel->setFont(font);
    displaylabel->setStyleSheet(QStringLiteral("background-color: rgb(0, 0, 0);"));
    displaylabel->setFrameShadow(QFrame::Sunken);
    displaylabel->setLineWidth(0);
    displaylabel->setTextFormat(Qt::PlainText);
    displaylabel->setAlignment(Qt::AlignCenter);
    displaylabel->setWordWrap(true);
    horizontalLayout->addWidget(displaylabel);
    verticalLayout = new QVBoxLayout();
    verticalLayout->setObjectName("verticalLayout");
    verticalLayout->setSpacing(0);
    label = new QLabel(QStringLiteral("H1"), horizontalFrame);
    label->setObjectName("label");
    label->setStyleSheet(QStringLiteral("background-color: rgb(0, 0, 0);\nborder: 0.5px solid black;"));
    label_2 = new QLabel(QStringLiteral("H2"), horizontalFrame);
    label_2->setObjectName("label_2");
    label_2->setStyleSheet(QStringLiteral("background-color: rgb(0, 0, 0);"));
    verticalLayout->addWidget(label);
    verticalLayout->addWidget(label_2);
    horizontalLayout->addLayout(verticalLayout);
    verticalLayout_2->addLayout(horizontalLayout);
    gridLayout->addWidget(horizontalFrame, 0, 0);
}

Form::Form(QWidget* parent) : QWidget(parent) { ui.setupUi(this); }

// Height comes before width here, while QImage and QRect below take width first; swapped arguments
// would still compile.
void Form::pubSetTVDisplayImage(const QString& text, int height, int width) {
    ui.displaylabel->clear();
    // A size of zero or less gives no image to paint on, so the label stays blank and H1 and H2
    // keep their state.
    if (width <= 0 || height <= 0) return;
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels. Filled transparent, it lets the label's black
    // background show wherever the outline paints nothing.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    wizardart::paintDisplayOutline(painter, QRectF(0, 0, width, height));
    painter.setPen(QColor(255, 255, 255, 255));
    painter.setFont(QFont(QStringLiteral("Segoe UI Reg"), 8));
    painter.drawText(QRect(0, 0, width, height), Qt::AlignCenter, text);
    // The painter must let go of the image before its pixels are turned into a pixmap.
    painter.end();
    ui.displaylabel->setPixmap(QPixmap::fromImage(image));
    // The label stretches the picture to its own size, so a resize needs no new painting.
    ui.displaylabel->setScaledContents(true);
    ui.displaylabel->setAlignment(Qt::AlignCenter);
    // Hidden widgets take no room in a layout, so the picture gets the whole width.
    ui.label->hide();
    ui.label_2->hide();
}
