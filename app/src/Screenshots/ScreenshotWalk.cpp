/*
 * Takes pictures of the window's pages by working off a queue of small tasks, each run from a
 * timer, so that the window can paint and handle events in between. start fills the queue with
 * selections, waits, pauses and shots, and runNext runs it until the last task triggers the tray's
 * exit action. serveRequests leaves the queue alone and polls a file for names instead; both ways
 * end in shoot, which needs the window and page stack they put into context_. The watch for
 * dialogs runs beside either on its own timer.
 */
#include "ScreenshotWalk.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QTabBar>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QRegularExpression>
#include <QSaveFile>

#include "AppMonitorShots.h"
#include "BenchOptions.h"
#include "FailoverShots.h"
#include "MainWindow.h"
#include "PageWidget.h"
#include "SidebarItem.h"
#include "SidebarWidget.h"
#include "StackedPageWidget.h"
#include "SystemTrayWidget.h"

namespace shots {

namespace {
constexpr int kSettleMs = 300;  // the X server has drawn what was asked
constexpr int kPollMs = 50;
constexpr int kBoxPollMs = 100;

// A size of 800 by 600 at 10, 20 gives "800x600+10+20".
QString geometryText(const QRect& r) {
    return QString("%1x%2+%3+%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

}  // namespace

std::unique_ptr<ScreenshotWalk> ScreenshotWalk::fromArguments(const QStringList& arguments) {
    const int at = arguments.indexOf("--screenshots");
    if (at < 0 || at + 1 >= arguments.size()) return nullptr;
    // Has to be registered before start, since queuePage copies what the registry holds at that
    // moment.
    if (arguments.contains("--with-wizard")) registerFailoverWizardVariants();
    auto walk = std::make_unique<ScreenshotWalk>(arguments.at(at + 1));
    walk->onRequest_ = arguments.contains("--on-request");
    return walk;
}

ScreenshotWalk::ScreenshotWalk(const QString& directory, QObject* parent)
    : QObject(parent), boxTimer_(new QTimer(this)) {
    context_.directory = directory;
    QDir().mkpath(directory);
    pagesFile_.setFileName(directory + "/pages.txt");
    // Truncate drops the lines of an earlier run. If the file cannot be opened the walk still goes
    // on, and writeLine does nothing.
    if (!pagesFile_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        qWarning("screenshots: cannot write %s", qPrintable(pagesFile_.fileName()));
    boxTimer_->setInterval(kBoxPollMs);
    connect(boxTimer_, &QTimer::timeout, this, &ScreenshotWalk::checkBoxes);
}

ScreenshotWalk::~ScreenshotWalk() = default;

void ScreenshotWalk::watchBoxes() { boxTimer_->start(); }

// One line per picture: line breaks inside a text are written as \r and \n.
void ScreenshotWalk::writeLine(const QString& line) {
    if (!pagesFile_.isOpen()) return;
    QString text = line;
    text.replace("\r", "\\r").replace("\n", "\\n");
    pagesFile_.write((text + "\n").toUtf8());
    // Flushed line by line, so a reader following the file sees each entry as soon as it is
    // written.
    pagesFile_.flush();
}

QStringList ScreenshotWalk::shownEntries() const { return shots::shownEntries(context_.window); }

void ScreenshotWalk::start(MainWindow* window) {
    // Both registrations come before the first queuePage, which would otherwise find no steps for
    // these pages.
    registerProgramPages();
    registerAppMonitorShots();
    context_.window = window;
    context_.pages = window->pageStack();
    tasks_.push_back([this] {
        context_.window->showApplicationEvent();
        context_.window->raise();
        context_.window->activateWindow();
        return kSettleMs;
    });
    // Read once: entries that appear or vanish later do not change the queue, though the line of
    // each picture lists those shown at its own time.
    const QStringList shown = shownEntries();
    for (const QString& key : shown) queuePage(key, shown);
    // The diagnostic page is entered from the failover page, as by its
    // button; a board without that page offers no way to it.
    if (shown.contains("failover")) queueDiagnostic();
    tasks_.push_back([this] {
        writeLine("exit\ttray");
        context_.window->tray()->exitAction()->trigger();
        return 0;
    });
    QTimer::singleShot(0, this, &ScreenshotWalk::runNext);
}

// The diagnostic page as the failover page's button opens it, and its
// further views (they ask the HDMI device, which only a board with the
// failover page has).
void ScreenshotWalk::queueDiagnostic() {
    // The walk has moved on to other pages by now, so the failover page is selected again first.
    tasks_.push_back([this] {
        context_.window->sideBar()->notifycurrentWidgetChanged("failover");
        context_.pages->onDiagnosticBtnPressed();
        return 0;
    });
    queueShot("diagnostic", {}, 0);
    // Of what is registered for this key only the variants are used here; a before step would not
    // run, and the first picture waits for no ready check.
    for (const PageShots& extra : registered("diagnostic")) {
        for (const Variant& v : extra.variants) {
            tasks_.push_back([this, v] {
                if (v.show) v.show(context_);
                return 0;
            });
            queueShot("diagnostic-" + v.name, extra.ready, extra.waitMs);
        }
    }
}

void ScreenshotWalk::serveRequests(MainWindow* window) {
    context_.window = window;
    context_.pages = window->pageStack();
    window->showApplicationEvent();
    window->raise();
    window->activateWindow();
    window->sideBar()->notifycurrentWidgetChanged("failover");
    // Connected before polling starts, so that a summary arriving between two polls is kept.
    watchFailoverPage(context_);
    auto* poll = new QTimer(this);
    connect(poll, &QTimer::timeout, this, &ScreenshotWalk::serveNextRequest);
    poll->start(kBoxPollMs);
}

void ScreenshotWalk::writeFile(const QString& name, const QStringList& lines) {
    // Replaced whole, so a reader never sees half of it.
    QSaveFile file(context_.directory + "/" + name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) return;
    file.write((lines.join("\n") + "\n").toUtf8());
    // commit puts the finished file in place of the old one; if opening failed, the old one stays.
    file.commit();
}

// Takes at most one request per tick, so with a tick of 100 ms ten waiting names need about a
// second. The state is read once at the top, so NAME.state and failover.state agree within a tick.
void ScreenshotWalk::serveNextRequest() {
    const QStringList state = describeFailoverPage(context_);
    if (state != lastState_) {
        lastState_ = state;
        writeFile("failover.state", state);
    }
    QFile requests(context_.directory + "/requests");
    // Opened afresh each tick and read on from where the last whole line ended, so others can keep
    // appending; a file that does not exist yet just means no request.
    if (!requests.open(QIODevice::ReadOnly) || !requests.seek(requestsRead_)) return;
    const QByteArray line = requests.readLine(256);
    // Only whole lines.
    if (!line.endsWith('\n')) return;
    // Counts raw bytes with the line break: "page1" and its break advance it by 6. A line still
    // without its break has returned above uncounted, and is read again from its start at the next
    // tick.
    requestsRead_ += line.size();
    const QString name = QString::fromUtf8(line).trimmed();
    if (name == QLatin1String("exit")) {
        writeLine("exit\ttray");
        context_.window->tray()->exitAction()->trigger();
        return;
    }
    // A name is a plain file name in DIR, nothing else.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9_-]{0,63}$"));
    if (!plain.match(name).hasMatch()) {
        // An empty line is refused too. The refusal is logged, so whoever asked gets an answer.
        writeLine(name.left(64) + "\trefused");
        return;
    }
    writeFile(name + ".state", state);
    shoot(name);
}

// Queues the page's selection, the before steps, one wait for all ready checks and the page's
// picture, then the variants. A variant waits only for the check of the registration it came from.
void ScreenshotWalk::queuePage(const QString& key, const QStringList&) {
    const QList<PageShots> extras = registered(key);
    tasks_.push_back([this, key] {
        context_.window->sideBar()->notifycurrentWidgetChanged(key);
        return 0;
    });
    Ready ready;
    int waitMs = 0;
    for (const PageShots& extra : extras) {
        tasks_.push_back([this, extra] {
            if (extra.before) extra.before(context_);
            return 0;
        });
        if (extra.ready) {
            // A copy of the chain so far goes into the new function, which then replaces it. The
            // checks are asked in registration order up to the first false, and share the longest
            // limit: 3000 and 5000 give 5000 ms in all.
            Ready previous = ready;
            ready = [previous, r = extra.ready](ShotContext& c) { return (!previous || previous(c)) && r(c); };
            waitMs = std::max(waitMs, extra.waitMs);
        }
    }
    queueShot(key, ready, waitMs);
    for (const PageShots& extra : extras) {
        for (const Variant& v : extra.variants) {
            tasks_.push_back([this, v] {
                if (v.show) v.show(context_);
                return 0;
            });
            queueShot(key + "-" + v.name, extra.ready, extra.waitMs);
        }
    }
}

// Queues the wait, if there is a check, then the settling pause and the shot.
void ScreenshotWalk::queueShot(const QString& name, const Ready& ready, int waitMs) {
    if (ready) {
        // Shared state, because the wait task is run many times. The limit starts at the task's
        // first run, not when it is queued; otherwise the time spent on earlier pages would use it
        // up.
        auto deadline = std::make_shared<QDeadlineTimer>();
        auto started = std::make_shared<bool>(false);
        tasks_.push_back([this, ready, waitMs, deadline, started, name] {
            if (!*started) {
                *started = true;
                *deadline = QDeadlineTimer(waitMs);
            }
            if (ready(context_)) return 0;
            if (!deadline->hasExpired()) return kAgain;
            // A wait that runs out is noted but does not stop the walk: the picture is taken of
            // whatever the page shows.
            writeLine(name + "\twait timed out after " + QString::number(waitMs) + " ms");
            return 0;
        });
    }
    tasks_.push_back([] { return kSettleMs; });
    tasks_.push_back([this, name] {
        shoot(name);
        return 0;
    });
}

void ScreenshotWalk::runNext() {
    if (tasks_.empty()) return;
    // The task stays in the queue while it runs and is removed only once it returns a pause. One
    // that returns kAgain is therefore called again every 50 ms, about 60 times for a limit of
    // 3000 ms, and holds back all tasks behind it.
    const int pause = tasks_.front()();
    if (pause == kAgain) {
        QTimer::singleShot(kPollMs, this, &ScreenshotWalk::runNext);
        return;
    }
    tasks_.pop_front();
    QTimer::singleShot(pause, this, &ScreenshotWalk::runNext);
}

bool ScreenshotWalk::shoot(const QString& name) {
    MainWindow* w = context_.window;
    QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    const QPixmap pixels = screen ? screen->grabWindow(w->winId()) : QPixmap();
    const QString file = context_.directory + "/" + name + ".png";
    const bool saved = !pixels.isNull() && pixels.save(file);
    QString headLine;
    // The head line stays empty if the current widget is not a PageWidget.
    if (auto* page = qobject_cast<PageWidget*>(context_.pages->stackedWidget()->currentWidget()))
        headLine = page->GetHeadWidget()->GetTopLeftWidget()->headLine();
    // A failed picture still gets its line. The last field is empty on success, and trimmed
    // removes the tab before it; on failure the line ends in "not saved".
    writeLine(QStringList{name, headLine, geometryText(w->geometry()), shownEntries().join(","),
                          saved ? QString() : QStringLiteral("not saved")}
                  .join("\t")
                  .trimmed());
    writeTexts(name, context_.pages->stackedWidget()->currentWidget());
    return saved;
}

// What the page shows in words, beside its picture: the texts of its
// visible labels, buttons, tabs and combo boxes (their shown text), one a
// line, in the widgets' order.
void ScreenshotWalk::writeTexts(const QString& name, QWidget* page) {
    if (!page) return;
    QStringList texts;
    for (QWidget* w : page->findChildren<QWidget*>()) {
        // Judged relative to the page, so widgets on a tab that is not selected are left out.
        if (!w->isVisibleTo(page)) continue;
        if (auto* label = qobject_cast<QLabel*>(w)) texts << label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(w)) texts << button->text();
        else if (auto* tabs = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < tabs->count(); ++i) texts << tabs->tabText(i);
        else if (auto* box = qobject_cast<QComboBox*>(w)) texts << box->currentText();
    }
    // Widgets without text, such as a button with only an icon, would leave blank lines.
    texts.removeAll(QString());
    QFile file(context_.directory + "/" + name + ".txt");
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        file.write((texts.join("\n") + "\n").toUtf8());
}

void ScreenshotWalk::checkBoxes() {
    // Each dialog has its own count of looks. Comparing with exactly 2 saves it once, about 100 ms
    // after it was first seen; a dialog still open at the third look is not saved again.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(top);
        if (!dialog || !dialog->isVisible()) continue;
        // Saved at the second look, so the X server has drawn it.
        if (++boxesSeen_[dialog] == 2) saveBox(dialog);
    }
}

void ScreenshotWalk::saveBox(QWidget* box) {
    const QString name = QString("box-%1").arg(++boxes_);
    QScreen* screen = box->screen() ? box->screen() : QGuiApplication::primaryScreen();
    const QPixmap pixels = screen ? screen->grabWindow(box->winId()) : QPixmap();
    const bool saved = !pixels.isNull() && pixels.save(context_.directory + "/" + name + ".png");
    QString text;
    if (auto* message = qobject_cast<QMessageBox*>(box)) text = message->text();
    writeLine(QStringList{name, box->windowTitle(), geometryText(box->geometry()), text,
                          saved ? QString() : QStringLiteral("not saved")}
                  .join("\t")
                  .trimmed());
    // The box may be deleted before the timer fires, and guard is null then. The plain pointer
    // serves only as the hash key and is not followed.
    QPointer<QWidget> guard(box);
    // Answered from the event loop, not inside this poll.
    QTimer::singleShot(0, this, [this, guard, box] {
        // Forgotten even when the box is gone: a later dialog at the same address would otherwise
        // start from the old count and not be saved.
        boxesSeen_.remove(box);
        if (!guard) return;
        if (auto* message = qobject_cast<QMessageBox*>(guard.data())) {
            // The default button is preferred, then the first one. A click gives the code that
            // opened the box a real button as its answer; other dialogs, and message boxes without
            // buttons, are accepted below.
            QAbstractButton* button = message->defaultButton();
            if (!button && !message->buttons().isEmpty()) button = message->buttons().first();
            if (button) {
                button->click();
                return;
            }
        }
        if (auto* dialog = qobject_cast<QDialog*>(guard.data())) dialog->accept();
    });
}

}  // namespace shots
