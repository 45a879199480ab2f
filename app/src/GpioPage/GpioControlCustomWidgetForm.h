// The GPIO page's form: the pin table and the slim scroll bar beside it.
#pragma once

#include <QHBoxLayout>
#include <QTableView>
#include <QWidget>

#include "TeskScrollBar.h"

// Creates the page's widgets inside the form passed to setupUi and keeps plain pointers to them.
// The form owns the widgets through Qt's parent links, so nothing here deletes them. The pointers
// have no value until setupUi has run.
class Ui_GpioControlCustomWidget {
public:
    QHBoxLayout* horizontalLayout;
    QTableView* GpioCtrlTable;
    TeskScrollBar* GpioCtrlVerticalScrollBar;

    void setupUi(QWidget* form) {
        form->setObjectName("GpioControlCustomWidget");
        form->resize(1200, 520);
        form->setWindowTitle("Form");
        horizontalLayout = new QHBoxLayout(form);
        horizontalLayout->setObjectName("horizontalLayout");
        horizontalLayout->setSpacing(0);
        horizontalLayout->setContentsMargins(0, 32, 22, 0);
        GpioCtrlTable = new QTableView(form);
        GpioCtrlTable->setObjectName("GpioCtrlTable");
        // Hiding the table's own bars leaves its scroll range in force, so code can still scroll
        // it through verticalScrollBar().
        GpioCtrlTable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        GpioCtrlTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        horizontalLayout->addWidget(GpioCtrlTable);
        GpioCtrlVerticalScrollBar = new TeskScrollBar(Qt::Vertical, form);
        GpioCtrlVerticalScrollBar->setObjectName("GpioCtrlVerticalScrollBar");
        horizontalLayout->addWidget(GpioCtrlVerticalScrollBar);
    }
};
