// Test support of the application monitor page: the real watcher and list
// manager on an emulated board (inside boardemu-nsrun --pid), a stored
// application list and capability flags of the test's choosing, and a file
// chooser that answers what the test says.
#pragma once

#include <QAbstractItemView>
#include <QList>
#include <QObject>
#include <QSignalSpy>
#include <QStringList>
#include <QTableView>
#include <QUrl>
#include <memory>

#include "AppMonitorCustomWidget.h"
#include "AppMonitorModel.h"
#include "WDTApplicationData.h"
#include "watcher_test_support.h"

namespace appmonpage_test {

// Receives what QDesktopServices hands to the "file" URL handler.
class UrlReceiver : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls.append(url); }
};

// The model's five notices, caught from the moment it is made.
struct ModelSpies {
    explicit ModelSpies(AppMonitorModel* model);
    QSignalSpy changed;
    QSignalSpy maximum;
    QSignalSpy empty;
    QSignalSpy activate;
    QSignalSpy startText;
};

struct ChooserCall {
    QString caption;
    QString dir;
    QString filter;
};

class PageTest : public appwatch_test::WatcherTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A stored application in the test's watched folder.
    static appMonitor::WDTApplicationData app(const QString& name, bool monitoring = true, int timeOut = 60,
                                              int failureMax = 0);
    // The settings store's list, as the model reads it when it is made.
    static void store(const QList<appMonitor::WDTApplicationData>& apps);
    static QList<appMonitor::WDTApplicationData> stored();
    // Runs the event loop until the store's saves (off this thread) are answered.
    static void settle();
    // The board's capability flags, read again by the store.
    void setCapabilities(bool hardwareLed, bool serverMonitor);

    // The next answers of the file chooser (an empty text: cancelled).
    QStringList answers_;
    QList<ChooserCall> chooserCalls_;
};

// With the page itself, shown at the window's size: build() once the stored
// list and flags are as the test wants them.
class ShownPageTest : public PageTest {
protected:
    void build();
    void TearDown() override;

    std::unique_ptr<AppMonitorCustomWidget> page_;
    QTableView* table_ = nullptr;
};

// A pointer moving over / pressing and releasing at a point of a view's
// viewport, as the view gets them.
void moveTo(QAbstractItemView* view, const QPoint& at);
void click(QAbstractItemView* view, const QPoint& at, Qt::MouseButton button = Qt::LeftButton);
QPoint centreOf(QAbstractItemView* view, int row, int column);

}  // namespace appmonpage_test
