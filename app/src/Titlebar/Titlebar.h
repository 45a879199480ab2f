// The frameless window's own title bar: icon and name on the left, the
// options, minimise, maximise and close buttons on the right. It only
// reports what the user did; the main window acts on it.
#pragma once

#include <QWidget>

class QAction;
class QHBoxLayout;
class QLabel;
class QMenu;
class QSpacerItem;
class TitleButton;

class Ui_Titlebar {
public:
    QHBoxLayout* titleLayout;
    QSpacerItem* leftSpacer;
    QLabel* appicon;
    QSpacerItem* iconSpacer;
    QLabel* appname;
    QSpacerItem* horizontalSpacer;
    TitleButton* optionBtn;
    TitleButton* minBtn;
    TitleButton* maxBtn;
    TitleButton* closeBtn;

    void setupUi(QWidget* Titlebar);
    void retranslateUi(QWidget* Titlebar);
};

class Titlebar : public QWidget {
    Q_OBJECT

public:
    explicit Titlebar(QWidget* parent = nullptr);
    ~Titlebar() override;

    void setAlwayShow(bool show);

    QMenu* optionsMenu() const { return menu_; }
    QAction* alwaysShowAction() const { return action_; }
    // Where the options menu opens: below the title bar at the button's left.
    QPoint menuPosition() const;

signals:
    void minBtnClicked();
    void maxBtnClicked();
    void closeBtnClicked();
    void autoRunApp(bool enable);

private:
    void showOptions();

    Ui_Titlebar* ui_;
    QMenu* menu_;
    QAction* action_;
};
