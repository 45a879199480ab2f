#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDateTime>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "board_fixture.h"
#include "common/logger.h"

namespace {

namespace fs = std::filesystem;

// 2026-12-12 13:05:09 UTC
constexpr long long kStartNs = 1797080709LL * 1000000000LL;
constexpr long long kSecondNs = 1000000000LL;

class LogWriter : public emu::testing::BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        board().setTimeZone("UTC0");
        board().setFixedClock(kStartNs);
        board().mkdirs(logger::logFolder().toStdString());
    }
    void TearDown() override {
        logger::finishLogging();
        BoardTest::TearDown();
    }
    std::string folder() const { return board().root() + logger::logFolder().toStdString(); }
    std::string fileAt(long long ns) const {
        QDateTime at = QDateTime::fromMSecsSinceEpoch(ns / 1000000, Qt::UTC);
        return folder() + "/unit_Log_" + at.toString("yyyy_MM_dd").toStdString() + "__" +
               at.toString("hh_mm_ss").toStdString() + ".txt";
    }
    static void log(const QString& text) {
        QMessageLogContext context("unit.cpp", 1, "void unit()", "default");
        logger::myMessageHandler(QtInfoMsg, context, text);
    }
    static void logFromThreads(int threads, int lines, const char* what) {
        std::vector<std::thread> running;
        for (int t = 0; t < threads; ++t)
            running.emplace_back([=] {
                for (int i = 0; i < lines; ++i)
                    log(QStringLiteral("%1 %2 %3 ").arg(what).arg(t).arg(i) + QString(40, QLatin1Char('w')) + "|");
            });
        for (auto& t : running) t.join();
    }
    static std::string contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static std::string lastLine(const std::string& text) {
        auto end = text.size() - 1;
        auto start = text.rfind('\n', end - 1);
        return text.substr(start == std::string::npos ? 0 : start + 1);
    }
    // Fills the open file to just below the limit with lines of one size.
    void fillToJustBelowTheLimit(const std::string& path) {
        const QString filler(900, QLatin1Char('x'));
        while (fs::file_size(path) + 2000 <= static_cast<uintmax_t>(logger::kMaxFileBytes)) log(filler);
    }
};

TEST_F(LogWriter, NewFilesAreOpenToEveryoneAndNamedByTheMoment) {
    const mode_t umask = ::umask(022);
    const bool opened = logger::initLogFileName("unit");
    ::umask(umask);
    ASSERT_TRUE(opened);
    log("first");
    struct stat st {};
    ASSERT_EQ(::stat(fileAt(kStartNs).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666u);
    EXPECT_NE(contents(fileAt(kStartNs)).find("][Info] unit.cpp :: void unit() :: 1 :: first\n"), std::string::npos);
    logger::finishLogging();
    log("lost");
    EXPECT_EQ(contents(fileAt(kStartNs)).find("lost"), std::string::npos);
}

// A program's start: its file, and every Qt message of the process in it.
TEST_F(LogWriter, InitLoggingOpensTheProgramsFileAndTakesTheMessages) {
    ASSERT_TRUE(logger::initLogging("unit"));
    qInfo("through the handler");
    qInstallMessageHandler(nullptr);
    EXPECT_NE(contents(fileAt(kStartNs)).find("through the handler\n"), std::string::npos);
}

// std::exit ends this thread's own objects first, then the statics: a static
// that logs from its destructor (a program's listener) still gets its line
// into the file, in the second this thread already made a stamp for.
TEST_F(LogWriter, AStaticThatLogsWhileTheProcessEndsIsWritten) {
    struct LogsAtExit {
        std::string file;
        std::string root;
        ~LogsAtExit() {
            log("from a static at exit");
            const bool written = contents(file).find(":: from a static at exit\n") != std::string::npos;
            std::error_code ec;
            fs::remove_all(root, ec);  // this process's board, kept by the exit
            std::fputs(written ? "line written at exit\n" : "line lost at exit\n", stderr);
        }
    };
    const auto logThenExit = [this] {
        if (!logger::initLogFileName("unit")) std::exit(2);
        static LogsAtExit atExit{fileAt(kStartNs), board().root()};
        log("this thread's stamp");
        std::exit(0);
    };
    EXPECT_EXIT(logThenExit(), ::testing::ExitedWithCode(0), "line written at exit");
}

TEST_F(LogWriter, TheServiceMakesTheFolderOpenAndSticky) {
    board().remove(logger::logFolder().toStdString());
    ASSERT_TRUE(logger::makeLogFolder());
    struct stat st {};
    ASSERT_EQ(::stat((board().root() + logger::logFolder().toStdString()).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 01777u);
    EXPECT_TRUE(logger::makeLogFolder());  // already there
}

TEST_F(LogWriter, InitLoggingWithoutTheFolderLeavesQtsOutput) {
    board().remove(logger::logFolder().toStdString());
    EXPECT_FALSE(logger::initLogging("unit"));
    const QtMessageHandler current = qInstallMessageHandler(nullptr);
    EXPECT_NE(current, &logger::myMessageHandler);
}

TEST_F(LogWriter, TheLinePassingOneMebibyteEndsTheFile) {
    ASSERT_TRUE(logger::initLogFileName("unit"));
    const std::string first = fileAt(kStartNs);
    fillToJustBelowTheLimit(first);
    // A line's length apart from its message (the clock stands still).
    const auto before = fs::file_size(first);
    log("");
    const auto frame = fs::file_size(first) - before;
    board().advanceClock(kSecondNs);
    // Exactly at the limit: not past it yet.
    const auto room = static_cast<uintmax_t>(logger::kMaxFileBytes) - fs::file_size(first);
    log(QString(static_cast<qsizetype>(room - frame), QLatin1Char('z')));
    ASSERT_EQ(fs::file_size(first), static_cast<uintmax_t>(logger::kMaxFileBytes));
    log("crossing");
    log("next");

    const std::string firstText = contents(first);
    EXPECT_EQ(firstText.size(), static_cast<size_t>(logger::kMaxFileBytes) + frame + 8);
    EXPECT_NE(lastLine(firstText).find(":: crossing\n"), std::string::npos);
    const std::string second = contents(fileAt(kStartNs + kSecondNs));
    EXPECT_NE(second.find(":: next\n"), std::string::npos);
    EXPECT_EQ(second.find("crossing"), std::string::npos);
}

// Threads write their lines side by side (no lock held across the write):
// every line lands once and whole, and the file passing the limit is
// rolled over once, into the next second's file.
TEST_F(LogWriter, FourThreadsAcrossTheLimitLoseNoLineTearNoneAndRollOverOnce) {
    ASSERT_TRUE(logger::initLogFileName("unit"));
    const std::string first = fileAt(kStartNs);
    fillToJustBelowTheLimit(first);
    board().advanceClock(kSecondNs);
    constexpr int kThreads = 4;
    constexpr int kLines = 300;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i)
                log(QStringLiteral("thread %1 line %2 ").arg(t).arg(i) + QString(60, QLatin1Char('w')) + "|");
        });
    for (auto& t : threads) t.join();

    std::map<std::string, int> seen;
    int files = 0;
    for (const auto& entry : fs::directory_iterator(folder())) {
        ++files;
        std::istringstream in(contents(entry.path().string()));
        for (std::string line; std::getline(in, line);) {
            const auto at = line.find(":: thread ");
            if (at == std::string::npos) continue;
            EXPECT_EQ(line.rfind('[', 0), 0u) << "torn: " << line;
            EXPECT_EQ(line.back(), '|') << "torn: " << line;
            ++seen[line.substr(at + 3, line.find(' ', line.find("line", at) + 5) - at - 3)];
        }
    }
    EXPECT_EQ(files, 2);
    EXPECT_EQ(seen.size(), static_cast<size_t>(kThreads * kLines));
    for (const auto& [line, times] : seen) EXPECT_EQ(times, 1) << line;
    EXPECT_GT(fs::file_size(fileAt(kStartNs + kSecondNs)), 0u);
}

// Runs `body` in a child process and returns its wait status.
template <typename Body>
int inChild(Body body) {
    const pid_t child = ::fork();
    if (child == 0) {
        body();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

// A full file system cuts a write short in the middle of a line (here the
// file size limit, which cuts it the same way) and refuses the writes
// after it. Once there is room again, the lines go on, each on a line of
// its own: none is glued onto the cut one.
TEST_F(LogWriter, AWriteCutShortInsideALineGetsNoOtherLineGluedOn) {
    ASSERT_TRUE(logger::initLogFileName("unit"));
    const std::string file = fileAt(kStartNs);
    const int status = inChild([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        log("measure");
        const auto before = fs::file_size(file);
        log("measure");
        const auto length = fs::file_size(file) - before;
        rlimit limit{static_cast<rlim_t>(fs::file_size(file) + length / 2), RLIM_INFINITY};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(2);
        log("cut");
        if (fs::file_size(file) != limit.rlim_cur) ::_exit(3);  // not cut: the test proves nothing
        logFromThreads(4, 20, "refused");
        limit.rlim_cur = RLIM_INFINITY;
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(2);
        logFromThreads(4, 50, "after");
    });
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    const std::regex lineStart(R"(\[[0-9]+::-?[0-9]+\]\[)");
    std::istringstream in(contents(file));
    int after = 0;
    for (std::string line; std::getline(in, line);) {
        const auto starts = std::distance(std::sregex_iterator(line.begin(), line.end(), lineStart), std::sregex_iterator());
        EXPECT_EQ(starts, 1) << "glued: " << line;
        if (line.find(":: after ") != std::string::npos && line.back() == '|') ++after;
    }
    EXPECT_EQ(after, 4 * 50);
}

// A warning is on the file before the call returns, even while other
// threads keep the writer busy: a crash right after it loses nothing of it.
TEST_F(LogWriter, AWarningIsOnTheFileBeforeACrashWhileOtherThreadsLog) {
    ASSERT_TRUE(logger::initLogFileName("unit"));
    const std::string file = fileAt(kStartNs);
    for (int round = 0; round < 20; ++round) {
        const std::string lastWords = "last words " + std::to_string(round);
        const int status = inChild([&] {
            std::atomic<int> busyLines{0};
            for (int t = 0; t < 3; ++t)
                std::thread([&] {
                    for (;;) {
                        log("busy");
                        ++busyLines;
                    }
                }).detach();
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (busyLines < 200 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
            QMessageLogContext context("unit.cpp", 2, "void unit()", "default");
            logger::myMessageHandler(QtWarningMsg, context, QString::fromStdString(lastWords));
            ::raise(SIGKILL);
        });
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        EXPECT_NE(contents(file).find("][Warning] unit.cpp :: void unit() :: 2 :: " + lastWords + "\n"), std::string::npos)
            << lastWords;
    }
}

TEST_F(LogWriter, WithinTheSameSecondTheFileGoesOnUntilTheClockMoves) {
    ASSERT_TRUE(logger::initLogFileName("unit"));
    const std::string first = fileAt(kStartNs);
    fillToJustBelowTheLimit(first);
    log(QString(2100, QLatin1Char('y')));
    log("same second");
    EXPECT_NE(lastLine(contents(first)).find("same second"), std::string::npos);
    board().advanceClock(kSecondNs);
    log("still first");
    log("in the second file");
    EXPECT_NE(lastLine(contents(first)).find("still first"), std::string::npos);
    EXPECT_NE(contents(fileAt(kStartNs + kSecondNs)).find("in the second file"), std::string::npos);
}

TEST_F(LogWriter, OnlyTheOldestFilesBeyondAThousandGoAndLinksStay) {
    fs::create_directories(folder() + "/elsewhere");
    auto stamp = [](const std::string& path, long long seconds) {
        timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
    };
    for (int i = 0; i < logger::kMaxFiles + 1; ++i) {
        std::string path = folder() + "/f" + std::to_string(i) + ".txt";
        std::ofstream(path) << i;
        stamp(path, 1000000 + i);
    }
    fs::create_symlink("f5.txt", folder() + "/.oldest-link");
    stamp(folder() + "/.oldest-link", 1);
    logger::deleteOldLogs();
    EXPECT_FALSE(fs::exists(folder() + "/f0.txt"));
    EXPECT_TRUE(fs::exists(folder() + "/f1.txt"));
    EXPECT_TRUE(fs::is_symlink(folder() + "/.oldest-link"));
    size_t files = 0;
    for (const auto& e : fs::directory_iterator(folder()))
        if (e.is_regular_file() && !e.is_symlink()) ++files;
    EXPECT_EQ(files, static_cast<size_t>(logger::kMaxFiles));
}

TEST_F(LogWriter, APlantedLinkTakesNoLineTheOldFileGoesOnAndTheWarningGoesToStandardError) {
    board().writeFile("/etc/victim", "untouched\n");
    ASSERT_TRUE(logger::initLogFileName("unit"));
    fillToJustBelowTheLimit(fileAt(kStartNs));
    fs::path next = fileAt(kStartNs + kSecondNs);
    fs::create_symlink(fs::relative(board().root() + "/etc/victim", next.parent_path()), next);
    board().advanceClock(kSecondNs);

    // The roll-over's warning comes back to the installed handler while the
    // writer holds its lock.
    QtMessageHandler previous = qInstallMessageHandler(logger::myMessageHandler);
    ::testing::internal::CaptureStderr();
    log(QString(2100, QLatin1Char('y')));
    log("after");
    std::string err = ::testing::internal::GetCapturedStderr();
    qInstallMessageHandler(previous);

    EXPECT_NE(err.find("[Warning]"), std::string::npos) << err;
    EXPECT_NE(err.find("Unable to open log file " + logger::logFolder().toStdString()), std::string::npos) << err;
    EXPECT_EQ(board().readFile("/etc/victim"), "untouched\n");
    // The file in use is kept until a new one opens: the next second's name
    // takes the lines from then on.
    EXPECT_NE(lastLine(contents(fileAt(kStartNs))).find(":: after\n"), std::string::npos);
    board().advanceClock(kSecondNs);
    log("still first");
    log("in the third second's file");
    EXPECT_NE(lastLine(contents(fileAt(kStartNs))).find(":: still first\n"), std::string::npos);
    EXPECT_NE(contents(fileAt(kStartNs + 2 * kSecondNs)).find(":: in the third second's file\n"), std::string::npos);
    EXPECT_EQ(board().readFile("/etc/victim"), "untouched\n");
}

}  // namespace
