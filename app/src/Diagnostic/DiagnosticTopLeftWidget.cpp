/*
 * Builds a small row of two clickable labels inside a container with a fixed place in the host.
 * The host or the container owns all that is created, and the form's pointers stay null until
 * setupUi has run.
 */
#include "DiagnosticTopLeftWidget.h"

#include <QFont>
#include <QHBoxLayout>
#include <QSpacerItem>

#include "ClickableLabel.h"

void Ui_DiagnosticTopLeftWidget::setupUi(QWidget* host) {
    if (host->objectName().isEmpty()) host->setObjectName("DiagnosticTopLeftWidget");
    host->resize(114, 44);
    layoutWidget = new QWidget(host);
    layoutWidget->setObjectName("layoutWidget");
    // The host has no layout, so this rectangle stays put when the host is resized. It ends at 10
    // + 26 = 36 of the host's 44px height.
    layoutWidget->setGeometry(QRect(0, 10, 88, 26));
    horizontalLayout = new QHBoxLayout(layoutWidget);
    horizontalLayout->setSpacing(3);
    horizontalLayout->setObjectName("horizontalLayout");
    horizontalLayout->setContentsMargins(0, 0, 0, 0);

    backIcon = new ClickableLabel(layoutWidget);
    backIcon->setObjectName("backIcon");
    backIcon->setText("ICON");  // the page frame puts the picture in
    horizontalLayout->addWidget(backIcon);

    // Zero wide, so the gap between icon and word comes from the layout's spacing of 3.
    horizontalSpacer = new QSpacerItem(0, 20, QSizePolicy::Fixed, QSizePolicy::Minimum);
    horizontalLayout->addItem(horizontalSpacer);

    backTextLabel = new ClickableLabel(layoutWidget);
    backTextLabel->setObjectName("backTextLabel");
    QFont font;
    font.setFamilies({QStringLiteral("Segoe UI")});
    font.setPointSize(12);
    font.setWeight(QFont::Normal);
    backTextLabel->setFont(font);
    backTextLabel->setText("Back");
    horizontalLayout->addWidget(backTextLabel);
}
