// The output view of a diagnostic command: "Result", the error-code line,
// the "View by" switch and the hexadecimal and readable text views. The
// holder itself has no parent and is never shown; it builds the view onto
// a host widget, which owns every part, and keeps plain pointers to them.
#pragma once

#include <QWidget>

class DiagnosticSwitchButton;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QSpacerItem;
class QTextEdit;
class QVBoxLayout;

class DiagnosticCmdOutputWidget : public QWidget {
    Q_OBJECT
public:
    explicit DiagnosticCmdOutputWidget(QWidget* hostWidget);

    QGridLayout* gridLayout;
    QVBoxLayout* VLayoutTopAll;
    QHBoxLayout* HLayoutTopRegion;
    QVBoxLayout* VLayoutTopLeft;
    QHBoxLayout* HLayoutResultTitle;
    QHBoxLayout* HLayoutErrorDisplay;
    QVBoxLayout* VLayoutTopRight;
    QHBoxLayout* HLayoutSwitchLine;
    QVBoxLayout* VLayoutBottom;
    QSpacerItem* spacerTopAll;
    QSpacerItem* spacerTopMiddle;
    QSpacerItem* spacerResultTitle;
    QSpacerItem* spacerUnderTitle;
    QSpacerItem* spacerUnderError;
    QSpacerItem* spacerAboveSwitch;
    QSpacerItem* spacerUnderSwitch;
    QSpacerItem* spacerBottom;

    QLabel* ResultLabel;
    QLabel* ErrorCodeLabel;
    QTextEdit* ErrorOutput;
    QLabel* ViewByLabel;
    DiagnosticSwitchButton* SwitchButton;
    QTextEdit* CommandOutput;
    QTextEdit* HumanRedableOutput;
};
