// The toolkit's floor for the benchmarks: an empty frameless Qt window of
// the calendar's size, which prints when its first frame is painted. With
// the argument "text" it also draws a line in the calendar's Japanese face,
// the floor of any window that shows text (fontconfig, FreeType, HarfBuzz).
#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

double now_ms() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

class Empty : public QWidget {
public:
    explicit Empty(bool text) : text_(text) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        if (text_) {
            painter.setPen(Qt::white);
            painter.setFont(QFont(QStringLiteral("IPAPGothic"), 12));
            painter.drawText(10, 30, QStringLiteral("R8-12 SUN MON 1 2 3 31"));
        }
        if (!painted_) {
            painted_ = true;
            std::printf("first-paint %.3f\n", now_ms());
            std::fflush(stdout);
        }
    }

private:
    bool text_;
    bool painted_ = false;
};

}  // namespace

// The same marks as the calendar's trace build, on standard error, when
// the first-text watcher lets the output through.
void trace(const char* what) {
    static const bool wanted = std::getenv("FIRST_TEXT_VERBOSE") != nullptr;
    if (wanted) std::fprintf(stderr, "trace %s %.3f\n", what, now_ms());
}

int main(int argc, char** argv) {
    trace("main");
    QApplication app(argc, argv);
    trace("application");
    Empty w(argc > 1 && QString::fromLocal8Bit(argv[1]) == QStringLiteral("text"));
    w.setWindowFlags(Qt::FramelessWindowHint | Qt::Tool);
    w.setWindowTitle(QStringLiteral("empty"));
    w.setGeometry(100, 100, 230, 560);
    w.show();
    trace("show");
    return app.exec();
}
