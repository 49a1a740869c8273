// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of start-up: a bare Qt window of the main window's size, from process start to its
// first paint shown. Prints the probe line that StartBench reads.
#include <QApplication>
#include <QMainWindow>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "bench/BenchProcess.h"

namespace {

long long peakMemoryKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        // The name with its colon is 6 characters; atoll skips the blanks after it and stops at
        // the unit.
        if (line.rfind("VmHWM:", 0) == 0) return std::atoll(line.c_str() + 6);
    }
    return 0;
}

// Watches the window's events and holds none back; the first paint queues the report, which also
// ends the process.
class FirstPaint final : public QObject {
  public:
    FirstPaint(QWidget& window, long long started) : m_window(window), m_started(started) {
        window.installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (object == &m_window && event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            // A zero timer fires once control is back in the event loop, so the clock is read
            // after this paint has returned.
            QTimer::singleShot(0, this, [this] {
                std::printf("started %lld shown %lld peak %lld\n", m_started, bench::monotonicNow(),
                            peakMemoryKiB());
                // _Exit flushes no stdio buffers, so without this the line could be lost when
                // stdout is a pipe.
                std::fflush(stdout);
                std::_Exit(EXIT_SUCCESS);
            });
        }
        return false;
    }

  private:
    QWidget& m_window;
    long long m_started;
    bool m_done = false;
};

}  // namespace

int main(int argc, char** argv) {
    // Read before QApplication is made, so that its construction counts.
    const long long started = bench::monotonicNow();
    QApplication application(argc, argv);
    QMainWindow window;
    window.setFixedSize(640, 480);
    FirstPaint probe(window, started);
    window.show();
    return QApplication::exec();
}
