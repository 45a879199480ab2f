// Whether the diagnostic page shows the answer of its EDID command, for
// whoever drives the page from outside (the screenshot walk).
#pragma once

class QWidget;

namespace diagnostic {

// True when the status line is filled and the readable view holds an
// EDID's lines. A status and hex table alone may be an earlier call's
// (the visit's port situation answers that way) that came after Execute
// cleared the views.
bool showsEdidAnswer(const QWidget* page);

}  // namespace diagnostic
