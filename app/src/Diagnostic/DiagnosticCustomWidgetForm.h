// The form of the diagnostic page: the status and command blocks side by
// side, the centred Execute button and the output region below.
#pragma once

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMetaObject>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QWidget>

// Lays the page out as one vertical stack: the pair of blocks, the button row and the output row,
// with fixed gaps between them. The widgets are created as children of the host, which deletes
// them, so this class holds plain pointers and frees nothing. Those pointers have no initial
// value; none may be read before setupUi has run. HdmiStatusBlock, HdmiCecCmdBlock and
// CmdOutputRegion come out as empty named containers for the page to fill.
class Ui_DiagnosticCustomWidget {
public:
    QGridLayout* gridLayout;
    QVBoxLayout* verticalLayout;
    QSpacerItem* verticalSpacer;
    QHBoxLayout* horizontalLayout;
    QWidget* HdmiStatusBlock;
    QWidget* HdmiCecCmdBlock;
    QSpacerItem* verticalSpacer_2;
    QHBoxLayout* horizontalLayout_2;
    QSpacerItem* horizontalSpacer;
    QPushButton* ExecuteBtn;
    QSpacerItem* horizontalSpacer_2;
    QSpacerItem* verticalSpacer_3;
    QHBoxLayout* horizontalLayout_3;
    QWidget* CmdOutputRegion;
    QSpacerItem* horizontalSpacer_3;

    void setupUi(QWidget* DiagnosticCustomWidget) {
        // A name the caller has already given the host is kept; only an unnamed host gets this
        // one.
        if (DiagnosticCustomWidget->objectName().isEmpty()) DiagnosticCustomWidget->setObjectName("DiagnosticCustomWidget");
        DiagnosticCustomWidget->resize(1174, 575);
        DiagnosticCustomWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        DiagnosticCustomWidget->setStyleSheet(QString());

        gridLayout = new QGridLayout(DiagnosticCustomWidget);
        gridLayout->setSpacing(0);
        gridLayout->setObjectName("gridLayout");
        gridLayout->setContentsMargins(0, 0, 0, 0);
        // Created without a parent because gridLayout takes it over at the end of setupUi; the row
        // layouts are handed to this one in the same way.
        verticalLayout = new QVBoxLayout();
        verticalLayout->setSpacing(0);
        verticalLayout->setObjectName("verticalLayout");
        verticalSpacer = new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
        verticalLayout->addItem(verticalSpacer);

        horizontalLayout = new QHBoxLayout();
        horizontalLayout->setSpacing(0);
        horizontalLayout->setObjectName("horizontalLayout");
        HdmiStatusBlock = block(DiagnosticCustomWidget, "HdmiStatusBlock");
        horizontalLayout->addWidget(HdmiStatusBlock);
        HdmiCecCmdBlock = block(DiagnosticCustomWidget, "HdmiCecCmdBlock");
        horizontalLayout->addWidget(HdmiCecCmdBlock);
        verticalLayout->addLayout(horizontalLayout);

        verticalSpacer_2 = new QSpacerItem(20, 25, QSizePolicy::Minimum, QSizePolicy::Fixed);
        verticalLayout->addItem(verticalSpacer_2);

        horizontalLayout_2 = new QHBoxLayout();
        horizontalLayout_2->setSpacing(0);
        horizontalLayout_2->setObjectName("horizontalLayout_2");
        // The spacers on both sides of the button must keep the same policy and hint, or it leaves
        // the centre. Their widths are only wishes: 498 + 160 + 498 gives 1156, the minimum width
        // of the output region.
        horizontalSpacer = new QSpacerItem(498, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
        horizontalLayout_2->addItem(horizontalSpacer);
        ExecuteBtn = new QPushButton(DiagnosticCustomWidget);
        ExecuteBtn->setObjectName("ExecuteBtn");
        ExecuteBtn->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
        ExecuteBtn->setMinimumSize(160, 28);
        QFont font;
        font.setPointSize(12);
        ExecuteBtn->setFont(font);
        // Rules of equal weight are settled by order, so pressed has to follow hover: a pressed
        // button is also hovered. The 14px radius is half the 28px minimum height, which makes the
        // ends half circles at that height.
        ExecuteBtn->setStyleSheet(QStringLiteral(
            "QPushButton{border: 1px solid #248DFF; border-radius: 14px; padding: 0px 16px; color: #248DFF;}\n"
            "QPushButton:hover{color: #F5F5F5; background-color: #248DFF;}\n"
            "QPushButton:pressed{color: #D5D5D5; background-color: #242424;}\n"
            "QPushButton:disabled{border: 1px solid #666666; color: #666666;}"));
        horizontalLayout_2->addWidget(ExecuteBtn);
        horizontalSpacer_2 = new QSpacerItem(498, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
        horizontalLayout_2->addItem(horizontalSpacer_2);
        verticalLayout->addLayout(horizontalLayout_2);

        verticalSpacer_3 = new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed);
        verticalLayout->addItem(verticalSpacer_3);

        horizontalLayout_3 = new QHBoxLayout();
        horizontalLayout_3->setSpacing(0);
        horizontalLayout_3->setObjectName("horizontalLayout_3");
        CmdOutputRegion = new QWidget(DiagnosticCustomWidget);
        CmdOutputRegion->setObjectName("CmdOutputRegion");
        // With the 40px spacer this row needs 1156 + 40 = 1196px, more than the 2 x 560 = 1120px
        // of the two blocks, so this row sets the page's smallest width.
        CmdOutputRegion->setMinimumSize(1156, 326);
        horizontalLayout_3->addWidget(CmdOutputRegion);
        horizontalSpacer_3 = new QSpacerItem(40, 20, QSizePolicy::Fixed, QSizePolicy::Minimum);
        horizontalLayout_3->addItem(horizontalSpacer_3);
        verticalLayout->addLayout(horizontalLayout_3);

        gridLayout->addLayout(verticalLayout, 0, 0);

        retranslateUi(DiagnosticCustomWidget);
        // Ties the button's clicked signal to the host's on_ExecuteBtn_clicked slot through the
        // object name "ExecuteBtn". It must run after the button exists and is named. Renaming
        // either side breaks the link with no compile error, and a second connection made by hand
        // would run the slot twice per click.
        QMetaObject::connectSlotsByName(DiagnosticCustomWidget);
    }

    void retranslateUi(QWidget* DiagnosticCustomWidget) {
        DiagnosticCustomWidget->setWindowTitle(QStringLiteral("Form"));
        ExecuteBtn->setText(QStringLiteral("Execute"));
    }

private:
    // Both blocks share this minimum of 560 x 150 and the Expanding width, so they divide the
    // row's width evenly.
    static QWidget* block(QWidget* parent, const char* name) {
        auto* w = new QWidget(parent);
        w->setObjectName(name);
        w->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        w->setMinimumSize(560, 150);
        return w;
    }
};
