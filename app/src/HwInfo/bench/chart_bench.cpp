// A live chart after months of polling: a ChartWidget with five lines after
// 100 000 samples each (late) against one after 100 (early), in one run.
// Memory: the process's resident memory with the one chart, early and then
// late. Time per sample with a repaint (a sample to each line, the events
// handled, the widget rendered): blocks taken in turn on the late chart and
// on a second chart rebuilt and brought to 100 samples before each block,
// so that the machine's load weighs on both alike; medians of the blocks.
// Goal: each ratio late / early <= 1.1.
//
//   chart_bench [--short] [--early=N] [--late=N] [--rounds=N] [--blocks=N]
//
// --short: 10 and 1000 samples, three blocks of five rounds (a test runs it
// so; no timing is judged there).
#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "ChartWidget.h"
#include "SensorSupport.h"

namespace {

long residentKb() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

constexpr int kLines = 5;

class Feed {
public:
    explicit Feed(ChartWidget& chart) : chart_(chart) {
        for (int line = 1; line <= kLines; ++line) colors_ << hwinfo::colorByLineId(line);
        // The page's fifth colour stands for any further line; here it is a
        // line of its own.
        colors_[4] = QColor(200, 90, 60);
        restart();
    }
    // Empty lines, as after the page's rebuild.
    void restart() {
        chart_.setSeries(colors_);
        n_ = 0;
    }
    // One sample to each line, and the events that brings (the page's poll
    // tick returns to the event loop).
    void round() {
        for (int line = 0; line < kLines; ++line) chart_.updateSeriesData(colors_[line], 20 + (n_ + 7 * line) % 60);
        ++n_;
        QApplication::processEvents();
    }
    void feedTo(long samples) {
        while (n_ < samples) round();
    }
    // Microseconds per sample, each round rendered.
    double measure(int rounds) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < rounds; ++i) {
            round();
            const QPixmap frame = chart_.grab();
            (void)frame;
        }
        return static_cast<double>(timer.nsecsElapsed()) / 1000.0 / (rounds * kLines);
    }

private:
    ChartWidget& chart_;
    QList<QColor> colors_;
    long n_ = 0;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const bool isShort = argc > 1 && std::strcmp(argv[1], "--short") == 0;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    long early = isShort ? 10 : 100;
    long late = isShort ? 1000 : 100000;
    int rounds = isShort ? 5 : 100;
    int blocks = isShort ? 3 : 15;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--late=", 7) == 0) late = std::atol(argv[i] + 7);
        else if (std::strncmp(argv[i], "--early=", 8) == 0) early = std::atol(argv[i] + 8);
        else if (std::strncmp(argv[i], "--rounds=", 9) == 0) rounds = std::atoi(argv[i] + 9);
        else if (std::strncmp(argv[i], "--blocks=", 9) == 0) blocks = std::atoi(argv[i] + 9);

    // Memory: one chart, first after `early` samples a line, then after `late`.
    ChartWidget chart;
    chart.resize(1200, 400);
    chart.show();
    Feed lateFeed(chart);
    lateFeed.feedTo(early);
    lateFeed.measure(rounds);  // fonts and caches in place
    const long earlyKb = residentKb();
    lateFeed.feedTo(late);
    const long lateKb = residentKb();

    // Time: blocks of repainted samples on that chart and on a second one
    // that is always just past `early`, taken in turn so that the machine's
    // load weighs on both alike.
    ChartWidget fresh;
    fresh.resize(1200, 400);
    fresh.show();
    Feed earlyFeed(fresh);
    std::vector<double> earlyTimes, lateTimes;
    for (int b = 0; b < blocks; ++b) {
        earlyFeed.restart();
        earlyFeed.feedTo(early);
        earlyTimes.push_back(earlyFeed.measure(rounds));
        lateTimes.push_back(lateFeed.measure(rounds));
    }
    const double earlyMicros = median(earlyTimes);
    const double lateMicros = median(lateTimes);

    std::printf("ChartWidget, %d lines, rendered after each sample to every line (median of %d blocks of %d)\n",
                kLines, blocks, rounds);
    std::printf("  after %6ld samples a line: %8.1f us per sample, resident %ld kB\n", early, earlyMicros, earlyKb);
    std::printf("  after %6ld samples a line: %8.1f us per sample, resident %ld kB\n", late, lateMicros, lateKb);
    const double timeRatio = lateMicros / earlyMicros;
    const double memoryRatio = static_cast<double>(lateKb) / static_cast<double>(earlyKb);
    std::printf("  ratio late / early: time %.3f, memory %.3f (goal <= 1.1 each)%s\n", timeRatio, memoryRatio,
                isShort ? " [short run: not judged]" : (timeRatio <= 1.1 && memoryRatio <= 1.1 ? " met" : " NOT met"));
    return 0;
}
