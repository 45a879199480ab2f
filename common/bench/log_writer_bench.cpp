// What a log line costs through the message handler (format, queue, write,
// size check, roll-over) against write(2) of the same line, four threads
// each. The last line gives the ratio handler / write (target: at most 3).
//
//   log_writer_bench [benchmark flags]
//
// The program makes its own emulated board; the log files land in its tree,
// which is removed at the end.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <QDateTime>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "common/logger.h"
#include "emu/board.h"
#include "emu/profiles.h"
#include "ratio_reporter.h"

namespace {

constexpr double kTargetRatio = 3.0;
constexpr int kThreads = 4;

const QString& message() {
    static const QString m = QStringLiteral("Platform Capability PlayerFailover[%1], Led[%2], ServerMonitor[%3]")
                                 .arg(1)
                                 .arg(0)
                                 .arg(1);
    return m;
}

QMessageLogContext context() {
    return QMessageLogContext("service/src/WDTMain.cpp", 212, "void src::WDTMain::checkCapabilities(bool)", "default");
}

void viaHandler(benchmark::State& state) {
    const QMessageLogContext ctx = context();
    for (auto _ : state) logger::myMessageHandler(QtInfoMsg, ctx, message());
    state.SetItemsProcessed(state.iterations());
}

int g_plainFd = -1;

void plainWrite(benchmark::State& state) {
    const QByteArray line = logger::formatLine(QtInfoMsg, context(), message(), ::getpid(), 1,
                                               QDateTime::currentDateTime());
    long n = 0;
    for (auto _ : state) {
        if (::write(g_plainFd, line.constData(), static_cast<size_t>(line.size())) < 0) {
            state.SkipWithError("write failed");
            break;
        }
        // Keep the file small, as the writer's roll-over keeps its files.
        if (state.thread_index() == 0 && ++n % 8192 == 0 && ::ftruncate(g_plainFd, 0) != 0) {
            state.SkipWithError("ftruncate failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;

    emu::Board board = emu::createTemporaryBoard("empty");
    board.activate();
    board.mkdirs(logger::logFolder().toStdString());
    board.mkdirs("/var/log/brivanta");
    g_plainFd = ::open((board.root() + "/var/log/brivanta/plain.txt").c_str(),
                       O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (g_plainFd < 0 || !logger::initLogFileName(QStringLiteral("bench"))) {
        std::fprintf(stderr, "log_writer_bench: cannot open the log files in %s\n", board.root().c_str());
        return 1;
    }

    benchmark::RegisterBenchmark("write", plainWrite)->Threads(kThreads)->UseRealTime();
    benchmark::RegisterBenchmark("handler", viaHandler)->Threads(kThreads)->UseRealTime();
    bench::RatioReporter reporter(bench::RatioReporter::Key::FunctionName);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    logger::finishLogging();
    ::close(g_plainFd);

    int rc = reporter.failed() ? 1 : 0;
    auto plain = reporter.perIteration("write");
    auto handler = reporter.perIteration("handler");
    if (plain && handler && *plain > 0)
        std::printf("\nhandler / write per line, %d threads: %.1fx (target at most %.0fx)\n", kThreads,
                    *handler / *plain, kTargetRatio);
    std::error_code ec;
    std::filesystem::remove_all(board.root(), ec);
    return rc;
}
