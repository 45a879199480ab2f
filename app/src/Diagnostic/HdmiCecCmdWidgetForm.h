// The form of the diagnostic page's "HDMI CEC Command" block: the title,
// the port choice and the command choice.
#pragma once

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QWidget>

#include "TeskComboBox.h"

// Stacks three rows in an inner container: the title, then a label with a combo box for the port,
// then the same for the command. The helpers rowLabel and comboBox give both choice rows equal
// measures, so they line up. The form adds no entries to the combo boxes and puts neutral text on
// the labels; its user supplies both after setupUi. The pointers have no value before that call,
// and the widgets belong to their Qt parents.
class Ui_HdmiCecCmdWidget {
public:
    QWidget* layoutWidget;
    QVBoxLayout* verticalLayout;
    QSpacerItem* verticalSpacer;
    QHBoxLayout* horizontalLayout_3;
    QLabel* HdmiCecCmdTitleLabel;
    QSpacerItem* horizontalSpacer_3;
    QSpacerItem* verticalSpacer_2;
    QHBoxLayout* horizontalLayout;
    QLabel* SelectLabel;
    QSpacerItem* horizontalSpacer;
    TeskComboBox* HdmiPortComboBox;
    QSpacerItem* verticalSpacer_3;
    QHBoxLayout* horizontalLayout_2;
    QLabel* HdmiCecCmdLabel;
    QSpacerItem* horizontalSpacer_2;
    TeskComboBox* CecCmdComboBox;

    void setupUi(QWidget* HdmiCecCmdWidget) {
        if (HdmiCecCmdWidget->objectName().isEmpty()) HdmiCecCmdWidget->setObjectName("HdmiCecCmdWidget");
        HdmiCecCmdWidget->resize(548, 150);
        HdmiCecCmdWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        HdmiCecCmdWidget->setMinimumHeight(150);

        layoutWidget = new QWidget(HdmiCecCmdWidget);
        layoutWidget->setObjectName("layoutWidget");
        // The host may grow in width, but nothing here makes this container follow: the rows keep
        // 548px unless its geometry is set again. In height the rows and gaps need at least 4 + 28
        // + 5 + 32 + 16 + 32 = 117 of the 149px.
        layoutWidget->setGeometry(QRect(0, 0, 548, 149));
        verticalLayout = new QVBoxLayout(layoutWidget);
        verticalLayout->setSpacing(0);
        verticalLayout->setObjectName("verticalLayout");
        verticalLayout->setContentsMargins(0, 0, 0, 0);

        verticalSpacer = new QSpacerItem(20, 4, QSizePolicy::Minimum, QSizePolicy::Fixed);
        verticalLayout->addItem(verticalSpacer);

        horizontalLayout_3 = new QHBoxLayout();
        horizontalLayout_3->setObjectName("horizontalLayout_3");
        HdmiCecCmdTitleLabel = new QLabel(layoutWidget);
        HdmiCecCmdTitleLabel->setObjectName("HdmiCecCmdTitleLabel");
        HdmiCecCmdTitleLabel->setMinimumSize(200, 28);
        // Equal minimum and maximum pin the title at 28px, so spare height cannot stretch it.
        HdmiCecCmdTitleLabel->setMaximumHeight(28);
        QFont title;
        title.setFamilies({QStringLiteral("Segoe UI")});
        title.setPointSize(11);
        title.setWeight(QFont::Bold);
        HdmiCecCmdTitleLabel->setFont(title);
        horizontalLayout_3->addWidget(HdmiCecCmdTitleLabel);
        // Takes the width the title does not need and so keeps the title at the left.
        horizontalSpacer_3 = new QSpacerItem(338, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
        horizontalLayout_3->addItem(horizontalSpacer_3);
        verticalLayout->addLayout(horizontalLayout_3);

        verticalSpacer_2 = new QSpacerItem(20, 5, QSizePolicy::Minimum, QSizePolicy::Fixed);
        verticalLayout->addItem(verticalSpacer_2);

        horizontalLayout = new QHBoxLayout();
        horizontalLayout->setSpacing(0);
        horizontalLayout->setObjectName("horizontalLayout");
        SelectLabel = rowLabel(layoutWidget, "SelectLabel");
        horizontalLayout->addWidget(SelectLabel);
        // Must match the spacer of the command row. With labels at their 110px minimum, both combo
        // boxes start at 110 + 60 = 170 and get the remaining 378px; a different gap in one row
        // would put them out of line.
        horizontalSpacer = new QSpacerItem(60, 20, QSizePolicy::Fixed, QSizePolicy::Minimum);
        horizontalLayout->addItem(horizontalSpacer);
        HdmiPortComboBox = comboBox(layoutWidget, "HdmiPortComboBox");
        HdmiPortComboBox->setFocusPolicy(Qt::WheelFocus);
        HdmiPortComboBox->setAcceptDrops(true);
        HdmiPortComboBox->setAutoFillBackground(false);
        horizontalLayout->addWidget(HdmiPortComboBox);
        verticalLayout->addLayout(horizontalLayout);

        verticalSpacer_3 = new QSpacerItem(20, 16, QSizePolicy::Minimum, QSizePolicy::Fixed);
        verticalLayout->addItem(verticalSpacer_3);

        horizontalLayout_2 = new QHBoxLayout();
        horizontalLayout_2->setSpacing(0);
        horizontalLayout_2->setObjectName("horizontalLayout_2");
        HdmiCecCmdLabel = rowLabel(layoutWidget, "HdmiCecCmdLabel");
        horizontalLayout_2->addWidget(HdmiCecCmdLabel);
        horizontalSpacer_2 = new QSpacerItem(60, 20, QSizePolicy::Fixed, QSizePolicy::Minimum);
        horizontalLayout_2->addItem(horizontalSpacer_2);
        CecCmdComboBox = comboBox(layoutWidget, "CecCmdComboBox");
        CecCmdComboBox->setIconSize(QSize(16, 16));
        CecCmdComboBox->setPlaceholderText(QString());
        horizontalLayout_2->addWidget(CecCmdComboBox);
        verticalLayout->addLayout(horizontalLayout_2);

        retranslateUi(HdmiCecCmdWidget);
        // Index -1 means that no command is chosen. With an empty placeholder text, Qt's combo box
        // selects the first entry by itself when an empty box is filled, so code that wants no
        // choice after filling has to set -1 again.
        CecCmdComboBox->setCurrentIndex(-1);
    }

    // Needs all three labels to exist, hence the call near the end of setupUi. They all get the
    // same text, and calling this again later would overwrite the captions set in the meantime.
    void retranslateUi(QWidget* HdmiCecCmdWidget) {
        HdmiCecCmdWidget->setWindowTitle(QStringLiteral("Form"));
        HdmiCecCmdTitleLabel->setText(QStringLiteral("TextLabel"));
        SelectLabel->setText(QStringLiteral("TextLabel"));
        HdmiCecCmdLabel->setText(QStringLiteral("TextLabel"));
    }

private:
    // The 32px minimum height equals that of the combo boxes, so label and box match in their row.
    // A caption wider than 110px pushes its own combo box to the right and breaks the alignment
    // with the other row.
    static QLabel* rowLabel(QWidget* parent, const char* name) {
        auto* label = new QLabel(parent);
        label->setObjectName(name);
        label->setMinimumSize(110, 32);
        QFont font;
        font.setPointSize(10);
        label->setFont(font);
        label->setStyleSheet(QStringLiteral("padding: 00px 00px -13px 00px;"));
        return label;
    }

    // The Expanding width lets the box take what the label and the gap leave over. Being not
    // editable, it accepts only entries from its list.
    static TeskComboBox* comboBox(QWidget* parent, const char* name) {
        auto* box = new TeskComboBox(parent);
        box->setObjectName(name);
        box->setMinimumHeight(32);
        box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        QFont font;
        font.setFamilies({QStringLiteral("Segoe UI")});
        font.setPointSize(10);
        box->setFont(font);
        box->setEditable(false);
        // Hovered and selected entries share one blue, so the list looks the same under mouse and
        // keyboard. The arrow is loaded from the program's Qt resources by path; if that path
        // changes, the image is missing at run time and the build does not fail.
        box->setStyleSheet(QStringLiteral(
            "QComboBox{border: 1px solid #F5F5F5; border-radius: 5px; padding: 1px 18px 1px 10px; color: #F5F5F5;}\n"
            "QComboBox:hover{border: 1px solid #248DFF; border-radius: 4px;}\n"
            "QComboBox QAbstractItemView{background-color: #262626; color: #F5F5F5; border: 1px solid #4D4D4D; "
            "border-radius: 4px; selection-background-color: #006CE1;}\n"
            "QComboBox QAbstractItemView::item{height: 40px;}\n"
            "QComboBox QAbstractItemView::item:hover, QComboBox QAbstractItemView::item:selected{color: #F5F5F5; "
            "background-color: #006CE1;}\n"
            "QComboBox::drop-down{image: url(:/resources/images/expand.png); padding: 3px 3px 0px 0px; "
            "background: transparent; width: 24px; height: 24px;}"));
        return box;
    }
};
