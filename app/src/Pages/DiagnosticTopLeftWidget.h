// The diagnostic page's back link: an icon and the word "Back".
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
