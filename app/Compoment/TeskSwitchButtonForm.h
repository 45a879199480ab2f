// The form of TeskSwitchButton: two framed labels side by side.
#pragma once

#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QWidget>

#include "ClickableLabel.h"

// Builds two equal frames in a row, each filled by one clickable label, and keeps pointers for the
// owner to set texts, styles and connections. setupUi must run once before any pointer is used,
// and it calls retranslateUi when both labels exist. The host widget owns all the widgets through
// Qt's parent links, so nothing is deleted here.
class Ui_TeskSwitchButton {
public:
    QHBoxLayout* horizontalLayout_3;
    QFrame* leftFrame;
    QHBoxLayout* horizontalLayout;
    ClickableLabel* leftLabel;
    QFrame* rightFrame;
    QHBoxLayout* horizontalLayout_2;
    ClickableLabel* rightLabel;

    void setupUi(QWidget* TeskSwitchButton) {
        // Keeps a name the host was given earlier.
        if (TeskSwitchButton->objectName().isEmpty()) TeskSwitchButton->setObjectName("TeskSwitchButton");
        TeskSwitchButton->resize(400, 300);
        horizontalLayout_3 = new QHBoxLayout(TeskSwitchButton);
        // No spacing here and no margins in any of the three layouts: the segments touch and the
        // labels fill their frames. Any gap would split the switch into two separate buttons.
        horizontalLayout_3->setSpacing(0);
        horizontalLayout_3->setObjectName("horizontalLayout_3");
        horizontalLayout_3->setContentsMargins(0, 0, 0, 0);

        // One font for both labels, so the segments match in height.
        QFont font;
        font.setFamilies({QStringLiteral("Segoe UI")});
        font.setPointSize(13);

        leftFrame = new QFrame(TeskSwitchButton);
        leftFrame->setObjectName("leftFrame");
        leftFrame->setFrameShape(QFrame::StyledPanel);
        leftFrame->setFrameShadow(QFrame::Raised);
        horizontalLayout = new QHBoxLayout(leftFrame);
        horizontalLayout->setSpacing(0);
        horizontalLayout->setObjectName("horizontalLayout");
        horizontalLayout->setContentsMargins(0, 0, 0, 0);
        // The label is a child of its frame, so a style sheet set on the frame also reaches the
        // label.
        leftLabel = new ClickableLabel(leftFrame);
        leftLabel->setObjectName("leftLabel");
        leftLabel->setFont(font);
        leftLabel->setAlignment(Qt::AlignCenter);
        horizontalLayout->addWidget(leftLabel);
        horizontalLayout_3->addWidget(leftFrame);

        rightFrame = new QFrame(TeskSwitchButton);
        rightFrame->setObjectName("rightFrame");
        rightFrame->setFrameShape(QFrame::StyledPanel);
        rightFrame->setFrameShadow(QFrame::Raised);
        horizontalLayout_2 = new QHBoxLayout(rightFrame);
        horizontalLayout_2->setSpacing(0);
        horizontalLayout_2->setObjectName("horizontalLayout_2");
        horizontalLayout_2->setContentsMargins(0, 0, 0, 0);
        rightLabel = new ClickableLabel(rightFrame);
        rightLabel->setObjectName("rightLabel");
        rightLabel->setFont(font);
        rightLabel->setAlignment(Qt::AlignCenter);
        horizontalLayout_2->addWidget(rightLabel);
        horizontalLayout_3->addWidget(rightFrame);

        retranslateUi(TeskSwitchButton);
    }

    void retranslateUi(QWidget* TeskSwitchButton) {
        // A window title shows only if the host is used as a window of its own.
        TeskSwitchButton->setWindowTitle(QStringLiteral("Form"));
        // Starting texts, in place until the owner sets its own.
        leftLabel->setText(QStringLiteral("Left"));
        rightLabel->setText(QStringLiteral("Right"));
    }
};
