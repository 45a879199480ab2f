// The diagnostic page content (HDMI status and HDMI-CEC commands).
#pragma once

#include <QWidget>

class DiagnosticCustomWidget : public QWidget {
    Q_OBJECT
public:
    explicit DiagnosticCustomWidget(QWidget* parent = nullptr);

signals:
    // Asks the service for the HDMI display properties.
    void notifyGetDisplayHDMIProperties();

public slots:
    void onPageRefresh();
};
