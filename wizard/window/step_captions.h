// The stepper's captions, each centred under its step circle. The circles
// sit in a layout that stretches the connectors between them, so their
// centres move with the window width; the captions follow them in code.
// A caption's text keeps the padding the form gives it: the visible words,
// not the label, are centred.
#pragma once

#include <QList>
#include <QObject>

class QLabel;
class QWidget;

namespace stepcaptions {

// Left edge of a caption label in its row: the visible text, which starts
// `inkLeft` pixels into the label and is `inkWidth` wide, centred on
// `centre`, or as near as keeps it inside a row `rowWidth` wide.
int captionLeft(int centre, int inkLeft, int inkWidth, int rowWidth);

// The horizontal extent of a label's visible text inside the label, in
// pixels from its left edge: [left, left + width).
struct Ink {
    int left = 0;
    int width = 0;
};
Ink inkOf(const QLabel& label);

// Keeps every caption of `row` under its circle: on a resize of the row or
// a circle, and when a caption's text or font changes (the current step's
// caption is drawn a point larger).
class StepCaptions : public QObject {
    Q_OBJECT
public:
    struct Step {
        QLabel* circle;
        QLabel* caption;
    };
    StepCaptions(QWidget* row, QList<Step> steps);

    void place();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* row_;
    QList<Step> steps_;
    bool placing_ = false;
};

}  // namespace stepcaptions
