#include "dialogs/view_place.h"

#include <QBuffer>
#include <QByteArray>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QPushButton>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>

#include "runtime/numbers.h"
#include "runtime/placement.h"
#include "profile/profile.h"
#include "window/procedures.h"

namespace hinatama {

namespace {

// The thumbnail's place and size in the dialog, twips.
constexpr double kOrigin = 60;
constexpr double kThumbWidth = 4092;
constexpr double kThumbHeight = 3072;

bool write_all(int fd, const QByteArray& bytes) {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        left -= n;
    }
    return true;
}

bool read_all(int fd, QByteArray& bytes) {
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        bytes.append(chunk, n);
    }
}

}  // namespace

QImage through_bitmap_file(const QImage& picture, const std::string& path) {
    if (picture.isNull() || path.empty()) return {};
    // A file of that name is replaced; a symbolic link there is removed
    // itself, its target never touched. Only our own: in a shared sticky
    // folder root could delete another user's file, and must not.
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || ::unlink(path.c_str()) != 0) return {};
    }
    // Created anew, so that nothing planted in between is followed or
    // written through.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return {};

    QByteArray bytes;
    bool ok = false;
    {
        QBuffer buffer(&bytes);
        ok = buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "BMP");
    }
    ok = ok && write_all(fd, bytes);
    QByteArray back;
    ok = ok && ::lseek(fd, 0, SEEK_SET) == 0 && read_all(fd, back);
    ::close(fd);
    const bool removed = ::unlink(path.c_str()) == 0;

    QImage loaded;
    if (ok && removed) loaded.loadFromData(back, "BMP");
    return loaded;
}

std::optional<QPointF> place_off_monitors(const std::vector<QRect>& monitors, QPointF click, QSizeF window,
                                          int button) {
    std::vector<PixelRect> areas;
    areas.reserve(monitors.size());
    for (const QRect& m : monitors) areas.push_back({m.x(), m.y(), m.width(), m.height()});
    // The pixel the click falls in: a pixel covers the unit square from its
    // coordinates on.
    const int x = static_cast<int>(std::floor(click.x()));
    const int y = static_cast<int>(std::floor(click.y()));
    const int nearest = nearest_area(areas, {x, y, 1, 1});
    if (nearest < 0 || holds(areas[static_cast<size_t>(nearest)], x, y)) return std::nullopt;
    const QRect& monitor = monitors[static_cast<size_t>(nearest)];
    // One axis: the window's first coordinate on the monitor's span.
    auto along = [button](double at, double size, double low, double span) {
        double first;
        if (at < low) first = low;
        else if (at >= low + span) first = low + span - size;
        else first = button == 2 ? at - size : at;
        // Wholly on the monitor; one larger than it keeps its first edge on.
        return keep_within(first, size, low, span);
    };
    return QPointF(along(click.x(), window.width(), monitor.x(), monitor.width()),
                   along(click.y(), window.height(), monitor.y(), monitor.height()));
}

ThumbnailBox::ThumbnailBox(QWidget* parent, ViewPlace& dialog) : QWidget(parent), dialog_(dialog) {}

void ThumbnailBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setClipRect(rect());
    auto on_thumbnail = [&](const QRect& m) {
        return QRectF(tw.to_px_x(m.x() * scale), tw.to_px_y(m.y() * scale), tw.to_px_x(m.width() * scale),
                      tw.to_px_y(m.height() * scale));
    };
    if (!picture.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF target(0, 0, tw.to_px_x(picture.width() * scale), tw.to_px_y(picture.height() * scale));
        painter.drawImage(target, picture);
    } else {
        // No capture: each monitor a plain desktop, the footprint and the
        // outlines over it as over a picture.
        for (const QRect& m : monitors) painter.fillRect(on_thumbnail(m), plain_desktop_colour());
    }
    // Each monitor's outline, so that the parts of the picture no monitor
    // shows are told from the desktop: dark under light, seen on any
    // wallpaper.
    for (const QRect& m : monitors) {
        const QRectF outline = on_thumbnail(m);
        painter.setPen(QPen(QColor(0, 0, 0), 3));
        painter.drawRect(outline.adjusted(1, 1, -1, -1));
        painter.setPen(QPen(QColor(255, 255, 255), 1));
        painter.drawRect(outline.adjusted(1, 1, -1, -1));
    }
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void ThumbnailBox::mousePressEvent(QMouseEvent* e) {
    int button = 0;
    if (e->button() == Qt::LeftButton) button = 1;
    else if (e->button() == Qt::RightButton) button = 2;
    else if (e->button() == Qt::MiddleButton) button = 4;
    const QPointF at = e->position();
    dialog_.Image1_mouse_down(button, tw.from_px_x(at.x()), tw.from_px_y(at.y()));
    e->accept();
}

FootprintBox::FootprintBox(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void FootprintBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QPen pen(QColor(0, 0, 255), 2);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}

double ViewPlace::fit_scale(int width_px, int height_px) {
    // A click anywhere in the thumbnail must reach every pixel, the last
    // column and row included: w pixels span w - 1 steps.
    const double across = kThumbWidth / std::max(1, width_px - 1);
    const double down = kThumbHeight / std::max(1, height_px - 1);
    return std::min(across, down);
}

ViewPlace::ViewPlace(Program& program) : FixedDialog(program, "表示位置", 5064, 3216) {
    build();
    load();
}

void ViewPlace::build() {
    Image1 = new ThumbnailBox(this, *this);
    Image1->tw = at.twip_scale();
    at.place(Image1, kOrigin, kOrigin, kThumbWidth, kThumbHeight);
    Shape1 = new FootprintBox(this);
    Command1[0] = new QPushButton(QStringLiteral("更新"), this);
    Command1[0]->setDefault(true);
    at.place(Command1[0], 4200, 2340, 792, 372);
    Command1[1] = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    Command1[1]->setAutoDefault(false);
    at.place(Command1[1], 4200, 2760, 792, 372);
    for (int i = 0; i < 2; ++i)
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_click(i); });
    Shape1->raise();
    Command1[0]->raise();
    Command1[1]->raise();
}

void ViewPlace::load() {
    // The capture must not hold the calendar itself.
    hide_calendar(p);
    back_p = grab_screen(p);
    show_calendar(p);

    QImage picture;
    if (!p.data_dir.empty()) picture = through_bitmap_file(back_p, p.data_dir + "temp.bmp");
    Image1->picture = picture.isNull() ? back_p : picture;

    const TwipScale tw = at.twip_scale();
    const QRect desktop = p.services.screen ? p.services.screen->desktop_px() : QRect(0, 0, 1024, 768);
    scale_ = fit_scale(desktop.width(), desktop.height());
    Image1->scale = scale_;
    if (p.services.screen) monitors_ = p.services.screen->screens_px();
    if (monitors_.empty()) monitors_.push_back(desktop);
    Image1->monitors = monitors_;

    shape_width = p.form.width / tw.per_pixel_x * scale_;
    shape_height = p.form.height / tw.per_pixel_y * scale_;
    shape_left = kOrigin + p.form.left / tw.per_pixel_x * scale_;
    shape_top = kOrigin + p.form.top / tw.per_pixel_y * scale_;
    place_shape();
    move(centred_place());
}

void ViewPlace::place_shape() { at.place(Shape1, shape_left, shape_top, shape_width, shape_height); }

void ViewPlace::Image1_mouse_down(int button, double x, double y) {
    if (button != 1 && button != 2) return;
    // A click in the band beside or under the picture, or where no monitor
    // shows, means "at that edge": the whole window goes on the nearest
    // monitor, against its edge.
    const QSizeF window(shape_width / scale_, shape_height / scale_);
    if (const auto corner = place_off_monitors(monitors_, QPointF(x / scale_, y / scale_), window, button)) {
        shape_left = kOrigin + corner->x() * scale_;
        shape_top = kOrigin + corner->y() * scale_;
        place_shape();
        return;
    }
    if (button == 1) {
        shape_left = kOrigin + x;
        shape_top = kOrigin + y;
    } else if (button == 2) {
        shape_left = kOrigin + x - shape_width;
        shape_top = kOrigin + y - shape_height;
    } else {
        return;
    }
    place_shape();
}

void ViewPlace::Command1_click(int i) {
    if (i != 0) {
        done(QDialog::Rejected);
        return;
    }
    float left = static_cast<float>((shape_left - kOrigin) / scale_);
    float top = static_cast<float>((shape_top - kOrigin) / scale_);
    // A window no monitor shows (a place stored from elsewhere) comes back
    // wholly on the nearest monitor, as a click at its corner off the
    // monitors would put it.
    const QRectF window(left, top, shape_width / scale_, shape_height / scale_);
    const bool seen = std::any_of(monitors_.begin(), monitors_.end(),
                                  [&](const QRect& m) { return window.intersects(QRectF(m)); });
    if (!seen) {
        if (const auto on = place_off_monitors(monitors_, window.topLeft(), window.size(), 1)) {
            left = static_cast<float>(on->x());
            top = static_cast<float>(on->y());
        }
    }
    ini_put("calendar", "left", number_text(left), p.ini_path);
    ini_put("calendar", "top", number_text(top), p.ini_path);
    done(QDialog::Accepted);
    restart_calendar(p);
}

}  // namespace hinatama
