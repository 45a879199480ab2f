// The kit's colour constants, shared by every page.
#pragma once

#include <QColor>

extern const QColor btnNormal;           // #006CE1
extern const QColor btnHover;            // #0051A8
extern const QColor btnHyperlink_Hover;  // #61ADFF
extern const QColor btnDisable;          // #666666
extern const QColor textPrimary;         // #F5F5F5
