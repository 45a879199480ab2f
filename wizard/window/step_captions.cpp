#include "step_captions.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <algorithm>

namespace stepcaptions {

int captionLeft(int centre, int inkLeft, int inkWidth, int rowWidth) {
    // Only the words need to be inside the row: the padding may be cut off.
    const int inkStart = std::max(0, std::min(centre - inkWidth / 2, rowWidth - inkWidth));
    return inkStart - inkLeft;
}

Ink inkOf(const QLabel& label) {
    const QString text = label.text();
    const QString words = text.trimmed();
    if (words.isEmpty()) return {};
    const QFontMetrics metrics = label.fontMetrics();
    const qsizetype lead = text.indexOf(words);
    // The words' drawn pixels, not their advance: the centre the eye sees.
    const QRect drawn = metrics.tightBoundingRect(words);
    const int start = label.contentsRect().left() + metrics.horizontalAdvance(text.left(lead));
    return {start + drawn.left(), drawn.width()};
}

StepCaptions::StepCaptions(QWidget* row, QList<Step> steps) : QObject(row), row_(row), steps_(std::move(steps)) {
    row_->installEventFilter(this);
    for (const Step& s : std::as_const(steps_)) {
        s.circle->installEventFilter(this);
        s.caption->installEventFilter(this);
    }
    place();
}

void StepCaptions::place() {
    if (placing_) return;  // moving a caption sends events of its own
    placing_ = true;
    int height = 0;
    for (const Step& s : std::as_const(steps_)) {
        s.caption->ensurePolished();
        s.caption->resize(s.caption->sizeHint());
        height = std::max(height, s.caption->height());
    }
    if (row_->minimumHeight() != height) row_->setMinimumHeight(height);
    QWidget* window = row_->window();
    for (const Step& s : std::as_const(steps_)) {
        const QPoint centre =
            row_->mapFrom(window, s.circle->mapTo(window, QPoint(s.circle->width() / 2, s.circle->height() / 2)));
        const Ink ink = inkOf(*s.caption);
        s.caption->move(captionLeft(centre.x(), ink.left, ink.width, row_->width()), 0);
    }
    placing_ = false;
}

// The row and the circles sit in different layouts: a move of either
// moves a circle's centre in the row.
bool StepCaptions::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Move:
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::Polish:
            place();
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace stepcaptions
