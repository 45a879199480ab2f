// The kit's push button: filled blue, outlined light blue or outlined red,
// chosen by the ButtonStyle property that its style sheet selects on.
#pragma once

#include <QToolButton>

class TeskButton : public QToolButton {
    Q_OBJECT
    Q_PROPERTY(TeskBtnStyle ButtonStyle READ ButtonStyle WRITE SetButtonStyle)

public:
    enum TeskBtnStyle { Importance = 0, Basic = 1, Error = 2 };
    Q_ENUM(TeskBtnStyle)

    explicit TeskButton(QWidget* parent = nullptr);

    TeskBtnStyle ButtonStyle() const { return style_; }
    // Stores the style only: the sheet picks it up when the button is next
    // polished, so set it before the button is first shown.
    void SetButtonStyle(TeskBtnStyle style) { style_ = style; }

private:
    TeskBtnStyle style_ = Importance;
};
