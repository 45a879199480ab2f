// A short message that fades in near the bottom of its parent, stays two
// seconds, fades out and deletes itself. One line high, or as many as its
// text needs at the toast's width.
#pragma once

#include <QList>
#include <QRect>
#include <QWidget>

#include "ToastForm.h"

class TeskToast : public QWidget {
    Q_OBJECT

public:
    TeskToast(const QString& iconPath, const QString& text, QString styleSheet, QWidget* parent = nullptr);

    // Shows a toast centred on parent at seven tenths of its height; the
    // toast goes by itself, callers keep nothing.
    static void showToast(const QString& iconPath, const QString& text, QString styleSheet, QWidget* parent,
                          int xOffset, int yOffset);
    // Fades in, stays msec, fades out; then the toast closes and is deleted.
    void showAnimation(int msec);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Ui_ToastWidget ui_;
};

// Where showToast puts a toast: anchor is the parent's position mapped to
// global coordinates through the parent.
QPoint toastPosition(QPoint anchor, QSize parentSize, QSize toast, int xOffset, int yOffset);

// The room between two toasts stacked one above the other.
inline constexpr int kToastGap = 8;

// Where a toast wanted at wanted goes while the toasts at shown are up:
// above the highest of them and on its x, so that toasts placed by
// different parents stack in line instead of lying over each other.
QPoint stackedToastPosition(QPoint wanted, QSize toast, const QList<QRect>& shown);
