/*
 * Checks the parts of the window that can be tested without the running application. The geometry,
 * caption and topology calculations are compared with numbers worked out by hand, and the
 * generated form is set up on a plain QMainWindow to look for its widgets and pictures. The row of
 * a saved picture is driven through its slots, with the warning box and the file opener replaced
 * by hooks that record their calls. The log start runs against real folders below the test's root,
 * where the resulting files and their modes are read back.
 */
#include <sys/stat.h>

#include <QCheckBox>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>

#include "Form2.h"
#include "common/logger.h"
#include "step_captions.h"
#include "ui_MainWindow.h"
#include "window_geometry.h"
#include "window_hooks.h"
#include "window_test_support.h"
#include "wizard_log_start.h"

namespace {

TEST(WindowGeometry, SeventyByEightyPercentFractionsDropped) {
    struct Case {
        QRect available;
        QSize minimum;
    } cases[] = {
        {QRect(0, 40, 1920, 1040), QSize(1344, 832)},
        {QRect(0, 0, 1366, 728), QSize(956, 582)},
        {QRect(0, 0, 1440, 900), QSize(1007, 720)},
    };
    for (const auto& c : cases) {
        const auto g = windowGeometryFor(c.available);
        EXPECT_EQ(g.minimum, c.minimum);
        EXPECT_EQ(g.maximum, c.available.size());
        EXPECT_EQ(g.topLeft, c.available.topLeft());
    }
    // After a screen change: 70 % of both.
    EXPECT_EQ(screenChangeGeometry(QRect(0, 40, 1920, 1040)).minimum, QSize(1344, 728));
    // Half of the spare room goes on each side, plus the area's own origin: (1920 - 1000) / 2 =
    // 460 and 40 + (1040 - 800) / 2 = 160.
    EXPECT_EQ(centredIn(QRect(0, 40, 1920, 1040), QSize(1000, 800)), QPoint(460, 160));
}

TEST(StepCaptions, WordsCentredOnTheCircleOrKeptInsideTheRow) {
    // The ink is the visible words inside the label. Half the ink width and the leading padding
    // are taken off the centre: 300 - 33 - 25 = 242. At centre 20 the words would start at -13, so
    // they are held at 0 and the label lands at -25. At centre 990 they are held at 1000 - 100 =
    // 900.
    const struct {
        int centre, inkLeft, inkWidth, rowWidth, left;
    } cases[] = {
        {300, 0, 100, 1000, 250},  // centred
        {300, 25, 66, 1000, 242},  // leading padding: the words are centred, not the label
        {51, 25, 66, 1000, -7},    // the padding may leave the row, the words not
        {20, 25, 66, 1000, -25},   // the words at the row's left edge
        {990, 0, 100, 1000, 900},  // and at its right edge
        {50, 4, 200, 100, -4},     // wider than the row: from its left edge
    };
    for (const auto& c : cases)
        EXPECT_EQ(stepcaptions::captionLeft(c.centre, c.inkLeft, c.inkWidth, c.rowWidth), c.left)
            << c.centre << " " << c.inkLeft << " " << c.inkWidth << " " << c.rowWidth;
}

TEST(WindowForm, EveryNamedWidgetIsThere) {
    QMainWindow window;
    Ui::MainWindow ui;
    ui.setupUi(&window);
    const char* names[] = {
        "centralwidget", "frame", "frame_2", "frame_3", "label", "label_3", "label_4", "minimizeButton",
        "closebutton", "tabWidget", "tab", "tab_2", "listWidget", "stackedWidget", "pageDiscover",
        "pagePrimaryConfigure", "pageFailOverConfigure", "pageSummary", "kybdiscoveryIcon", "configureHDMIPorticon",
        "configureFailoverLabel", "PairFailovericon", "discoverToPrimaryLine", "primaryToFailoverLine",
        "failoverToSummaryLine", "discoverStateLabel", "configurePrimaryLabel", "configureFailoverStateLabel",
        "SummaryLabel", "stepCaptionRow", "labelWaitNotice", "version", "labelNetoworkSetupHeader", "networkSetupLabel", "labelKybParticpantHeader", "labelNoKYBFound",
        "tableViewKYBDiscovery", "resetKYBButton", "pushButton_Next", "labelPrimaryConfigHeader",
        "labelPrimaryConfiguration", "checkBoxConfirmPrimaryConnections", "labelCheckBoxLabel",
        "labelPrimaryConfigIllustrationHeader", "graphicsViewPrimaryAnnimation", "primaryStartover",
        "pushButtonNextOnPrimaryConfig", "labelFailoverConfigHeader", "labelFailoverConfigurationHeader",
        "labelFailoverConfigurationLeft", "graphicsViewSecondaryAnnimation", "pushButtonStartFromOverFailover",
        "labelTopologyHeader", "graphicsView", "tableWidget", "tableWidget_2", "labelTopologyCompleteMessage",
        "pushButtonSummaryStartOver", "line_2", "line_6", "line_7", "line_8", "line_9", "line_10", "line_12",
        "line_14", "line_15"};
    // findChild searches the whole tree by object name, and asking for QObject covers pages, lines
    // and labels alike. A widget renamed in the form fails here under its old name.
    for (const char* name : names) EXPECT_NE(window.findChild<QObject*>(QString::fromLatin1(name)), nullptr) << name;
    // The second tab is the one open at the start, although "Saved Topologies" is tab 0.
    EXPECT_EQ(ui.tabWidget->currentWidget(), ui.tab_2);
    EXPECT_EQ(ui.stackedWidget->currentWidget(), ui.pageDiscover);
    // The captions end in a zero-width space (U+200B), which can't be seen on screen but counts in
    // the comparison.
    EXPECT_EQ(ui.tabWidget->tabText(0), QStringLiteral("Saved Topologies\u200b"));
    EXPECT_EQ(ui.label->text(), QStringLiteral("TESK Korv Suite \u2013 Configuration Tool\u200b"));
    EXPECT_EQ(ui.tableWidget_2->item(0, 2)->text(), QStringLiteral("Failover KYB Name"));
}

// Replaces the warning box and the file opener by hooks that record what they were given, so that
// no test waits on a dialog or starts a viewer.
class Form2Test : public WindowBoardTest {
protected:
    void SetUp() override {
        WindowBoardTest::SetUp();
        saved_ = windowHooks();
        windowHooks().warning = [this](const QString&, const QString& text) { warnings.push_back(text); };
        windowHooks().openFile = [this](const QString& path) { opened.push_back(path); };
    }
    void TearDown() override {
        // The hooks outlive the fixture and their lambdas hold its address, so the saved ones go
        // back before the fixture is destroyed.
        windowHooks() = saved_;
        WindowBoardTest::TearDown();
    }
    std::vector<QString> warnings, opened;
    WindowHooks saved_;
};

TEST_F(Form2Test, EditingShowsTheRightRefusalAndRenamesOnlyAcceptedNames) {
    Form2 row(picture("a.png"), true);
    std::vector<QString> asked;
    // The row asks whether a rename may go ahead and gets the answer through the pointer. The
    // lambda runs directly inside the emit, so the answer is there when the row reads it.
    QObject::connect(&row, &Form2::renameclicked, [&](QString name, std::string, bool* ok) {
        asked.push_back(name);
        *ok = true;
    });
    const auto& ui = row.form();
    struct Case {
        // Three refused names come first, then an accepted one, so the row must recover from each
        // error. 41 characters is one above the limit, and "my.jpg" is accepted as "my.png": the
        // typed ending gives way to the picture's own.
        QString typed;
        QString error;  // label_2's text; empty: accepted
    } cases[] = {
        {QString(41, QLatin1Char('x')), QStringLiteral("Max length is 40 chanracter")},
        {QStringLiteral("!!!"), QStringLiteral("All the characters in the Image name are special")},
        {QStringLiteral("../x"), QStringLiteral("The name can not hold \"/\" or \"\\\" nor begin with \".\"")},
        {QStringLiteral("my.jpg"), {}},
    };
    for (const auto& c : cases) {
        row.on_rename_clicked();
        ui.lineEdit->setText(c.typed);
        row.on_lineEdit_editingFinished();
        if (c.error.isEmpty()) {
            EXPECT_TRUE(ui.lineEdit->isHidden());
            EXPECT_EQ(ui.label->text(), QStringLiteral("my.png"));
        } else {
            // isHidden() is used because the row itself is never shown: isVisible() would be false
            // for all its children.
            EXPECT_FALSE(ui.label_2->isHidden()) << c.typed.toStdString();
            EXPECT_EQ(ui.label_2->text(), c.error);
        }
    }
    // A single request means that the refused names were stopped in the row and never passed on.
    EXPECT_EQ(asked, (std::vector<QString>{QStringLiteral("my.png")}));
    // A name of blanks alone is answered with the warning box and not with the label beside the
    // field.
    row.on_rename_clicked();
    ui.lineEdit->setText(QStringLiteral("   "));
    row.on_lineEdit_editingFinished();
    EXPECT_EQ(warnings, (std::vector<QString>{QStringLiteral("Topology can not be saved without name.")}));
}

// The record points to an absolute path under the test's root but outside the picture folder. View
// must not open it, and Delete must drop the record without touching the file.
TEST_F(Form2Test, ViewAndDeleteNeverReachAPictureOutsideTheFolder) {
    touch(root + "/etc/hostname", "host");
    Form2 foreign(ImageData{"hostname", root + "/etc/hostname", ""}, true);
    QSignalSpy deleted(&foreign, &Form2::deleteclicked);
    foreign.on_pushButton_clicked();
    foreign.on_delete__clicked();
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(read(root + "/etc/hostname"), "host");
    EXPECT_EQ(deleted.count(), 1);  // the record goes, the file stays

    // The same two slots on a picture inside the folder do open and delete it, so the refusals
    // above do not come from slots that do nothing.
    touch(folder + "/a.png");
    Form2 ours(picture("a.png"), true);
    ours.on_pushButton_clicked();
    ours.on_delete__clicked();
    EXPECT_EQ(opened, (std::vector<QString>{QString::fromStdString(folder + "/a.png")}));
    EXPECT_FALSE(std::filesystem::exists(folder + "/a.png"));

    // With false as the second argument the row is only a text: it offers neither View nor Delete.
    Form2 placeholder(ImageData{"No saved configurations", "", ""}, false);
    EXPECT_TRUE(placeholder.form().pushButton->isHidden());
    EXPECT_TRUE(placeholder.form().delete_->isHidden());
}

class LogStart : public WindowBoardTest {
protected:
    // Logging is ended and Qt's default message handler put back before the base teardown, so
    // later tests do not write into this test's log.
    void TearDown() override {
        logger::finishLogging();
        qInstallMessageHandler(nullptr);
        WindowBoardTest::TearDown();
    }
};

TEST_F(LogStart, TheFolderWithBlanksAndShellSyntaxIsTheUsersOwn) {
    // The folder name holds blanks, a semicolon, a command substitution and backticks. It has to
    // be used as a plain path, exactly as written, with no outside tool called.
    const std::string home = root + "/home/a b;$(touch x)`id`";
    ::setenv("XDG_DATA_HOME", home.c_str(), 1);
    ASSERT_TRUE(wizardlog::initLogging(QStringLiteral("pairingtool")));
    const std::string logs = home + "/Tesk Korv Suite Configuration Tool/logs";
    struct stat st {};
    ASSERT_EQ(::stat(logs.c_str(), &st), 0);
    // The mask 07777 also covers the set-id and sticky bits, so the mode must be exactly 0755.
    EXPECT_EQ(st.st_mode & 07777, 0755u);
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(logs)) {
        ++files;
        // rfind with start position 0 can only match at the beginning, which makes this a prefix
        // test.
        EXPECT_EQ(e.path().filename().string().rfind("pairingtool_Log_", 0), 0u);
        ASSERT_EQ(::stat(e.path().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0644u);
    }
    // One start makes exactly one log file. The count also guards against an empty folder, in
    // which the loop would check nothing.
    EXPECT_EQ(files, 1);
    EXPECT_TRUE(board().toolCalls().empty());
    EXPECT_FALSE(std::filesystem::exists(root + "/x"));
}

TEST_F(LogStart, AnUnusableHomeStartsWithoutALog) {
    const std::string home = root + "/home/file";
    // No folder can be created below a regular file, not even by root, so the failure does not
    // depend on who runs the test.
    touch(home);  // a file where the folder should be
    ::setenv("XDG_DATA_HOME", home.c_str(), 1);
    EXPECT_FALSE(wizardlog::initLogging(QStringLiteral("pairingtool")));
}

}  // namespace

#include "topology_layout.h"

namespace {

// The numbers hang together: 190 is (1000 - 50) / 5, 63 is a third of that, and the display is
// twice as wide as high, 184 x 92. The first device starts 10 to the right of the display (194),
// and the display's top lies 10 below two device heights (2 * 63 + 10 = 136).
TEST(TopologyLayout, FourDevicesOnAThousandBySixHundred) {
    const auto l = layoutTopology(4, 1000, 600);
    EXPECT_EQ(l.deviceWidth, 190);
    EXPECT_EQ(l.deviceHeight, 63);
    EXPECT_EQ(l.displayHeight, 92);
    EXPECT_EQ(l.displayWidth, 184);
    EXPECT_EQ(l.deviceLeft[0], 194);
    EXPECT_EQ(l.displayTop[0], 136);
    const auto& p = l.primary[0];
    const auto& f = l.failover[0];
    // The extra parentheses keep the commas between the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((std::array{p.x1, p.y1, p.x2, p.y2}), (std::array{259, 126, 184, 205}));
    // Devices are 200 apart, so device 3 starts at 194 + 600 = 794. Its failover port lies 720/935
    // of the width further on: 794 + 146 = 940.
    EXPECT_EQ((std::array{f.x1, f.y1, f.x2, f.y2}), (std::array{940, 126, 184, 156}));  // from device 3
}

TEST(TopologyLayout, OneDeviceATallViewAndNone) {
    const auto one = layoutTopology(1, 1000, 600);
    EXPECT_EQ(one.deviceWidth, (1000 - 20) / 2);
    // With a single device the failover line starts from that same device, as there is no other to
    // take over.
    EXPECT_EQ(one.failover[0].x1, one.deviceLeft[0] + static_cast<int>(one.deviceWidth * 720.0 / 935.0));
    const auto tall = layoutTopology(2, 300, 2000);
    // In a narrow, tall view the height would allow a display wider than a device. This line
    // confirms that case. The display is then held to the device's width and its height is half of
    // that, which keeps the two-to-one shape.
    EXPECT_LT(tall.deviceWidth, 2 * ((2000 - 2 * tall.deviceHeight - 10) / 3));
    EXPECT_EQ(tall.displayWidth, tall.deviceWidth);
    EXPECT_EQ(tall.displayHeight, tall.deviceWidth / 2);
    EXPECT_TRUE(layoutTopology(0, 1000, 600).primary.isEmpty());
}

}  // namespace

#include <QIcon>
#include <QImageReader>

namespace {

TEST(WindowBundle, EveryPictureOfTheWindowLoadsFromItsPlace) {
    const QString prefix = QStringLiteral(":/Application_Phase3/resources/tesk-images/");
    // The expected size also chooses the expected format: an entry with an empty size must be an
    // SVG, and the others must be PNGs of exactly that size.
    struct Case {
        const char* path;
        QSize size;  // empty: an SVG, any size
    } cases[] = {
        {"appicon/Application_64.png", {64, 64}},
        {"appicon/TraylogowithBell_64x64.png", {64, 64}},
        {"statusindicator/red1.png", {16, 16}},
        {"sysbar/close_icon_default.png", {30, 30}},
        {"sysbar/minus.svg", {}},
        {"NetworkEnvironment/NetworkEnvironment4x.png", {900, 400}},
        {"checkbox/uncheck.png", {20, 20}},
        {"checkbox/check_icon_default.png", {20, 20}},
        {"Arrow-forward-right.svg", {}},
    };
    for (const auto& c : cases) {
        QImageReader reader(prefix + QLatin1String(c.path));
        const QImage image = reader.read();
        // Stops at the first picture that does not load, with the reader's own reason in the
        // message.
        ASSERT_FALSE(image.isNull()) << c.path << ": " << reader.errorString().toStdString();
        if (!c.size.isEmpty()) {
            EXPECT_EQ(image.size(), c.size) << c.path;
        }
        EXPECT_EQ(QImageReader::imageFormat(prefix + QLatin1String(c.path)), QByteArray(c.size.isEmpty() ? "svg" : "png")) << c.path;
    }
    QMainWindow window;
    Ui::MainWindow ui;
    ui.setupUi(&window);
    // The form's own picture paths have to resolve too: these pixmaps are set by setupUi and not
    // by the test.
    EXPECT_FALSE(ui.label_3->pixmap().isNull());
    EXPECT_FALSE(ui.label_4->pixmap().isNull());
}

}  // namespace
