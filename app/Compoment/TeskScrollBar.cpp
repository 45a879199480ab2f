/*
 * Swaps the scroll bar's whole style sheet as the pointer comes and goes. The constructor applies
 * the Resting sheet, entering the Hovered one and leaving the Leaving one, so Resting is not used
 * again after the first entry. Each sheet replaces the one before it and must therefore repeat
 * every rule it needs, including those from hiddenParts.
 */
#include "TeskScrollBar.h"

namespace {

// Leaving differs from Resting only for horizontal bars; vertical ones get the same sheet for
// both.
enum class Sheet { Resting, Hovered, Leaving };

// The six sub-controls that get no size and no background.
QString hiddenParts(const char* orientation, const char* sizeProperty) {
    QString out;
    // One rule is appended per part; for "vertical" and "height" the first reads
    // "QScrollBar::add-page:vertical { height: 0px; background: none; }".
    for (const char* part : {"add-page", "sub-page", "add-line", "sub-line", "up-arrow", "down-arrow"}) {
        out += QStringLiteral("QScrollBar::%1:%2 { %3: 0px; background: none; }")
                   .arg(QLatin1String(part), QLatin1String(orientation), QLatin1String(sizeProperty));
    }
    return out;
}

QString sheet(Qt::Orientation orientation, Sheet which) {
    if (orientation == Qt::Vertical) {
        if (which == Sheet::Hovered) {
            return QStringLiteral(
                       "QScrollBar:vertical { margin: 4px; width: 18px; border-radius: 4px; background: #4D4D4D; }"
                       "QScrollBar::handle:vertical { padding: 2px 0px 2px 0px; border-radius: 4px; background: "
                       "#CCCCCC; }") +
                   hiddenParts("vertical", "height");
        }
        // Reached for both Resting and Leaving, so a vertical bar returns to exactly its first
        // look.
        return QStringLiteral(
                   "QScrollBar:vertical { width: 18px; margin: 6px; border-radius: 10px; background: transparent; }"
                   "QScrollBar::handle:vertical { border-radius: 3px; background: #CCCCCC; }") +
               hiddenParts("vertical", "height");
    }
    switch (which) {
        case Sheet::Resting:
            return QStringLiteral(
                       "QScrollBar:horizontal { height: 18px; margin: 4px; background: transparent; }"
                       "QScrollBar::handle:horizontal { border-radius: 4px; background: #CCCCCC; }") +
                   hiddenParts("horizontal", "height");
        case Sheet::Hovered:
            return QStringLiteral(
                       "QScrollBar:horizontal { margin: 4px; height: 18px; border-radius: 4px; background: "
                       "#4D4D4D; }"
                       "QScrollBar::handle:horizontal { padding: 0px 2px 0px 2px; border-radius: 4px; background: "
                       "#CCCCCC; }") +
                   hiddenParts("horizontal", "width");
        case Sheet::Leaving:
            // 12 px high, not the 18 px it rests at before the first leave.
            return QStringLiteral(
                       "QScrollBar:horizontal { height: 12px; margin: 4px; background: transparent; }"
                       "QScrollBar::handle:horizontal { border-radius: 4px; background: #CCCCCC; }") +
                   hiddenParts("horizontal", "height");
    }
    // No enumerator gets here; the return gives the function a value on every path.
    return {};
}

}  // namespace

TeskScrollBar::TeskScrollBar(QWidget* parent) : TeskScrollBar(Qt::Vertical, parent) {}

// The orientation is stored once and picks the sheet from then on, so a later setOrientation() on
// the bar would not change which rules are applied.
TeskScrollBar::TeskScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent), orientation_(orientation) {
    setStyleSheet(sheet(orientation_, Sheet::Resting));
}

void TeskScrollBar::enterEvent(QEnterEvent* event) {
    setStyleSheet(sheet(orientation_, Sheet::Hovered));
    QScrollBar::enterEvent(event);
}

void TeskScrollBar::leaveEvent(QEvent* event) {
    setStyleSheet(sheet(orientation_, Sheet::Leaving));
    QScrollBar::leaveEvent(event);
}
