// The diagram's cards: a device (picture, address, status light, the
// "This System" mark, its two HDMI outputs) and a display (picture,
// address, its two HDMI inputs). They show only what the page sets.
#pragma once

#include <QFrame>
#include <QString>
#include <QWidget>

class QLabel;
class KybHdmiWidget;
class DisplayHdmiWidget;

// A round status light that redraws itself when its status is set.
class IndicatorFrame : public QFrame {
    Q_OBJECT
    Q_PROPERTY(int status READ status WRITE setStatus NOTIFY IndicatorStatusChanged)
public:
    explicit IndicatorFrame(QWidget* parent = nullptr);
    int status() const { return status_; }
    void setStatus(int status);  // announces every time
    // Static, so the colour of a status can be had without a light.
    static QColor colour(int status);

signals:
    void IndicatorStatusChanged();

public slots:
    // Hides QWidget's overloaded update(), so that &IndicatorFrame::update names exactly one
    // function and can be connected to the change signal.
    void update() { QFrame::update(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Outside the three named states, so a light shows grey until the first setStatus().
    int status_ = 3;
};

// The upper part of the device card, above the ports.
class DeviceInfoWidget : public QWidget {
    Q_OBJECT
public:
    explicit DeviceInfoWidget(QWidget* parent = nullptr);
    void SetIpAddress(QString text);
    void ChangeIndicator(int status);
    void ShowHostDevice();

    QLabel* ipLabel() const { return ip_; }
    QLabel* hostLabel() const { return host_; }
    IndicatorFrame* indicator() const { return indicator_; }

private:
    // These children belong to the Qt parent tree and are made in the constructor, so they are
    // valid for the widget's whole life and are not deleted by hand.
    QLabel* ip_;
    IndicatorFrame* indicator_;
    QLabel* host_;
};

class HdmiPortWidget : public QWidget {
    Q_OBJECT
public:
    explicit HdmiPortWidget(QWidget* parent = nullptr);
    // Port 1 or 2; any other number does nothing.
    void SetHdmiPortConnected(int port, bool connected);

private:
    KybHdmiWidget* hdmi1_;
    KybHdmiWidget* hdmi2_;
};

// The whole device card. It forwards its setters to the two parts and adds the painted background.
class KybInfoWidget : public QWidget {
    Q_OBJECT
public:
    // The numbers are what IndicatorFrame::colour() switches on, and the page casts its computed
    // light to this type, so they must not be renumbered on their own.
    enum IndicatorStatus { IndicatorGreen = 0, IndicatorYellow = 1, IndicatorRed = 2 };
    Q_ENUM(IndicatorStatus)

    explicit KybInfoWidget(QWidget* parent = nullptr) : KybInfoWidget(false, parent) {}
    // The host mark is chosen here for good: the card has no setter for it.
    KybInfoWidget(bool isHost, QWidget* parent);

    void SetIpAddress(QString text);
    void SetIndicatorStatus(IndicatorStatus status);
    void SetHdmiPortConnected(int port, bool connected);
    DeviceInfoWidget* deviceInfo() const { return info_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DeviceInfoWidget* info_;
    HdmiPortWidget* ports_;
};

class DisplayWidget : public QWidget {
    Q_OBJECT
public:
    explicit DisplayWidget(QWidget* parent = nullptr);
    void SetIpAddress(QString text);
    QLabel* ipLabel() const { return ip_; }

private:
    QLabel* ip_;
};

// The right part of the display card, with the two inputs one above the other.
class DisplayHdmiPortWidget : public QWidget {
    Q_OBJECT
public:
    explicit DisplayHdmiPortWidget(QWidget* parent = nullptr);
    // Takes port 1 or 2 and ignores other numbers, as on the device card.
    void SetHdmiPortConnected(int port, bool connected);

private:
    DisplayHdmiWidget* hdmi1_;
    DisplayHdmiWidget* hdmi2_;
};

// The whole display card, the counterpart of KybInfoWidget without a status light.
class DisplayInfoWidget : public QWidget {
    Q_OBJECT
public:
    explicit DisplayInfoWidget(QWidget* parent = nullptr);
    void SetIpAddress(QString text);
    void SetHdmiPortConnected(int port, bool connected);
    DisplayWidget* info() const { return info_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DisplayWidget* info_;
    DisplayHdmiPortWidget* ports_;
};
