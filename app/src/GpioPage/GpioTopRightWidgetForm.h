// The GPIO page head's form: the pin-count line between two spacers.
#pragma once

#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QWidget>

// Lays out a single label in the form given to setupUi, which owns the widgets created. The
// pointers are unset until setupUi has run.
class Ui_GpioTopRightWidget {
public:
    QHBoxLayout* horizontalLayout;
    QLabel* TextLabel;

    void setupUi(QWidget* form) {
        form->setObjectName("GpioTopRightWidget");
        form->resize(400, 41);
        form->setWindowTitle("Form");
        horizontalLayout = new QHBoxLayout(form);
        horizontalLayout->setObjectName("horizontalLayout");
        horizontalLayout->setContentsMargins(0, 0, 0, 0);
        // Both spacers expand alike, so spare width is split evenly and the label stays centred.
        horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        TextLabel = new QLabel(form);
        TextLabel->setObjectName("TextLabel");
        horizontalLayout->addWidget(TextLabel);
        horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    }
};
