// The diagnostic page's head form: the back icon and the word "Back". The
// page frame gives the icon its picture and wires both labels.
#pragma once

#include <QWidget>

class ClickableLabel;
class QHBoxLayout;
class QSpacerItem;

class Ui_DiagnosticTopLeftWidget {
public:
    QWidget* layoutWidget = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    ClickableLabel* backIcon = nullptr;
    QSpacerItem* horizontalSpacer = nullptr;
    ClickableLabel* backTextLabel = nullptr;

    void setupUi(QWidget* DiagnosticTopLeftWidget);
};
