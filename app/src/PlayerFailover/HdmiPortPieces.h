// The HDMI port pieces of the diagram's cards: one port (picture and
// "HDMI n"), drawn connected or not.
#pragma once

#include <QPixmap>
#include <QWidget>

class QLabel;

// One port; the device card's and the display card's differ only in size
// and margins.
class HdmiPortBase : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool connected READ connected WRITE setConnected NOTIFY connectedChanged)
public:
    bool connected() const { return connected_; }
    // Stores and announces, also when unchanged.
    void setConnected(bool connected);
    void setHdmiIndex(int index);
    QLabel* iconLabel() const { return icon_; }
    QLabel* textLabel() const { return label_; }

signals:
    void connectedChanged();

protected:
    HdmiPortBase(const char* name, QSize size, QMargins margins, QWidget* parent);

private:
    void refresh();

    bool connected_ = true;
    QPixmap on_;
    QPixmap off_;
    QLabel* icon_;
    QLabel* label_;
};

class KybHdmiWidget : public HdmiPortBase {
    Q_OBJECT
public:
    explicit KybHdmiWidget(QWidget* parent = nullptr);
};

class DisplayHdmiWidget : public HdmiPortBase {
    Q_OBJECT
public:
    explicit DisplayHdmiWidget(QWidget* parent = nullptr);
};
