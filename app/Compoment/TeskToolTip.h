// A dark box with an arrow on one side, holding a title and rows that the
// caller supplies. It hides itself three seconds after each show.
#pragma once

#include <QDialog>
#include <QPolygon>

class QBoxLayout;
class QLabel;
class QVBoxLayout;

class TeskToolTip : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY TitleChanged)
    Q_PROPERTY(ArrowDirection arrow READ getArrowDirection WRITE setArrowDirection NOTIFY ArrowDirectionChanged)

public:
    // Any value other than ArrowUp, ArrowDown and ArrowLeft acts as ArrowRight.
    enum ArrowDirection { ArrowUp = 0, ArrowDown = 1, ArrowLeft = 2, ArrowRight = 3 };

    explicit TeskToolTip(ArrowDirection direction = ArrowUp, QWidget* parent = nullptr);

    QString title() const { return title_; }
    void setTitle(QString title);
    ArrowDirection getArrowDirection() const { return direction_; }
    // Changes the drawing only; the arrow widget stays where it was laid out.
    void setArrowDirection(ArrowDirection direction);
    // Appends the caller's rows below the title; the tool tip takes them.
    void setUserDefineList(QBoxLayout* layout);

signals:
    void TitleChanged();
    void ArrowDirectionChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void drawTriangle(ArrowDirection direction);

    QBoxLayout* outerLayout_;
    ArrowDirection direction_;
    QString title_;
    QVBoxLayout* contentOutside_;
    QVBoxLayout* contentInside_;
    QVBoxLayout* contentUserList_;
    QLabel* titleLabel_;
    QWidget* content_;
    QWidget* arrow_;
};

// The arrow's three corners, apex first, for a box B and an arrow widget A
// in the tool tip's coordinates.
QPolygon toolTipArrow(TeskToolTip::ArrowDirection direction, const QRect& box, const QRect& arrow);
