// The form of DiagnosticSwitchButton: the two segments side by side.
#pragma once

#include <QFont>
#include <QLabel>
#include <QWidget>

// Places two labels by fixed coordinates, with no layout, as children of the host, which deletes
// them. Plain text labels ignore mouse presses, so a press on either one reaches the host.
class Ui_DiagnosticSwitchButton {
public:
    QLabel* HumanReadableLabel;
    QLabel* HexDataLabel;

    void setupUi(QWidget* DiagnosticSwitchButton) {
        if (DiagnosticSwitchButton->objectName().isEmpty()) DiagnosticSwitchButton->setObjectName("DiagnosticSwitchButton");
        DiagnosticSwitchButton->resize(241, 24);
        QFont font;
        font.setFamilies({QStringLiteral("Segoe UI")});
        font.setPointSize(9);

        HumanReadableLabel = new QLabel(DiagnosticSwitchButton);
        HumanReadableLabel->setObjectName("HumanReadableLabel");
        HumanReadableLabel->setGeometry(QRect(0, 0, 139, 24));
        HumanReadableLabel->setFont(font);
        HumanReadableLabel->setAlignment(Qt::AlignCenter);

        HexDataLabel = new QLabel(DiagnosticSwitchButton);
        HexDataLabel->setObjectName("HexDataLabel");
        // Starts at x = 139, where the first label ends, so the segments touch. A new width for
        // the first label must move this one too; the pair now ends at 139 + 97 = 236, inside the
        // host's 241.
        HexDataLabel->setGeometry(QRect(139, 0, 97, 24));
        HexDataLabel->setFont(font);
        HexDataLabel->setAlignment(Qt::AlignCenter);

        retranslateUi(DiagnosticSwitchButton);
    }

    void retranslateUi(QWidget*) {
        HumanReadableLabel->setText(QStringLiteral("Human Readable"));
        HexDataLabel->setText(QStringLiteral("Hex Data"));
    }
};
