// The toolkit's floor for the benchmarks: an empty frameless Qt window of
// the calendar's size, which prints when its first frame is painted.
#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QWidget>

#include <cstdio>
#include <ctime>

namespace {

double now_ms() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

class Empty : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), Qt::black);
        if (!painted_) {
            painted_ = true;
            std::printf("first-paint %.3f\n", now_ms());
            std::fflush(stdout);
        }
    }

private:
    bool painted_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Empty w;
    w.setWindowFlags(Qt::FramelessWindowHint | Qt::Tool);
    w.setWindowTitle(QStringLiteral("empty"));
    w.setGeometry(100, 100, 230, 560);
    w.show();
    return app.exec();
}
