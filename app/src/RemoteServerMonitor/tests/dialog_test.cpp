// The add-server dialog, its two validators and the empty-list panel, on
// the offscreen platform.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "TeskButton.h"
#include "TeskTextBox.h"
#include "destinationurlvalidator.h"
#include "refreshintervalvalidator.h"
#include "remoteservermonitoraddserverdialog.h"
#include "remoteservermonitoremptydialog.h"
#include "ui_remoteservermonitoremptydialog.h"

namespace {

// QValidator::validate takes its text and cursor by reference and may rewrite both, so the text is
// compared with a copy taken beforehand. Trimming is therefore expected from the text box and not
// from the validators.
QValidator::State check(const QValidator& v, const char* text) {
    QString input = QString::fromUtf8(text);
    const QString before = input;
    int pos = 0;
    const QValidator::State s = v.validate(input, pos);
    EXPECT_EQ(input, before) << "the validator changed its input";
    return s;
}

TEST(AddServerValidators, AcceptanceTable) {
    DestinationURLValidator destination;
    RefreshIntervalValidator interval(30, 86400);
    struct Case {
        const char* text;
        bool accepted;
    };
    // The port is held to a digit count rather than a range: 99999 passes with five digits, 123456
    // fails with six. An address octet may have neither a leading zero (01) nor a value above 255,
    // and IPv6 passes only with all eight groups written out.
    const Case destinations[] = {
        {"192.168.1.10", true},          {"192.168.1.10:8080", true},    {"192.168.1.10:99999", true},
        {"192.168.01.10", false},        {"256.1.1.1", false},           {"192.168.1", false},
        {"fe80:0:0:0:0:0:0:1", true},    {"fe80::1", false},             {"10.0.0.1/status", true},
        {"  192.168.1.10  ", true},      {"www.example.com", true},      {"http://10.0.0.5/x", true},
        {"", false},                     {"server", false},              {"192.168.1.10:123456", false},
    };
    // A refused destination must come back as Invalid; Intermediate would fail here. The interval
    // loop below asks only whether the state is Acceptable, so either refusing state will do
    // there.
    for (const Case& c : destinations)
        EXPECT_EQ(check(destination, c.text), c.accepted ? QValidator::Acceptable : QValidator::Invalid) << c.text;
    // Both ends of the range count as inside it: 30 and 86400 pass, 29 and 86401 do not. "060" is
    // refused for its leading zero although 60 is in range, while spaces around a number are
    // tolerated.
    const Case intervals[] = {{"30", true},  {"86400", true}, {"60", true},  {" 90 ", true}, {"29", false},
                              {"86401", false}, {"060", false}, {"0", false}, {"abc", false}, {"", false}};
    for (const Case& c : intervals)
        EXPECT_EQ(check(interval, c.text) == QValidator::Acceptable, c.accepted) << c.text;
}

// The spy is built from the dialog, so it has to be declared after it: members are initialised in
// declaration order. GoogleTest creates a new fixture for each test, so no entry or recorded
// signal carries over.
struct AddDialog : ::testing::Test {
    RemoteServerMonitorAddServerDialog dialog;
    QSignalSpy accepted{&dialog, &RemoteServerMonitorAddServerDialog::acceptDialog};

    // Setting the text stands for the keystrokes only; the signal is emitted by hand because no
    // real focus change takes place.
    void type(TeskTextBox* box, const QString& text) {
        box->setEditText(text);
        emit box->TriggerValidator();  // as when editing ends
    }
    // The state shared by a new dialog, a cleared one and a cancelled one. The interval already
    // reads 60, yet Submit is off, so a valid default alone does not enable it.
    void expectFresh() {
        EXPECT_EQ(dialog.destinationBox()->editText(), QString());
        EXPECT_EQ(dialog.intervalBox()->editText(), QStringLiteral("60"));
        EXPECT_EQ(dialog.destinationBox()->errorText(), QString());
        EXPECT_EQ(dialog.intervalBox()->errorText(), QString());
        EXPECT_FALSE(dialog.submitButton()->isEnabled());
    }
};

TEST_F(AddDialog, StartsEmptyWithSubmitDisabled) { expectFresh(); }

// Submit keeps the entries: its owner clears them once the server is saved
// (a refused save leaves what the operator typed).
TEST_F(AddDialog, SubmitEmitsTheTrimmedPairAndKeepsItUntilCleared) {
    // The check writes the trimmed text back into the box, so what the operator sees is also what
    // Submit sends.
    type(dialog.destinationBox(), QStringLiteral("  10.0.0.7:8080 "));
    EXPECT_EQ(dialog.destinationBox()->editText(), QStringLiteral("10.0.0.7:8080"));
    EXPECT_FALSE(dialog.submitButton()->isEnabled()) << "the interval was not checked yet";
    type(dialog.intervalBox(), QStringLiteral(" 120"));
    EXPECT_EQ(dialog.intervalBox()->editText(), QStringLiteral("120"));
    ASSERT_TRUE(dialog.submitButton()->isEnabled());
    QTest::mouseClick(dialog.submitButton(), Qt::LeftButton);
    // An assertion that stops the test, because at(0) on an empty spy would read out of range.
    ASSERT_EQ(accepted.size(), 1);
    EXPECT_EQ(accepted.at(0).at(0).toString(), QStringLiteral("10.0.0.7:8080"));
    EXPECT_EQ(accepted.at(0).at(1).toInt(), 120);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.destinationBox()->editText(), QStringLiteral("10.0.0.7:8080"));
    EXPECT_EQ(dialog.intervalBox()->editText(), QStringLiteral("120"));
    dialog.clearEntries();
    expectFresh();
}

TEST_F(AddDialog, ErrorsKeepSubmitDisabledAndCancelEmitsNothing) {
    // The message quotes the trimmed entry, without the spaces typed around it.
    type(dialog.destinationBox(), QStringLiteral(" fe80::1 "));
    EXPECT_EQ(dialog.destinationBox()->errorText(), QStringLiteral("Invalid Url fe80::1"));
    type(dialog.intervalBox(), QStringLiteral("29"));
    EXPECT_EQ(dialog.intervalBox()->errorText(), QStringLiteral("The value range must be within 30~86400"));
    EXPECT_FALSE(dialog.submitButton()->isEnabled());
    // One corrected box is not enough: the interval still holds 29, so Submit stays off until that
    // box passes too.
    type(dialog.destinationBox(), QStringLiteral("10.0.0.1"));
    EXPECT_FALSE(dialog.submitButton()->isEnabled());
    type(dialog.intervalBox(), QStringLiteral("30"));
    EXPECT_TRUE(dialog.submitButton()->isEnabled());
    // Emptied by typing: Submit off, the error line as it was.
    type(dialog.intervalBox(), QStringLiteral("abc"));
    // The box held a valid 30 before, so "abc" first brings the error line back; only then can
    // emptying the box show that the line is left alone.
    type(dialog.intervalBox(), QString());
    EXPECT_FALSE(dialog.submitButton()->isEnabled());
    EXPECT_EQ(dialog.intervalBox()->errorText(), QStringLiteral("The value range must be within 30~86400"));

    QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
    EXPECT_EQ(accepted.size(), 0);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // Unlike Submit, Cancel clears the entries and errors itself, with no call to clearEntries().
    expectFresh();
}

TEST_F(AddDialog, LeavingTheDestinationBoxChecksIt) {
    dialog.destinationBox()->setEditText(QStringLiteral("300.1.1.1"));
    QEvent leave(QEvent::Leave);
    // sendEvent delivers the event before it returns, so the error can be read on the next line
    // without running an event loop. It does not take ownership, which is why the event can live
    // on the stack.
    QCoreApplication::sendEvent(dialog.destinationBox(), &leave);
    EXPECT_EQ(dialog.destinationBox()->errorText(), QStringLiteral("Invalid Url 300.1.1.1"));
}

TEST(EmptyPanel, AddButtonAsksForTheDialog) {
    RemoteServerMonitorEmptyDialog panel;
    QSignalSpy add(&panel, &RemoteServerMonitorEmptyDialog::notifyAddBtnPressed);
    EXPECT_EQ(panel.form()->label->text(), QStringLiteral("To start monitoring, click on Add and choose address."));
    // A press without a release: the request has to go out when the button goes down, and a signal
    // tied to a full click would fail this test.
    QTest::mousePress(panel.form()->toolButton, Qt::LeftButton);
    EXPECT_EQ(add.size(), 1);
}

}  // namespace
