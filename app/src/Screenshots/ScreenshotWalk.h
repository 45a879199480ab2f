// Emulated builds: `panelapp --screenshots DIR` shows the window, selects
// each shown sidebar entry in screen order, then the diagnostic page, and
// saves the window's pixels as read back from the X server as
// DIR/<key>.png with a line in DIR/pages.txt (key, head line, geometry,
// shown entries) and the page's visible texts in DIR/<key>.txt. Every message box is saved the same way (box-<n>.png)
// and accepted. The walk leaves by the tray's Exit.
//
// `panelapp --screenshots DIR --on-request` walks nothing: it shows the
// failover page and keeps DIR/failover.state up to date (what the page
// shows, one item a line, replaced whole on every change); each line NAME
// appended to DIR/requests gives NAME.png, NAME.txt and NAME.state, with
// NAME's line in pages.txt last; the line "exit" leaves by the tray's Exit.
#pragma once

#include <QDeadlineTimer>
#include <QFile>
#include <QObject>
#include <QHash>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>

#include "ScreenshotRegistry.h"

class QTimer;
class QWidget;

namespace shots {

class ScreenshotWalk : public QObject {
    Q_OBJECT
public:
    // Null unless the arguments hold "--screenshots DIR"; "--with-wizard"
    // adds the failover views a wizard-link client brings up.
    static std::unique_ptr<ScreenshotWalk> fromArguments(const QStringList& arguments);

    explicit ScreenshotWalk(const QString& directory, QObject* parent = nullptr);
    ~ScreenshotWalk() override;

    QString directory() const { return context_.directory; }
    // Saves and accepts message boxes from now on.
    void watchBoxes();
    // Walks the window's pages and ends with the tray's Exit.
    void start(MainWindow* window);
    // The on-request mode: the failover page, pictures as asked for.
    void serveRequests(MainWindow* window);
    bool onRequest() const { return onRequest_; }

private:
    // A task returns how long to pause before the next one, or kAgain to be
    // run again after a short pause (a wait).
    static constexpr int kAgain = -1;
    using Task = std::function<int()>;

    void queuePage(const QString& key, const QStringList& shown);
    void queueShot(const QString& name, const Ready& ready, int waitMs);
    void queueDiagnostic();
    void runNext();
    void checkBoxes();
    void saveBox(QWidget* box);
    bool shoot(const QString& name);
    void writeTexts(const QString& name, QWidget* page);
    void writeLine(const QString& line);
    void serveNextRequest();
    void writeFile(const QString& name, const QStringList& lines);
    QStringList shownEntries() const;

    ShotContext context_;
    std::deque<Task> tasks_;
    QTimer* boxTimer_;
    QHash<QWidget*, int> boxesSeen_;  // looks at each open box
    int boxes_ = 0;
    QFile pagesFile_;
    bool onRequest_ = false;
    qint64 requestsRead_ = 0;  // bytes of DIR/requests taken
    QStringList lastState_;
};

}  // namespace shots
