#include "AfterFirstPaint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace firstpaint {

namespace {

// A window covered by its children gets no paint event of its own, so the
// paint events of all widgets are looked at. The paint comes while the
// backing store is painted and the flush follows in the same event: the
// work runs on the next turn.
class Watcher : public QObject {
public:
    Watcher(QWidget* window, QObject* context, std::function<void()> then)
        : QObject(window), window_(window), context_(context), then_(std::move(then)) {
        QCoreApplication::instance()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || !watched->isWidgetType()) return false;
        if (static_cast<QWidget*>(watched)->window() != window_) return false;
        QCoreApplication::instance()->removeEventFilter(this);
        QTimer::singleShot(0, this, [this] {
            if (context_) then_();
            deleteLater();
        });
        return false;
    }

private:
    QWidget* window_;
    QPointer<QObject> context_;
    std::function<void()> then_;
};

}  // namespace

void afterFirstPaint(QWidget* window, QObject* context, std::function<void()> then) {
    if (window && context && then) new Watcher(window, context, std::move(then));
}

}  // namespace firstpaint
