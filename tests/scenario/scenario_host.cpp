// scenario_host BUILD OUT [--by-hand]
//
// The whole suite end to end, from the host PC (tests/scenario/run-scenario.sh
// starts it on the host PC's emulated board, in network, mount and UTS
// namespaces of its own, under a virtual X server): two failover devices A
// and B (OUT/device-a, OUT/device-b, each with its supervisor running
// boardlinkd, boardctld and guardservice, and panelapp on A) on a bridge,
// paired by pairingtool's own window driven like an operator, then B's
// port-1 input unplugged and plugged back. Pictures go to OUT/pictures.
//
// Prints what happened, one event a line, then each check that failed
// ("FAIL ...") and "scenario passed" or "scenario failed"; exits 0 only
// when every check held.
//
// --by-hand: the two devices only (panelapp on neither), and the pairingtool
// program (BUILD/wizard/pairingtool) for a person to click through, until
// its window is closed or SIGINT or SIGTERM comes (scripts/try.sh).
#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScreen>
#include <QStackedWidget>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

#include "MainWindow.h"
#include "common/desktop_info.h"
#include "common/program_directory.h"
#include "emu/board.h"
#include "emu/wmi_device.h"
#include "scenario_devices.h"
#include "SystemTrayWidget.h"
#include "scenario_operator.h"
#include "ui_MainWindow.h"
#include "window_hooks.h"
#include "pairingtool_start.h"

namespace scenario {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::string readAll(const std::string& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The signal that asked the stop, 0 while none did.
volatile std::sig_atomic_t stopAsked = 0;
void askStop(int sig) { stopAsked = sig; }

class Run {
public:
    Run(std::string build, std::string out) : build_(std::move(build)), out_(std::move(out)) {}
    int exec();
    int byHand();

private:
    void event(const QString& line) {
        std::printf("%s\n", line.toUtf8().constData());
        std::fflush(stdout);
    }
    void check(bool ok, const QString& what) {
        if (!ok) failures_ << what;
    }
    // Runs events (the window, the supervisors' lines) until done() holds.
    bool waitFor(const std::function<bool()>& done, std::chrono::seconds patience);
    QStringList pageState() const;
    bool pageShows(const QStringList& lines) const;
    bool shoot(const QString& name);
    std::string programFile(const Device& d, const char* name) const {
        return readAll(d.board.root() + common::programDirectory().toStdString() + "/" + name);
    }
    int hotPlugReads(const Device& d) const;
    void watchShownPort();
    bool watchCycles(int cycles);
    void pairing();
    void failover();
    void noHostEffect(const std::string& bootId);

    std::string build_, out_;
    std::string shots_;
    Network net_;
    Device a_{"A", 1, *emu::Board::open(out_ + "/device-a"), "player-a", {}, {}};
    Device b_{"B", 2, *emu::Board::open(out_ + "/device-b"), "player-b", {}, {}};
    MainWindow* window_ = nullptr;
    QStringList failures_;
    QStringList boxes_;
    int shownPort_ = -1;
    QStringList shownChanges_;
};

bool Run::waitFor(const std::function<bool()>& done, std::chrono::seconds patience) {
    QDeadlineTimer until(patience);
    while (!done()) {
        if (until.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        net_.poll({&a_, &b_});
        watchShownPort();
        QThread::msleep(20);
    }
    return true;
}

QStringList Run::pageState() const {
    QFile f(QString::fromStdString(shots_ + "/failover.state"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

bool Run::pageShows(const QStringList& lines) const {
    const QStringList state = pageState();
    for (const QString& l : lines)
        if (!state.contains(l)) return false;
    return true;
}

// A picture of A's failover page as it stands, once panelapp has saved it.
bool Run::shoot(const QString& name) {
    {
        QFile requests(QString::fromStdString(shots_ + "/requests"));
        if (!requests.open(QIODevice::Append)) return false;
        requests.write((name + "\n").toUtf8());
    }
    const std::string pages = shots_ + "/pages.txt";
    const bool saved = waitFor(
        [&] { return QString::fromStdString(readAll(pages)).split('\n').filter(QRegularExpression("^" + name + "\t")).size() > 0; },
        30s);
    event("picture " + name + (saved ? "" : " (not saved)"));
    return saved;
}

int Run::hotPlugReads(const Device& d) const {
    int n = 0;
    for (const auto& c : emu::wmi::requests(d.board))
        if (c.code == emu::wmi::requestCode(emu::wmi::kHotPlug)) ++n;
    return n;
}

void Run::watchShownPort() {
    const int shown = emu::wmi::state(a_.board).shownPort;
    if (shown == shownPort_) return;
    shownPort_ = shown;
    shownChanges_ << QString::number(shown);
}

// A's WMI worker reads the hot-plug state once a cycle.
bool Run::watchCycles(int cycles) {
    const int target = hotPlugReads(a_) + cycles;
    return waitFor([&] { return hotPlugReads(a_) >= target; }, 120s);
}

void Run::pairing() {
    Operator op(window_, {&a_, &b_});
    const bool completed = waitFor([&] { return op.step(); }, 600s);
    check(completed, "the wizard reached Completed");
    if (!completed) return;

    // The wizard's summary page.
    Ui::MainWindow* ui = window_->form();
    waitFor([] { return false; }, 1s);
    check(ui->stackedWidget->currentWidget() == ui->pageSummary, "the wizard shows its summary page");
    QScreen* screen = window_->screen() ? window_->screen() : QGuiApplication::primaryScreen();
    const QString summary = QString::fromStdString(out_ + "/pictures/wizard-summary.png");
    check(screen && screen->grabWindow(window_->winId()).save(summary), "the wizard's summary picture saved");
    event("picture wizard-summary");

    // Each device as the completion leaves it.
    const auto settled = [&](const Device& d) {
        const std::string state = programFile(d, "KybState.settings.xml");
        const std::string pairs = programFile(d, "PairedInfoDetails.xml");
        return state.find("CurrentKybState=\"6\"") != std::string::npos &&
               pairs.find(a_.key().toStdString()) != std::string::npos &&
               pairs.find(b_.key().toStdString()) != std::string::npos;
    };
    check(waitFor([&] { return settled(a_) && settled(b_); }, 120s), "each device in state 6 with the pair table A-B");
    for (Device* d : {&a_, &b_}) {
        check(emu::wmi::state(d->board).emulationMode == 3, d->name + " in display mode 3");
        int reboots = 0;
        for (const auto& argv : d->board.toolCalls())
            if (!argv.empty() && fs::path(argv[0]).filename() == "shutdown") ++reboots;
        check(reboots == 2, QStringLiteral("%1 recorded two reboots (%2)").arg(d->name).arg(reboots));
        // The persistent-display requests: off, then on.
        QStringList modes;
        for (const auto& c : emu::wmi::requests(d->board))
            if (c.code == emu::wmi::requestCode(emu::wmi::kSetEmulationSw)) modes << QString::number(c.block[1]);
        event(d->name + " persistent display requests: " + modes.join(' '));
        check(modes.size() == 2 && modes[0] != "3" && modes[1] == "3",
              d->name + " persistent display off, then on: " + modes.join(' '));
        check(d->events.filter(QRegularExpression("^reboot ")).size() == 2,
              d->name + "'s supervisor restarted the daemons twice");
    }
    // A's page: the display view, A first as "This System", both lights green.
    const QStringList paired{"view 2", "card 0 " + a_.address() + " host 0", "card 1 " + b_.address() + " peer 0"};
    check(waitFor([&] { return pageShows(paired) && shownPort_ == 1; }, 120s),
          "A's page shows the display view with A (This System) and B green: " + pageState().join(" | "));
    check(shoot("failover-paired"), "picture of A's page after pairing");
}

void Run::failover() {
    shownChanges_.clear();
    event("unplug HDMI1 input of B");
    emu::wmi::update(b_.board, [](emu::wmi::State& s) { s.ports[0].hpdIn = false; });
    check(waitFor([&] { return shownPort_ == 2; }, 180s), "A shows port 2");
    const QStringList down{"card 0 " + a_.address() + " host 1", "card 1 " + b_.address() + " peer 2"};
    check(waitFor([&] { return pageShows(down); }, 120s), "A's page shows A yellow, B red: " + pageState().join(" | "));
    const QStringList tray = pageState().filter(QRegularExpression("^tray "));
    check(tray.size() == 1 && tray[0].mid(5).split(',').contains("1") && tray[0].mid(5).split(',').contains("2"),
          "tray summary 1 and 2: " + tray.join(' '));
    // The wizard's own tray watches the pair it made: a partner down, the bell.
    const auto wizardTrayDown = [&] {
        QStringList down;
        for (const auto& e : window_->tray()->heartBeats().down())
            down << QStringLiteral("%1.%2.%3.%4").arg(uint32_t(e.ip) >> 24).arg((uint32_t(e.ip) >> 16) & 0xff)
                        .arg((uint32_t(e.ip) >> 8) & 0xff).arg(uint32_t(e.ip) & 0xff);
        return down;
    };
    check(waitFor([&] { return window_->tray()->bellShown() && !wizardTrayDown().isEmpty(); }, 120s),
          "the wizard's tray shows a partner down and the bell: " + wizardTrayDown().join(' '));
    event("wizard tray: partner down reported by " + wizardTrayDown().join(' '));
    check(shoot("failover-during"), "picture of A's page during failover");
    check(watchCycles(4), "A's WMI worker kept polling");
    check(shownChanges_ == QStringList{"2"}, "A's port went to 2 once and stayed: " + shownChanges_.join(' '));

    shownChanges_.clear();
    event("plug HDMI1 input of B back");
    emu::wmi::update(b_.board, [](emu::wmi::State& s) { s.ports[0].hpdIn = true; });
    check(waitFor([&] { return shownPort_ == 1; }, 180s), "A shows port 1 again");
    const QStringList back{"card 0 " + a_.address() + " host 0", "card 1 " + b_.address() + " peer 0"};
    check(waitFor([&] { return pageShows(back); }, 120s), "A's page all green again: " + pageState().join(" | "));
    check(shoot("failover-return"), "picture of A's page after the return");
    check(watchCycles(4), "A's WMI worker kept polling");
    check(shownChanges_ == QStringList{"1"}, "A's port went back to 1 once: " + shownChanges_.join(' '));
}

void Run::noHostEffect(const std::string& bootId) {
    const std::string trees[] = {out_ + "/host-pc", a_.board.root(), b_.board.root()};
    for (const auto& t : trees) {
        const std::string v = readAll(t + "/.emu/violations");
        check(v.empty(), QString::fromStdString("no strict-mode violation in " + t + ": " + v));
    }
    check(readAll("/proc/sys/kernel/random/boot_id") == bootId, "the host's boot id unchanged");
    // What the daemons and panelapp wrote to their error output.
    for (const Device* d : {&a_, &b_})
        for (const auto& e : fs::directory_iterator(d->board.stateDir())) {
            if (e.path().extension() != ".stderr") continue;
            // Every sanitizer's report names it ("ERROR: LeakSanitizer",
            // "SUMMARY: AddressSanitizer"); UndefinedBehaviorSanitizer's
            // go on as "runtime error:" lines.
            const std::string text = readAll(e.path());
            check(text.find("Sanitizer") == std::string::npos && text.find("runtime error:") == std::string::npos,
                  QString::fromStdString("no sanitizer report in " + e.path().string()));
        }
}

int Run::byHand() {
    if (!net_.ready()) {
        std::fprintf(stderr, "runs only in a network namespace of its own\n");
        return 3;
    }
    for (Device* d : {&a_, &b_}) {
        std::string error = prepareBoard(*d, build_, d == &a_);
        if (error.empty()) error = net_.start(*d, build_, std::string());
        if (!error.empty()) {
            std::fprintf(stderr, "device %s: %s\n", qPrintable(d->name), error.c_str());
            net_.stop({&a_, &b_});
            return 2;
        }
        event(QStringLiteral("device %1 (%2, %3) is up: board %4")
                  .arg(d->name, d->hostName, d->address(), QString::fromStdString(d->board.root())));
    }
    // The program the operator installs, started as a person starts it on
    // the host PC: this process's environment places it on the host's board.
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    // A process group of its own: Ctrl-C reaches this process, which ends
    // the program with SIGTERM, the way it gives the devices back.
    program.setChildProcessModifier([] { ::setpgid(0, 0); });
    program.start(QString::fromStdString(build_ + "/wizard/pairingtool"), {});
    if (!program.waitForStarted(30000)) {
        std::fprintf(stderr, "pairingtool did not start: %s\n", qPrintable(program.errorString()));
        net_.stop({&a_, &b_});
        return 2;
    }
    event("pairingtool's window is open; discovery takes up to a minute to list the two devices; close it or "
          "press Ctrl-C to stop");
    // A closed terminal's hangup too: pairingtool, in a group of its own,
    // would not hear it.
    std::signal(SIGINT, askStop);
    std::signal(SIGTERM, askStop);
    std::signal(SIGHUP, askStop);
    QTimer watch;
    bool asked = false;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        net_.poll({&a_, &b_});
        // SIGTERM, as a log-out sends it: pairingtool gives the devices back
        // and ends.
        if (stopAsked && !asked) {
            asked = true;
            program.terminate();
        }
    });
    QObject::connect(&program, &QProcess::finished, [] { QCoreApplication::quit(); });
    watch.start(100);
    QApplication::exec();
    if (!program.waitForFinished(30000)) program.kill();
    const int status = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : 1;
    event(QStringLiteral("pairingtool ended with status %1").arg(status));
    const bool stopped = net_.stop({&a_, &b_});
    for (Device* d : {&a_, &b_}) event(d->name + "'s supervisor: " + d->events.join(", "));
    if (!stopped) return 1;
    // A run stopped by a signal says so, as a program killed by it would.
    return stopAsked ? 128 + stopAsked : status;
}

int Run::exec() {
    const std::string bootId = readAll("/proc/sys/kernel/random/boot_id");
    if (!net_.ready()) {
        std::fprintf(stderr, "runs only in a network namespace of its own\n");
        return 3;
    }
    shots_ = out_ + "/pictures";
    fs::create_directories(shots_);
    if (::chown(shots_.c_str(), 65534, 65534) != 0) return 2;
    for (Device* d : {&a_, &b_}) {
        const std::string error = prepareBoard(*d, build_, d == &a_);
        if (error.empty()) continue;
        std::fprintf(stderr, "device %s: %s\n", qPrintable(d->name), error.c_str());
        return 2;
    }
    // Boxes are answered through the window's hooks; each is noted.
    windowHooks().warning = [this](const QString& title, const QString& text) { boxes_ << title + ": " + text; };
    windowHooks().question = [this](const QString& title, const QString& text) {
        boxes_ << title + ": " + text;
        return true;
    };

    for (Device* d : {&a_, &b_}) {
        const std::string error = net_.start(*d, build_, d == &a_ ? shots_ : std::string());
        if (!error.empty()) {
            std::fprintf(stderr, "device %s: %s\n", qPrintable(d->name), error.c_str());
            net_.stop({&a_, &b_});
            return 2;
        }
    }
    window_ = pairingtool::startProgram();
    if (!window_) return 2;
    event("phase pairing");
    pairing();
    if (failures_.isEmpty()) {
        event("phase failover");
        failover();
    }
    check(boxes_.isEmpty(), "no box from the wizard: " + boxes_.join(" | "));
    // The operator ends the wizard with its close button: the devices get
    // the end of the configuration, the event loop quits, then main()'s end.
    if (auto* close = window_->findChild<QAbstractButton*>(QStringLiteral("closebutton"))) close->click();
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(60000);
    check(QCoreApplication::exec() == 0, "the close button ended the wizard's event loop");
    delete window_;
    pairingtool::finishProgram();
    check(net_.stop({&a_, &b_}), "both supervisors stopped every daemon cleanly");
    for (Device* d : {&a_, &b_}) event(d->name + "'s supervisor: " + d->events.join(", "));
    noHostEffect(bootId);
    for (const QString& f : std::as_const(failures_)) event("FAIL " + f);
    event(QString::fromStdString("pictures: " + shots_));
    event(failures_.isEmpty() ? "scenario passed" : "scenario failed");
    return failures_.isEmpty() ? 0 : 1;
}

}  // namespace
}  // namespace scenario

int main(int argc, char** argv) {
    const bool byHand = argc == 4 && std::string(argv[3]) == "--by-hand";
    if (argc != 3 && !byHand) {
        std::fprintf(stderr, "usage: %s BUILD OUT [--by-hand]\n", argv[0]);
        return 2;
    }
    // As pairingtool's main starts the wizard.
    wayland_desktop_param();
    QCoreApplication::setApplicationName(QStringLiteral("Tesk Korv Suite Configuration Tool"));
    QApplication app(argc, argv);
    scenario::Run run(std::filesystem::absolute(argv[1]).string(), std::filesystem::absolute(argv[2]).string());
    return byHand ? run.byHand() : run.exec();
}
