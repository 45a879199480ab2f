/*
 * Turns Qt event types and focus reasons into short text for logging. Both functions switch on the
 * plain integer value and hold no state, so the order of calls does not matter. They differ in
 * what an unlisted value gives: the event function returns an empty string, which a caller can
 * test for, while the focus function returns text that carries the number.
 */
#include "DebugNames.h"

#include <QEvent>

// A null event is caught before type() is read and gives the same empty string as an unlisted
// type, so the result alone does not tell the two apart.
QString getEventNameString(QEvent* event) {
    if (!event) return {};
    // The case labels are QEvent::Type values written as numbers, so a new entry needs the number
    // from Qt's enum; for example, 12 is QEvent::Paint and 110 is QEvent::ToolTip, the type
    // ClickableLabel::event tests for.
    switch (static_cast<int>(event->type())) {
        case 1:
            return QStringLiteral("Timer");
        case 2:
            return QStringLiteral("MouseButtonPress");
        case 3:
            return QStringLiteral("MouseButtonRelease");
        case 4:
            return QStringLiteral("MouseButtonDblClick");
        case 5:
            return QStringLiteral("MouseMove");
        case 6:
            return QStringLiteral("KeyPress");
        case 8:
            return QStringLiteral("FocusIn");
        case 9:
            return QStringLiteral("FocusOut");
        case 10:
            return QStringLiteral("Enter");
        case 11:
            return QStringLiteral("Leave");
        case 12:
            return QStringLiteral("Paint");
        case 13:
            return QStringLiteral("Move");
        case 14:
            return QStringLiteral("Resize");
        case 15:
            return QStringLiteral("Create");
        case 16:
            return QStringLiteral("Destroy");
        case 17:
            return QStringLiteral("Show");
        case 18:
            return QStringLiteral("Hide");
        case 19:
            return QStringLiteral("Close");
        case 20:
            return QStringLiteral("Quit");
        case 23:
            return QStringLiteral("FocusAboutToChange");
        case 25:
            return QStringLiteral("WindowDeactivate");
        case 26:
            return QStringLiteral("ShowToParent");
        case 39:
            return QStringLiteral("PaletteChange");
        case 69:
            return QStringLiteral("ChildPolished");
        case 71:
            return QStringLiteral("ChildRemoved");
        case 73:
            return QStringLiteral("ShowWindowRequest");
        case 74:
            return QStringLiteral("PolishRequest");
        case 75:
            return QStringLiteral("Polish");
        case 76:
            return QStringLiteral("LayoutRequest");
        case 77:
            return QStringLiteral("UpdateRequest");
        case 78:
            return QStringLiteral("UpdateLater");
        case 79:
            return QStringLiteral("EmbeddingControl");
        case 80:
            return QStringLiteral("ActivateControl");
        case 97:
            return QStringLiteral("FontChange");
        case 98:
            return QStringLiteral("EnabledChange");
        case 109:
            return QStringLiteral("MouseTrackingChange");
        case 110:
            return QStringLiteral("ToolTip");
        // Qt sends the three hover types to widgets with Qt::WA_Hover set; ordinary pointer
        // crossings arrive as Enter (10) and Leave (11).
        case 127:
            return QStringLiteral("HoverEnter");
        case 128:
            return QStringLiteral("HoverLeave");
        case 129:
            return QStringLiteral("HoverMove");
        case 170:
            return QStringLiteral("DynamicPropertyChange");
        case 178:
            return QStringLiteral("ContentsRectChange");
        case 207:
            return QStringLiteral("InputMethodQuery");
        case 216:
            return QStringLiteral("ScreenChangeInternal");
        // Covers the gaps between the labels, such as 7 (KeyRelease) and 24 (WindowActivate), and
        // application-defined types, which start at QEvent::User, 1000.
        default:
            return {};
    }
}

QString getFocusReasonString(Qt::FocusReason reason) {
    switch (static_cast<int>(reason)) {
        case 0:
        case 7:
            return QStringLiteral("OtherFocusReason");
        case 1:
            return QStringLiteral("TabFocusReason");
        case 2:
            return QStringLiteral("BacktabFocusReason");
        case 3:
            return QStringLiteral("ActiveWindowFocusReason");
        case 4:
            return QStringLiteral("PopupFocusReason");
        case 5:
            return QStringLiteral("ShortcutFocusReason");
        case 6:
            return QStringLiteral("MenuBarFocusReason");
        case 8:
            return QStringLiteral("NoFocusReason");
        default:
            // The number is kept so that an unlisted reason can still be identified: 9 gives
            // "UnknownFocusReason (9)".
            return QStringLiteral("UnknownFocusReason (%1)").arg(static_cast<int>(reason));
    }
}
