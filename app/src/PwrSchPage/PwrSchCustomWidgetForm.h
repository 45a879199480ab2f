// The power schedule page's form: the week table over the Reset and Apply
// buttons.
#pragma once

#include <QHBoxLayout>
#include <QMetaObject>
#include <QTableView>
#include <QVBoxLayout>
#include <QWidget>

#include "TeskButton.h"

// Creates the page's widgets and keeps pointers to them. The pointers are unset until setupUi has
// run, and the widgets belong to the form's object tree, so deleting this object frees none of
// them.
class Ui_PwrSchCustomWidget {
public:
    QVBoxLayout* verticalLayout;
    QTableView* PowerScheduleTable;
    QHBoxLayout* buttonRow;
    TeskButton* ResetBtn;
    TeskButton* ApplyBtn;

    void setupUi(QWidget* form) {
        form->setObjectName("PwrSchCustomWidget");
        form->resize(1146, 629);
        form->setWindowTitle("Form");
        verticalLayout = new QVBoxLayout(form);
        verticalLayout->setContentsMargins(0, 32, 40, 24);
        verticalLayout->setSpacing(16);

        PowerScheduleTable = new QTableView(form);
        PowerScheduleTable->setObjectName("PowerScheduleTable");
        PowerScheduleTable->setMinimumHeight(464);
        // Stretch 1 gives the table the height that the button row leaves over.
        verticalLayout->addWidget(PowerScheduleTable, 1);

        buttonRow = new QHBoxLayout;
        // The leading stretch pushes both buttons to the right edge.
        buttonRow->addStretch();
        ResetBtn = new TeskButton(form);
        ResetBtn->setObjectName("ResetBtn");
        ResetBtn->setText("Reset");
        ResetBtn->setMinimumSize(160, 28);
        ApplyBtn = new TeskButton(form);
        ApplyBtn->setObjectName("ApplyBtn");
        ApplyBtn->setText("Apply");
        ApplyBtn->setMinimumSize(160, 28);
        buttonRow->addWidget(ResetBtn);
        buttonRow->addSpacing(16);
        buttonRow->addWidget(ApplyBtn);
        verticalLayout->addLayout(buttonRow);

        // Has to come after the buttons exist and have their object names: it ties the clicked
        // signal of ApplyBtn to the form's on_ApplyBtn_clicked slot, and ResetBtn likewise.
        QMetaObject::connectSlotsByName(form);
    }
};
