/*
 * Checks the text logger::formatLine makes from a message, its source context, two numbers and a
 * moment. The line() helper fixes the numbers and the moment, leaving the level, context and
 * message to vary. One test compares whole lines for each level, the next just the part after the
 * prefix, and the last calls formatLine directly with a blank context.
 */
#include <gtest/gtest.h>

#include <QDateTime>

#include "common/logger.h"

namespace {

// An afternoon hour, so the 12-hour clock shows: 13:05:09.123 becomes 01:05:09.123 PM.
const QDateTime kAt(QDate(2026, 12, 12), QTime(13, 5, 9, 123));

QByteArray line(QtMsgType type, const char* file, int lineNo, const char* function, const QString& message) {
    QMessageLogContext context(file, lineNo, function, "default");
    // 4711 and -42 open the line as [4711::-42]; the negative one keeps its sign.
    return logger::formatLine(type, context, message, 4711, -42, kAt);
}

TEST(LogLine, EachLevelHasItsPatternAndClock) {
    struct Case {
        QtMsgType type;
        const char* expected;
    };
    // Info separates hours, minutes and seconds with colons, the other levels with dots. A single
    // shared time format would break one or the other.
    const Case cases[] = {
        {QtInfoMsg, "[4711::-42][12-Dec-26 01:05:09.123 PM][Info] main.cpp :: int run() :: 7 :: hello\n"},
        {QtDebugMsg, "[4711::-42][12-Dec-26 01.05.09.123 PM][Debug] main.cpp :: int run() :: 7 :: hello\n"},
        {QtWarningMsg, "[4711::-42][12-Dec-26 01.05.09.123 PM][Warning] main.cpp :: int run() :: 7 :: hello\n"},
        {QtCriticalMsg, "[4711::-42][12-Dec-26 01.05.09.123 PM][Critical] main.cpp :: int run() :: 7 :: hello\n"},
        {QtFatalMsg, "[4711::-42][12-Dec-26 01.05.09.123 PM][Fatal] main.cpp :: int run() :: 7 :: hello\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(line(c.type, "main.cpp", 7, "int run()", QStringLiteral("hello")).toStdString(), c.expected);
    }
}

TEST(LogLine, FieldsAreTakenAsTheyStand) {
    struct Case {
        const char* file;
        const char* function;
        QString message;
        const char* expectedTail;
    };
    // In the function field, everything up to the last '::' before the parenthesis goes, the
    // return type included: 'void ns::A::f(const std::string&)' becomes 'f(const std::string&)',
    // and the '::' among the parameters is left alone. With no '::' there, or no parenthesis, the
    // text stays whole.
    const Case cases[] = {
        // Everything up to the last backslash goes; forward slashes stay.
        {"C:\\src\\ui\\MainWindow.cpp", "void f()", "x", "MainWindow.cpp :: void f() :: 3 :: x\n"},
        {"/build/app/src/main.cpp", "void f()", "x", "/build/app/src/main.cpp :: void f() :: 3 :: x\n"},
        {"a.cpp", "void MainWindow::screenChanged(const QRect&)", "x", "a.cpp :: screenChanged(const QRect&) :: 3 :: x\n"},
        {"a.cpp", "void showNotSupportDialog()", "x", "a.cpp :: void showNotSupportDialog() :: 3 :: x\n"},
        {"a.cpp", "void ns::A::f(const std::string&)", "x", "a.cpp :: f(const std::string&) :: 3 :: x\n"},
        {"a.cpp", "no parentheses::here", "x", "a.cpp :: no parentheses::here :: 3 :: x\n"},
        // Placeholders in the message or the fields are not filled.
        {"%2.cpp", "void f()", "50%1 done %5", "%2.cpp :: void f() :: 3 :: 50%1 done %5\n"},
        // A NUL ends the line.
        {"a.cpp", "void f()", QString::fromUtf8("before\0after", 12), "a.cpp :: void f() :: 3 :: before\n"},
        {"a.cpp", "void f()", QString::fromUtf8("Grüße"), "a.cpp :: void f() :: 3 :: Grüße\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expectedTail);
        QByteArray l = line(QtInfoMsg, c.file, 3, c.function, c.message);
        // Compares the end alone, as the prefix is covered by the level test.
        EXPECT_TRUE(l.endsWith(c.expectedTail)) << l.constData();
    }
}

TEST(LogLine, AnEmptyContextGivesEmptyFieldsAndLineZero) {
    QMessageLogContext none;
    EXPECT_EQ(logger::formatLine(QtWarningMsg, none, QStringLiteral("m"), 1, 2, kAt).toStdString(),
              "[1::2][12-Dec-26 01.05.09.123 PM][Warning]  ::  :: 0 :: m\n");
}

}  // namespace
