// The texts of the toasts a page is showing.
#pragma once

#include <QLabel>
#include <QStringList>
#include <QWidget>

inline QStringList toastTexts(const QWidget& page) {
    QStringList texts;
    for (QWidget* w : page.findChildren<QWidget*>())
        if (w->inherits("TeskToast"))
            for (QLabel* l : w->findChildren<QLabel*>())
                if (!l->text().isEmpty()) texts << l->text();
    return texts;
}
