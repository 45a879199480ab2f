// The frame of one page: a head-control row, a 20 px gap, the head line and
// the content area, with 84 px on the leading side (the left, or the right
// under -reverse) for the collapsed sidebar.
#pragma once

#include <QWidget>

#include "HeadWidget.h"

class QSpacerItem;
class QVBoxLayout;

class Ui_PageWidget {
public:
    QVBoxLayout* verticalLayout;
    HeadWidget* headCtrlWidget;
    QSpacerItem* verticalSpacer;
    HeadWidget* headWidget;
    QWidget* customWidget;
    void setupUi(QWidget* PageWidget);
};

class PageWidget : public QWidget {
    Q_OBJECT
public:
    explicit PageWidget(QWidget* parent = nullptr);
    ~PageWidget() override;
    HeadWidget* GetHeadCtrlWidget();
    HeadWidget* GetHeadWidget();
    QWidget* GetCustomWidget();

protected:
    void changeEvent(QEvent* event) override;

private:
    void keepSidebarRoom();
    Ui_PageWidget* ui_;
};
