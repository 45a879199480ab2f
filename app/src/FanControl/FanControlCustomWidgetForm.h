// The fan page's form: the mode row, the trigger-setting titles, one tab
// per fan position and the Reset and Apply buttons.
#pragma once

#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>

#include "TeskButton.h"
#include "TeskComboBox.h"

// Builds the fan page's widgets from top to bottom in one call and keeps a pointer to each part
// the page has to reach later. The pointers have no value until setupUi has run, so it must come
// before any use of them. The widgets take the form as parent and the layouts end up under its
// main layout, so the form deletes them all and no destructor is needed here. The tab widget and
// the toast area are left empty for the page to fill.
class Ui_FanControlCustomWidget {
public:
    QVBoxLayout* verticalLayout;
    QHBoxLayout* modeRow;
    QLabel* TopTitleLabel;
    TeskComboBox* ModeSelectBox;
    QHBoxLayout* titleRow;
    QLabel* SecondTitleLabel;
    QLabel* SecondTitleStateLabel;
    QTabWidget* tabWidget;
    QWidget* ToastWidget;
    QHBoxLayout* buttonRow;
    TeskButton* ResetBtn;
    TeskButton* ApplyBtn;

    void setupUi(QWidget* form) {
        form->setObjectName("FanControlCustomWidget");
        form->resize(1200, 636);
        form->setMinimumWidth(1163);
        form->setWindowTitle("Form");
        verticalLayout = new QVBoxLayout(form);
        // The side margins leave room for the tabs at the smallest width: 1120 for tabWidget plus
        // 40 on the right is 1160, just inside the form's minimum of 1163.
        verticalLayout->setContentsMargins(0, 32, 40, 24);
        verticalLayout->setSpacing(16);

        // The row is made without a parent; addLayout below hands it to verticalLayout, which then
        // owns it. The other two rows work the same way.
        modeRow = new QHBoxLayout;
        TopTitleLabel = new QLabel("Fan Setting", form);
        TopTitleLabel->setObjectName("TopTitleLabel");
        TopTitleLabel->setMinimumWidth(95);
        ModeSelectBox = new TeskComboBox(form);
        ModeSelectBox->setObjectName("ModeSelectBox");
        ModeSelectBox->setMinimumWidth(200);
        ModeSelectBox->setStyleSheet(
            "QComboBox{border: 1px solid #CCCCCC; border-radius: 4px; color: #F5F5F5; background-color: #262626;"
            " padding-left: 8px; min-height: 30px; font-size: 14px;}"
            "QComboBox:hover{border: 1px solid #248DFF;}"
            "QComboBox:disabled{border: 1px solid #666666; color: #666666;}"
            "QComboBox::drop-down{border: none; width: 28px;}"
            "QComboBox::down-arrow{image: url(:/resources/images/expand.png);}"
            "QComboBox QAbstractItemView{background-color: #262626; color: #F5F5F5; outline: 0px;}");
        modeRow->addWidget(TopTitleLabel);
        modeRow->addSpacing(16);
        modeRow->addWidget(ModeSelectBox);
        modeRow->addStretch();
        verticalLayout->addLayout(modeRow);

        titleRow = new QHBoxLayout;
        SecondTitleLabel = new QLabel("Trigger Setting", form);
        SecondTitleLabel->setObjectName("SecondTitleLabel");
        SecondTitleStateLabel = new QLabel("*Switch to manual mode to adjust values below", form);
        SecondTitleStateLabel->setObjectName("SecondTitleStateLabel");
        SecondTitleStateLabel->setStyleSheet("color:#CCCCCC;");
        titleRow->addWidget(SecondTitleLabel);
        titleRow->addSpacing(12);
        titleRow->addWidget(SecondTitleStateLabel);
        titleRow->addStretch();
        verticalLayout->addLayout(titleRow);

        tabWidget = new QTabWidget(form);
        tabWidget->setObjectName("tabWidget");
        tabWidget->setMinimumSize(1120, 380);
        tabWidget->setFont(QFont("Segoe UI", 16));
        // Three tabs of 351 pixels take 1053 of the 1120 minimum width; a fourth would need 1404
        // and no longer fit at that size.
        tabWidget->setStyleSheet("QTabBar::tab { width: 351px; height: 54px;}");
        // The stretch of 1 gives spare height to the tabs, so the rows around them keep their size
        // when the form grows.
        verticalLayout->addWidget(tabWidget, 1);

        ToastWidget = new QWidget(form);
        ToastWidget->setObjectName("ToastWidget");
        ToastWidget->setStyleSheet("border: 1px solid #6FC371;\nborder-radius: 4px;");
        verticalLayout->addWidget(ToastWidget);

        buttonRow = new QHBoxLayout;
        buttonRow->addStretch();
        ResetBtn = new TeskButton(form);
        ResetBtn->setObjectName("ResetBtn");
        ResetBtn->setText("Reset");
        ResetBtn->setMinimumSize(160, 28);
        ResetBtn->setFont(QFont(ResetBtn->font().family(), 12));
        ResetBtn->setCheckable(true);
        ResetBtn->setChecked(false);
        ApplyBtn = new TeskButton(form);
        ApplyBtn->setObjectName("ApplyBtn");
        ApplyBtn->setText("Apply");
        ApplyBtn->setMinimumSize(160, 28);
        ApplyBtn->setFont(QFont(ApplyBtn->font().family(), 12));
        ApplyBtn->setCheckable(false);
        buttonRow->addWidget(ResetBtn);
        buttonRow->addSpacing(16);
        buttonRow->addWidget(ApplyBtn);
        verticalLayout->addLayout(buttonRow);

        // This has to stay last: it looks up the children by object name and ties them to slots
        // such as on_ApplyBtn_clicked and on_ResetBtn_clicked. Renaming a button's object name
        // cuts its link without a build error, and a connect by hand on top would run the slot
        // twice per click.
        QMetaObject::connectSlotsByName(form);
    }
};
