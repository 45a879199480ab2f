/*
 * Lays out an icon label and a "Back" label in one row on a widget supplied by the caller. The
 * public pointers are null until setupUi() has run, and it connects no signals.
 */
#include "DiagnosticTopLeftWidget.h"

#include <QFont>
#include <QHBoxLayout>

#include "ClickableLabel.h"

void Ui_DiagnosticTopLeftWidget::setupUi(QWidget* w) {
    w->resize(114, 44);
    // Everything below hangs from w through Qt ownership, so the stored pointers dangle once w is
    // deleted.
    layoutWidget = new QWidget(w);
    layoutWidget->setObjectName("layoutWidget");
    // The row has a fixed rectangle and no layout on w, so it does not follow when w is resized.
    layoutWidget->setGeometry(QRect(0, 10, 88, 26));
    horizontalLayout = new QHBoxLayout(layoutWidget);
    horizontalLayout->setSpacing(3);
    horizontalLayout->setObjectName("horizontalLayout");
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    backIcon = new ClickableLabel(layoutWidget);
    backIcon->setObjectName("backIcon");
    backIcon->setText("ICON");
    horizontalLayout->addWidget(backIcon);
    horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    horizontalLayout->addItem(horizontalSpacer);
    backTextLabel = new ClickableLabel(layoutWidget);
    backTextLabel->setObjectName("backTextLabel");
    QFont font("Segoe UI");
    font.setPointSize(12);
    font.setBold(false);
    backTextLabel->setFont(font);
    backTextLabel->setText("Back");
    horizontalLayout->addWidget(backTextLabel);
}
