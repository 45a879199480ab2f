// The head row of a page: the head line on the left, the page's own
// controls on the right.
#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QSpacerItem;

class Ui_TopLeftWidget {
public:
    QHBoxLayout* horizontalLayout;
    QLabel* headline;
    void setupUi(QWidget* TopLeftWidget);
};

class TopLeftWidget : public QWidget {
    Q_OBJECT
public:
    explicit TopLeftWidget(QWidget* parent = nullptr);
    ~TopLeftWidget() override;
    void setHeadLine(const QString& text);
    QString headLine() const;

private:
    Ui_TopLeftWidget* ui_;
};

// Empty: a page that shows controls here installs its own layout.
class TopRightWidget : public QWidget {
    Q_OBJECT
public:
    explicit TopRightWidget(QWidget* parent = nullptr);
};

class Ui_HeadWidget {
public:
    QHBoxLayout* horizontalLayout;
    TopLeftWidget* topleft;
    QSpacerItem* horizontalSpacer;
    TopRightWidget* topright;
    void setupUi(QWidget* HeadWidget);
};

class HeadWidget : public QWidget {
    Q_OBJECT
public:
    explicit HeadWidget(QWidget* parent = nullptr);
    ~HeadWidget() override;
    TopLeftWidget* GetTopLeftWidget();
    TopRightWidget* GetTopRightWidget();

protected:
    void changeEvent(QEvent* event) override;

private:
    void keepTrailingMargin();
    Ui_HeadWidget* ui_;
};
