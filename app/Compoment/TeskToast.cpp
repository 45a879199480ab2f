#include "TeskToast.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScreen>
#include <QStyle>
#include <algorithm>

#include "KitClock.h"

QPoint toastPosition(QPoint anchor, QSize parentSize, QSize toast, int xOffset, int yOffset) {
    const int y = anchor.y() + parentSize.height() * 7 / 10 + yOffset;
    // A toast of several lines ends where a one-line toast would, or at its
    // parent's bottom edge if that is lower; never above the parent's top.
    const int lowestEnd = std::max(y + kToastLineHeight, anchor.y() + parentSize.height());
    return {anchor.x() + (parentSize.width() - toast.width()) / 2 + xOffset,
            std::max(anchor.y(), std::min(y, lowestEnd - toast.height()))};
}

QPoint stackedToastPosition(QPoint wanted, QSize toast, const QList<QRect>& shown) {
    if (shown.isEmpty()) return wanted;
    const QRect highest =
        *std::min_element(shown.begin(), shown.end(), [](const QRect& a, const QRect& b) { return a.top() < b.top(); });
    return {highest.x(), highest.top() - kToastGap - toast.height()};
}

TeskToast::TeskToast(const QString& iconPath, const QString& text, QString styleSheet, QWidget* parent)
    : QWidget(parent) {
    ui_.setupUi(this);
    ui_.Text->setStyleSheet(styleSheet);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    ui_.Text->setText(text);
    // Leading edge, beside the style's room for the icon: a wrapped label
    // aligns by its text's own direction, so a right-to-left layout would
    // otherwise start a left-to-right text at the far border.
    ui_.Text->setAlignment(QStyle::visualAlignment(layoutDirection(), Qt::AlignLeft));
    // A refusal names its cause and its fix, often more than one line's
    // width: it wraps, and a toast whose text outgrows it grows to hold the
    // text with at least as much room below it as its style gives above.
    ui_.Text->setWordWrap(true);
    ui_.Text->ensurePolished();
    const int needed = ui_.Text->heightForWidth(ui_.Text->width());
    if (needed > height()) {
        ui_.Text->setFixedHeight(needed + ui_.Text->contentsMargins().top());
        resize(width(), ui_.Text->height());
    }
    // The icon is placed by hand, so a right-to-left layout, which moves the
    // style's room for it to the right end, does not move it: put it there.
    if (layoutDirection() == Qt::RightToLeft)
        ui_.Icon->move(width() - ui_.Icon->x() - ui_.Icon->width(), ui_.Icon->y());
    const QPixmap icon(iconPath);
    // A picture that cannot be loaded leaves the icon empty; the text shows.
    ui_.Icon->setPixmap(icon.isNull() ? QPixmap() : icon.scaled(24, 24, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TeskToast::showToast(const QString& iconPath, const QString& text, QString styleSheet, QWidget* parent,
                          int xOffset, int yOffset) {
    auto* toast = new TeskToast(iconPath, text, styleSheet, parent);
    toast->setWindowFlags(toast->windowFlags() | Qt::WindowStaysOnTopHint);
    QPoint wanted = toast->pos();
    if (parent) {
        wanted = toastPosition(parent->mapToGlobal(parent->pos()), parent->size(), toast->size(), xOffset, yOffset);
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // Without a parent the screen stands in for it.
        const QRect area = screen->availableGeometry();
        wanted = toastPosition(area.topLeft(), area.size(), toast->size(), xOffset, yOffset);
    }
    // The toasts up in the same window (another tab's or page's, each placed
    // by its own parent) or, without a parent, the other parentless ones.
    QList<TeskToast*> others;
    if (parent) {
        others = parent->window()->findChildren<TeskToast*>();
    } else {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* t = qobject_cast<TeskToast*>(w); t && !t->parentWidget()) others.append(t);
    }
    QList<QRect> shown;
    for (const TeskToast* other : others)
        if (other != toast && other->isVisible()) shown.append(other->geometry());
    toast->move(stackedToastPosition(wanted, toast->size(), shown));
    toast->showAnimation(2000);
}

void TeskToast::showAnimation(int msec) {
    KitClock& clock = KitClock::current();
    auto* fadeIn = new QPropertyAnimation(this, "windowOpacity", this);
    fadeIn->setDuration(500);
    fadeIn->setStartValue(0.0);
    fadeIn->setEndValue(1.0);
    clock.start(fadeIn);
    show();

    // Bound to the toast: when its parent takes it away first, nothing more
    // happens.
    clock.singleShot(msec, this, [this] {
        auto* fadeOut = new QPropertyAnimation(this, "windowOpacity", this);
        fadeOut->setDuration(3000);
        fadeOut->setStartValue(1.0);
        fadeOut->setEndValue(0.0);
        connect(fadeOut, &QAbstractAnimation::finished, this, [this] {
            close();
            deleteLater();
        });
        KitClock::current().start(fadeOut);
    });
}

void TeskToast::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 0));
    painter.drawRect(rect());
}
