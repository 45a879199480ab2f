// Work that waits until a window is on the screen: run once, on the turn of
// the event loop after the window's first paint was flushed.
#pragma once

#include <functional>

class QObject;
class QWidget;

namespace firstpaint {

// Calls `then` after the first paint of `window` (of the window itself or of
// any widget in it) that comes after this call. Nothing is called when
// `context` is destroyed first.
void afterFirstPaint(QWidget* window, QObject* context, std::function<void()> then);

}  // namespace firstpaint
