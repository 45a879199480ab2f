// The application monitor page content.
#pragma once

#include <QWidget>

class AppMonitorCustomWidget : public QWidget {
    Q_OBJECT
public:
    explicit AppMonitorCustomWidget(QWidget* parent = nullptr);

public slots:
    // Lets the operator pick a log file and opens it with the desktop's
    // default application; a cancelled pick does nothing.
    void onViewLogClicked();
};
