// The diagnostic page on the offscreen platform, fed canned results
// through the process's HDMI-CEC controller.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <QTextEdit>

#include "DiagnosticCustomWidget.h"
#include "DiagnosticSwitchButton.h"
#include "HDMICECController.h"
#include "TeskToast.h"
#include "edid_answer.h"
#include "edid_blocks.h"
#include "log_test_support.h"

namespace {

using cectest::block;
using hdmicec::HDMICECController;

// One call the page asked for: the WMI method number and the first two arguments, the port and
// then the command's argument. The defaulted comparison lets a whole list be checked with
// EXPECT_EQ.
struct Request {
    int method;
    int port;
    int arg;
    bool operator==(const Request&) const = default;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in Request's namespace; a
// mismatch then prints as (202,5,0) and not as raw bytes.
void PrintTo(const Request& r, std::ostream* os) { *os << "(" << r.method << "," << r.port << "," << r.arg << ")"; }

// Each test gets its own page, while the controller from getInst() is shared by the process. Tests
// play the service: calls the page asks for land in requests, and results go in through
// onWMIOutput. The checks follow at once, so they rely on the page being updated before that call
// returns.
class DiagnosticPageTest : public ::testing::Test {
protected:
    DiagnosticPageTest() {
        requestLink = QObject::connect(controller(), &HDMICECController::notifyInvokeWMICall,
                                       [this](g_wmi_args_t a, int method) {
                                           requests.push_back({method, a.arg[0], a.arg[1]});
                                       });
        page.resize(1174, 575);
        page.show();
    }
    // The link captures the fixture and has no receiver object to end it. Left connected, the
    // shared controller would call into a destroyed fixture during the next test.
    ~DiagnosticPageTest() override { QObject::disconnect(requestLink); }

    static HDMICECController* controller() { return HDMICECController::getInst(); }
    template <class T>
    T* child(const char* name) {
        T* w = page.findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QComboBox* ports() { return child<QComboBox>("HdmiPortComboBox"); }
    QComboBox* commands() { return child<QComboBox>("CecCmdComboBox"); }
    QPushButton* execute() { return child<QPushButton>("ExecuteBtn"); }
    QString readable() { return child<QTextEdit>("HumanRedableOutput")->toPlainText(); }
    QString hexView() { return child<QTextEdit>("CommandOutput")->toPlainText(); }
    QString errorLine() { return child<QTextEdit>("ErrorOutput")->toPlainText(); }
    // Column 1 holds the values, column 0 the row titles. Rows 0, 1 and 2 are the port count, the
    // connected ports and the CEC ports.
    QString cell(int row) { return page.statusModel()->index(row, 1).data().toString(); }
    // Not the opposite of outputHidden: with one view hidden and the other shown, both return
    // false. isHidden looks at the widget's own state, so a hidden parent would not count.
    bool outputShown() {
        for (const char* name : {"CommandOutput", "ErrorOutput", "ErrorCodeLabel", "HumanRedableOutput", "ResultLabel",
                                 "ViewByLabel", "SwitchButton"}) {
            if (child<QWidget>(name)->isHidden()) return false;
        }
        return true;
    }
    bool outputHidden() {
        for (const char* name : {"CommandOutput", "ErrorOutput", "ErrorCodeLabel", "HumanRedableOutput", "ResultLabel",
                                 "ViewByLabel", "SwitchButton"}) {
            if (!child<QWidget>(name)->isHidden()) return false;
        }
        return true;
    }
    QStringList toasts() {
        QStringList texts;
        for (TeskToast* t : page.findChildren<TeskToast*>()) texts << t->findChild<QLabel*>("Text")->text();
        return texts;
    }

    // The port situation as the service answers 204: count, connected, CEC.
    void portSituation(unsigned char count, unsigned char connected, unsigned char cec, unsigned char status = 0) {
        // connected and cec are bit masks with bit 0 for port 1: 0x12 has bits 1 and 4 set, which
        // is ports 2 and 5.
        controller()->onWMIOutput(block({{0, status}, {1, count}, {2, connected}, {3, cec}}), 204);
    }
    // Takes list positions, not port numbers: with ports 2 and 5 listed, portIndex 1 means port 5.
    // Commands 0 to 3 send methods 201, 202, 206 and 207.
    void run(int command, int portIndex) {
        commands()->setCurrentIndex(command);
        ports()->setCurrentIndex(portIndex);
        QTest::mouseClick(execute(), Qt::LeftButton);
    }

    DiagnosticCustomWidget page;
    std::vector<Request> requests;
    QMetaObject::Connection requestLink;
};

TEST_F(DiagnosticPageTest, StartsEmptyWithExecuteOffAndTheFixedTexts) {
    EXPECT_FALSE(execute()->isEnabled());
    EXPECT_TRUE(outputHidden());
    EXPECT_EQ(commands()->count(), 0);
    EXPECT_EQ(child<QLabel>("HdmiStatusLabel")->text(), "System HDMI Status");
    EXPECT_EQ(child<QLabel>("HdmiCecCmdTitleLabel")->text(), "HDMI CEC Command");
    EXPECT_EQ(page.statusModel()->index(2, 0).data().toString(), "KYB support HDMI CEC");
}

TEST_F(DiagnosticPageTest, PortListFillsTheBoxesAndExecuteSendsTheChosenPort) {
    LogCapture log;
    portSituation(7, 0x12, 0x02);  // ports 2 and 5 connected, CEC on 2
    EXPECT_EQ((QStringList{ports()->itemText(0), ports()->itemText(1)}), (QStringList{"HDMI Port 2", "HDMI Port 5"}));
    EXPECT_EQ(ports()->count(), 2);
    EXPECT_EQ(cell(0), "7");
    EXPECT_EQ(cell(1), "HDMI_p2,HDMI_p5");
    EXPECT_EQ(cell(2), "HDMI_p2");
    ASSERT_EQ(commands()->count(), 4);
    EXPECT_EQ(commands()->currentIndex(), 0);
    EXPECT_EQ(commands()->itemText(3), "Set input to system connection");
    EXPECT_TRUE(outputShown());
    EXPECT_TRUE(execute()->isEnabled());  // the status that followed the table
    EXPECT_EQ(errorLine(), "No Error");

    portSituation(2, 0x01, 0x01);  // a later list: ports rebuilt, commands kept
    // One port in place of two shows that the box is cleared first; still four commands shows that
    // they are not added a second time.
    EXPECT_EQ(ports()->count(), 1);
    EXPECT_EQ(commands()->count(), 4);
    portSituation(7, 0x12, 0x02);

    log.clear();
    run(1, 1);
    // The second item is port 5, so the request must carry the port number and not the position in
    // the box.
    EXPECT_EQ(requests, (std::vector<Request>{{202, 5, 0}}));
    EXPECT_FALSE(execute()->isEnabled());
    EXPECT_TRUE(log.has("Get EDID information from the display connected through...\n"));
    EXPECT_TRUE(log.has("method = 202 , port =5 and argument=0\n"));
}

TEST_F(DiagnosticPageTest, AnEmptyPortListHidesTheOutputAndSendsNothing) {
    portSituation(2, 0x03, 0x03);
    portSituation(2, 0x00, 0x03);
    EXPECT_TRUE(outputHidden());
    EXPECT_EQ(commands()->count(), 4);
    EXPECT_EQ(ports()->count(), 0);
    EXPECT_EQ(cell(1), "");
    // The status after the empty list leaves Execute off: no port to run on.
    EXPECT_FALSE(execute()->isEnabled());
    // Calls the slot directly because a disabled button would swallow a click; the slot itself has
    // to refuse when no port is listed.
    page.on_ExecuteBtn_clicked();
    EXPECT_TRUE(requests.empty());
    EXPECT_FALSE(execute()->isEnabled());
}

TEST_F(DiagnosticPageTest, InputSwitchAnswersWithAToastOnly) {
    portSituation(2, 0x03, 0x03);
    commands()->setCurrentIndex(3);
    EXPECT_TRUE(outputHidden());
    const struct {
        unsigned char status;
        const char* toast;
    } cases[] = {{0, "Applied successfully."}, {228, "Failed to Apply."}};
    for (const auto& c : cases) {
        // Deletes the toast of the pass before, or the exact comparison below would see two.
        for (TeskToast* t : page.findChildren<TeskToast*>()) delete t;
        requests.clear();
        run(3, 1);
        EXPECT_EQ(requests, (std::vector<Request>{{207, 2, 0}}));
        controller()->onWMIOutput(block({{0, c.status}}), 207);
        EXPECT_EQ(toasts(), QStringList{c.toast});
        // Stays empty for 228 too, a status that reads "Invalid Parameter" after an EDID command.
        EXPECT_EQ(errorLine(), "");
        EXPECT_TRUE(execute()->isEnabled());
    }
}

TEST_F(DiagnosticPageTest, AnotherCommandsStatusIsNoSwitchOutcome) {
    portSituation(2, 0x03, 0x03);
    run(0, 0);  // 201 sent
    commands()->setCurrentIndex(3);  // the operator picks the switch meanwhile
    // The result of 201 arrives with the switch on display, so the page has to go by the command
    // it ran and not by the one selected.
    controller()->onWMIOutput(block({{1, 0x10}, {3, 4}}), 201);
    EXPECT_TRUE(toasts().isEmpty());
    EXPECT_EQ(errorLine(), "No Error");

    // A visit's port situation while the switch is shown: no toast either.
    page.onPageRefresh();
    commands()->setCurrentIndex(3);
    portSituation(2, 0x03, 0x03);
    EXPECT_TRUE(toasts().isEmpty());

    // A switch the service dropped: the next command's result is its own.
    run(3, 0);
    run(2, 0);
    // No 207 result came for the switch; this 206 result must not be taken for its success.
    controller()->onWMIOutput(block({{1, 1}}), 206);
    EXPECT_TRUE(toasts().isEmpty());
    EXPECT_EQ(readable(), "HDMI display power is On");
}

TEST_F(DiagnosticPageTest, FailedStatusShowsItsTextAndEmptiesTheViews) {
    portSituation(2, 0x03, 0x03);
    run(1, 0);
    // Bytes 8 and 9 would decode to a manufacturer ID, so empty views show that a failed result is
    // not decoded at all.
    wmi_output_t failed = block({{0, 228}, {8, 0x04}, {9, 0x21}});
    controller()->onWMIOutput(failed, 202);
    EXPECT_EQ(errorLine(), "Invalid Parameter");
    EXPECT_EQ(readable(), "");
    EXPECT_EQ(hexView(), "");
    EXPECT_TRUE(execute()->isEnabled());

    const struct {
        unsigned char status;
        const char* text;
    } cases[] = {{240, "Reserved"}, {22, "Function not support"}, {239, "Unexpected error"}, {1, "Reserved"}};
    for (const auto& c : cases) {
        run(0, 0);
        controller()->onWMIOutput(block({{0, c.status}}), 201);
        EXPECT_EQ(errorLine(), c.text);
    }
}

// What the screenshot walk waits for after it ran the EDID command: the
// command's own answer, not the visit's port situation that came late.
TEST_F(DiagnosticPageTest, TheEdidAnswerIsTheEdidCommandsOwn) {
    portSituation(2, 0x03, 0x03);
    run(1, 0);
    EXPECT_FALSE(diagnostic::showsEdidAnswer(&page)) << "views cleared by Execute";
    portSituation(2, 0x03, 0x03);  // the visit's call answered after Execute
    ASSERT_EQ(errorLine(), "No Error");
    // Status line and hex table are both filled now, so the missing EDID name line is what makes
    // the answer false.
    ASSERT_FALSE(hexView().isEmpty());
    EXPECT_FALSE(diagnostic::showsEdidAnswer(&page)) << "a port situation taken for the EDID";

    controller()->onWMIOutput(block({{0, 228}}), 202);  // the EDID command failed
    EXPECT_FALSE(diagnostic::showsEdidAnswer(&page));

    run(1, 0);
    wmi_output_t edid = block({{8, 0x04}, {9, 0x21}, {12, 0x02}});
    cectest::descriptor(edid, 54, 0xFC, "PANEL\n");
    controller()->onWMIOutput(edid, 202);
    EXPECT_TRUE(diagnostic::showsEdidAnswer(&page)) << readable().toStdString();
    EXPECT_FALSE(diagnostic::showsEdidAnswer(nullptr));
}

TEST_F(DiagnosticPageTest, HexTableLines) {
    portSituation(2, 0x03, 0x03);
    run(2, 0);
    wmi_output_t data{};
    // Each byte equals its offset, so a swapped row or column shows: row 0F starts at 16 * 15 =
    // 240, which is F0.
    for (int i = 0; i < 256; ++i) data.out[i] = static_cast<unsigned char>(i);
    controller()->onWMIOutput(data, 206);
    const QStringList lines = hexView().split('\n');
    ASSERT_EQ(lines.size(), 19);  // 18 lines, each ended by a line feed
    EXPECT_EQ(lines[0], "0X   00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F");
    EXPECT_EQ(lines[1], "    " + QString("---").repeated(16));
    EXPECT_EQ(lines[2], "00 | 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F");
    EXPECT_EQ(lines[17], "0F | F0 F1 F2 F3 F4 F5 F6 F7 F8 F9 FA FB FC FD FE FF");
    EXPECT_EQ(lines[18], "");
}

TEST_F(DiagnosticPageTest, ReadableLinesOfEachResult) {
    portSituation(2, 0x03, 0x03);
    // Sent without a run before it: the readable text follows the method number of the result, not
    // the selected command.
    controller()->onWMIOutput(block({{1, 0x10}}), 203);
    EXPECT_EQ(readable(), "HPD_IN : ENABLED\nHPD_OUT : DISABLED");

    controller()->onWMIOutput(block({{1, 0x21}, {2, 0x00}, {3, 4}}), 201);
    EXPECT_EQ(readable(), "HDMI display's physical address: 2.1.0.0\nHDMI display's logical address: 4");

    // Value 2 has no text and must leave the view empty, not with the "Off" of the pass before.
    for (unsigned char power : {0, 2}) {
        controller()->onWMIOutput(block({{1, power}}), 206);
        EXPECT_EQ(readable(), power == 0 ? "HDMI display power is Off" : "") << int(power);
    }

    // Bytes 8 and 9 hold three five-bit letters: 0x0421 is 00001 00001 00001, and 1 stands for A,
    // hence AAA. The serial number 2 comes from byte 12.
    wmi_output_t edid = block({{8, 0x04}, {9, 0x21}, {12, 0x02}});
    cectest::descriptor(edid, 54, 0xFC, "PANEL\n");
    controller()->onWMIOutput(edid, 202);
    EXPECT_EQ(readable(), "Product Name    : PANEL\nSerial Number    : 2\nManufacturer ID    : AAA");
    EXPECT_EQ(errorLine(), "No Error");
}

TEST_F(DiagnosticPageTest, AVisitResetsTheCommandAndClearsBothViews) {
    portSituation(2, 0x03, 0x03);
    run(2, 1);
    controller()->onWMIOutput(block({{1, 1}}), 206);
    ASSERT_FALSE(readable().isEmpty());
    requests.clear();
    page.onPageRefresh();
    EXPECT_EQ(commands()->currentIndex(), 0);
    EXPECT_EQ(requests, (std::vector<Request>{{204, 1, 0}}));
    EXPECT_EQ(readable(), "");
    EXPECT_EQ(hexView(), "");
    portSituation(2, 0x03, 0x03);
    EXPECT_TRUE(hexView().startsWith("0X   00"));
    EXPECT_EQ(errorLine(), "No Error");
}

TEST_F(DiagnosticPageTest, TheSwitchChoosesTheView) {
    portSituation(2, 0x03, 0x03);
    auto* sw = child<DiagnosticSwitchButton>("SwitchButton");
    // A press alone switches the view, and the x position decides which: 200 gives the hex table,
    // 20 the readable lines. Both views are unhidden after the port situation, so the first press
    // has one to hide.
    QTest::mousePress(sw, Qt::LeftButton, {}, QPoint(200, 12));
    EXPECT_TRUE(child<QWidget>("HumanRedableOutput")->isHidden());
    EXPECT_FALSE(child<QWidget>("CommandOutput")->isHidden());
    QTest::mousePress(sw, Qt::LeftButton, {}, QPoint(20, 12));
    EXPECT_FALSE(child<QWidget>("HumanRedableOutput")->isHidden());
    EXPECT_TRUE(child<QWidget>("CommandOutput")->isHidden());
}

}  // namespace
