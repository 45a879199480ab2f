// The form of TeskToast: the text label with the icon over its left end.
#pragma once

#include <QFont>
#include <QLabel>
#include <QWidget>

// The height of a one-line toast.
inline constexpr int kToastLineHeight = 48;

class Ui_ToastWidget {
public:
    QLabel* Icon;
    QLabel* Text;

    void setupUi(QWidget* ToastWidget) {
        if (ToastWidget->objectName().isEmpty()) ToastWidget->setObjectName("ToastWidget");
        ToastWidget->resize(572, kToastLineHeight);
        ToastWidget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        ToastWidget->setStyleSheet(QString());

        Icon = new QLabel(ToastWidget);
        Icon->setObjectName("Icon");
        Icon->setGeometry(QRect(8, 4, 40, 40));
        Icon->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        Icon->setMinimumSize(40, 40);
        Icon->setMaximumSize(40, 40);
        Icon->setSizeIncrement(12, 0);
        Icon->setStyleSheet(QStringLiteral("background-color: transparent;\nborder: none;"));
        Icon->setLineWidth(1);
        Icon->setScaledContents(false);
        Icon->setAlignment(Qt::AlignCenter);
        Icon->setMargin(0);

        Text = new QLabel(ToastWidget);
        Text->setObjectName("Text");
        // The whole toast: it is a translucent window, and without a
        // compositor (many boards) a part no label covers shows black.
        Text->setGeometry(QRect(0, 0, 572, kToastLineHeight));
        Text->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        Text->setMinimumSize(572, kToastLineHeight);
        QFont font;
        font.setFamilies({QStringLiteral("Segoe UI")});
        font.setPointSize(12);
        Text->setFont(font);
        Text->setStyleSheet(QString());
        Text->setAlignment(Qt::AlignCenter);
        Text->setMargin(0);

        // The icon lies over the text label.
        Text->raise();
        Icon->raise();

        retranslateUi(ToastWidget);
    }

    void retranslateUi(QWidget* ToastWidget) {
        ToastWidget->setWindowTitle(QStringLiteral("Form"));
        Icon->setText(QStringLiteral("TextLabel"));
        Text->setText(QStringLiteral("TextLabel"));
    }
};
