// panelapp's one window: frameless, with its own title bar, the sidebar
// over the page stack, and the tray. It decides which pages the board
// offers, follows the primary screen, hides instead of closing, reacts to
// a silent service and leads the exit.
#pragma once

#include <QMainWindow>
#include <QPoint>
#include <QSize>

class PageFactory;
class QVBoxLayout;
class SidebarWidget;
class StackedPageWidget;
class SystemTrayWidget;
class Titlebar;
class servicemanager;
namespace teskapi {
class TeskApiController;
}

// What the window works with; null members are the process's own.
struct ShellParts {
    servicemanager* link = nullptr;
    teskapi::TeskApiController* api = nullptr;
    const PageFactory* factory = nullptr;
};

class Ui_MainWindow {
public:
    QWidget* centralwidget;
    QVBoxLayout* centralLayout;
    Titlebar* titleBar;
    QWidget* contentwidget;
    StackedPageWidget* stackedwidget;
    SidebarWidget* sideBar;

    void setupUi(QMainWindow* MainWindow, const ShellParts& parts);
};

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr, ShellParts parts = {});
    ~MainWindow() override;

    // False when the platform dependency settings say not capable or could
    // not be read; then the window is an empty shell.
    bool platformCapable() const { return platformCapable_; }

    void showApplication();
    void InitTitleBar();
    void calculateFirstWidget();
    QSize GetContentWidgetSize();

    // Null while the platform is not capable (no form).
    Titlebar* titleBar() const;
    SidebarWidget* sideBar() const;
    StackedPageWidget* pageStack() const;
    // The tray icon and its menu: made after the window's first paint (it
    // costs the start as much as a page), at once when asked before.
    SystemTrayWidget* tray();
    bool heartbeatBoxOpen() const { return heartbeatBoxOpen_; }

signals:
    void stackedWidgetChanged(QString name);

public slots:
    void onServiceHeartBeatMissing();
    void screenChanged(const QRect& rect);
    void showApplicationEvent();
    void onSystrayExit();
    void showMessageBox();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void hideUnsupportedItems();
    void makeConnections();
    void connectTray();
    // The pages not shown first: after the first paint, or at once when the
    // window is not shown.
    void buildOtherPages(bool afterPaint);

    bool ledSupport_ = false;
    bool serverMonitorSupport_ = false;
    bool playerFailoverCapable_ = false;
    bool advancedSettingSupport_ = false;
    bool platformCapable_ = false;
    bool alwaysWdt_ = false;
    bool gpioSupported_ = false;
    bool fanControlSupported_ = false;
    bool usbPowerSupported_ = false;
    bool buzzerSupported_ = false;
    bool dragging_ = false;
    bool exitRequested_ = false;
    bool heartbeatBoxOpen_ = false;
    Ui_MainWindow* ui_;
    SystemTrayWidget* tray_ = nullptr;
    QPoint dragOrigin_;
    ShellParts parts_;
    bool formBuilt_ = false;
    bool otherPagesAsked_ = false;
};
