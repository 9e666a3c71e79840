// The key table: which key fills which field of the program state, in the
// order start-up reads them, with the value each numeric key falls back to
// for a run when the file's text cannot be used.

#include "settings/keys.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string_view>
#include <variant>
#include <vector>

#include "runtime/numbers.h"
#include "profile/profile.h"
#include "runtime/wording.h"

namespace hinatama {

namespace {

using TextField = std::string Settings::*;
using IntField = int Settings::*;
using FloatField = float Settings::*;
using FlagField = Flag Settings::*;
using ColourField = Colour Settings::*;

// The values the appearance and font dialogs can produce. Beyond them a
// window may be empty, inside out, or larger than any screen with its
// title (the only way to the menus) out of reach.
struct Range {
    double low;
    double high;
};
constexpr Range any{-1e300, 1e300};
constexpr Range cell{10, 1000};      // twips
constexpr Range points{1, 200};      // a font dialog's sizes
constexpr Range factor{0.1, 3.0};    // the scale scroll bars

struct Key {
    const char* section;
    const char* name;
    std::variant<TextField, IntField, FloatField, FlagField, ColourField> field;
    Range range = any;
    // Numeric keys: the value for this run when the file's text is not
    // usable, and the value a first start writes. Unused for text keys.
    double fallback = 0;
    // A key the files of the companion and of older versions lack: when
    // missing (or empty) it is the fallback without a word.
    bool quiet_when_missing = false;
};

// Start-up's reading order. The numeric defaults suit a typical desktop:
// day cells of 28 x 22 pixels with 12-point figures, room for the weekday
// names in the headers, smaller side months.
const Key keys[] = {
    {"data", "dir", &Settings::data_dir},
    {"calendar", "country", &Settings::country},
    {"calendar", "left", &Settings::left, any, 40},
    {"calendar", "top", &Settings::top, any, 40},
    {"calendar", "now_width", &Settings::now_width, cell, 420},
    {"calendar", "now_height", &Settings::now_height, cell, 330},
    {"calendar", "fontname", &Settings::fontname},
    {"calendar", "fontsize", &Settings::fontsize, points, 12},
    {"calendar", "fontitalic", &Settings::fontitalic, any, 0},
    {"calendar", "fontbold", &Settings::fontbold, any, 0},
    {"calendar", "fontcolor", &Settings::fontcolor},
    {"calendar", "suncolor", &Settings::suncolor},
    {"calendar", "satcolor", &Settings::satcolor},
    {"calendar", "weekcolor", &Settings::weekcolor},
    {"calendar", "todaycolor", &Settings::todaycolor},
    {"calendar", "before_font", &Settings::before_font, factor, 0.7},
    {"calendar", "after_font", &Settings::after_font, factor, 0.7},
    {"calendar", "week_font", &Settings::week_font, factor, 0.7},
    {"calendar", "month_font", &Settings::month_font, factor, 1.2},
    {"calendar", "interval", &Settings::interval, any, 30},
    {"calendar", "holiday_view", &Settings::holiday_view, any, -1},
    {"calendar", "before_view", &Settings::before_view, any, -1},
    {"calendar", "after_view", &Settings::after_view, any, -1},
    {"calendar", "koyomi_view", &Settings::koyomi_view, any, 0, true},
};

// A 32-bit factor is compared with the 32-bit form of the bound, so that
// the dialog's own 0.1 (stored as "0.1") is inside.
bool in_range(double v, const Range& r) { return v >= r.low && v <= r.high; }
bool in_range(float v, const Range& r) {
    return v >= static_cast<float>(r.low) && v <= static_cast<float>(r.high);
}

constexpr uint32_t windows_color(uint32_t red, uint32_t green, uint32_t blue) {
    return red + 256 * green + 65536 * blue;
}

// Colour and text keys at a first start: light colours that read on a dark wallpaper.
struct TextDefault {
    const char* name;
    std::string text;
};

std::vector<TextDefault> first_start_texts(const std::string& font_name) {
    return {
        {"country", "Japan"},
        {"fontname", font_name},
        {"fontcolor", std::to_string(windows_color(255, 255, 255))},  // white days
        {"suncolor", std::to_string(windows_color(255, 136, 136))},   // light red
        {"satcolor", std::to_string(windows_color(136, 192, 255))},   // light blue
        {"weekcolor", std::to_string(windows_color(224, 224, 224))},  // light grey headers
        {"todaycolor", std::to_string(windows_color(255, 255, 0))},   // yellow
    };
}

template <class... F>
struct overloaded : F... {
    using F::operator()...;
};
template <class... F>
overloaded(F...) -> overloaded<F...>;

void warn_unusable(std::ostream& warn, const Key& k, const std::string& text, const std::string& used) {
    warn << say(warn, QT_TRANSLATE_NOOP("hinatama", "hinatama: [%1] %2: \"%3\" is not usable, using %4\n"), {k.section, k.name, text, used});
}

// The window's width in whole pixels at the usual 15 twips a pixel, a
// part-covered pixel counted.
int window_width_px(int now_width) { return (window_width_twips(now_width) + 14) / 15; }

double fallback_of(std::string_view name) {
    for (const Key& k : keys)
        if (name == k.name) return k.fallback;
    return 0;
}

}  // namespace

Colour colour_from_text(std::string_view text) {
    const double v = std::nearbyint(leading_number(text));
    if (!(v >= 0 && v <= 16777215.0)) return Colour{};
    return Colour{static_cast<uint32_t>(v)};
}

std::string colour_text(Colour colour) { return std::to_string(colour.value); }

std::string flag_text(Flag flag) { return number_text(static_cast<double>(flag.value)); }

std::string settings_path(const std::string& program_dir) {
    std::string path = program_dir;
    if (path.empty() || path.back() != '/') path += '/';
    return path + settings_file_name;
}

void read_settings(Settings& p, std::ostream& warn) { read_settings(p, warn, std::string()); }

void read_settings(Settings& p, std::ostream& warn, const std::string& default_font) {
    for (const Key& k : keys) {
        std::string text = ini_get(k.section, k.name, p.ini_path);
        std::visit(overloaded{
                       [&](TextField f) {
                           p.*f = text;
                           if (f == &Settings::fontname && text.empty()) p.*f = default_font;
                       },
                       [&](IntField f) {
                           // The file's integers are 16-bit, as the companion
                           // reads them: a text beyond that range is unusable.
                           std::optional<int16_t> v = text_to_int16(text);
                           if (v && in_range(static_cast<double>(*v), k.range)) {
                               p.*f = *v;
                               return;
                           }
                           p.*f = static_cast<int>(k.fallback);
                           warn_unusable(warn, k, text, number_text(static_cast<double>(p.*f)));
                       },
                       [&](ColourField f) { p.*f = colour_from_text(text); },
                       [&](FlagField f) {
                           std::optional<int16_t> v = text_to_int16(text);
                           p.*f = Flag{v ? *v : static_cast<int>(k.fallback)};
                           if (!v && !(k.quiet_when_missing && text.empty())) warn_unusable(warn, k, text, flag_text(p.*f));
                       },
                       [&](FloatField f) {
                           std::optional<float> v = text_to_float(text);
                           if (v && in_range(*v, k.range)) {
                               p.*f = *v;
                               return;
                           }
                           p.*f = static_cast<float>(k.fallback);
                           warn_unusable(warn, k, text, number_text(p.*f));
                       },
                   },
                   k.field);
    }
}

namespace {

bool create_with_place(const std::string& path, const std::string& font_name, double left, double top,
                       std::ostream& warn) {
    std::vector<TextDefault> texts = first_start_texts(font_name);
    auto text_of = [&](std::string_view name) {
        for (const TextDefault& t : texts)
            if (name == t.name) return t.text;
        return std::string();
    };

    std::vector<std::string> lines{"[calendar]"};
    for (const Key& k : keys) {
        if (std::string_view(k.section) != "calendar") continue;
        std::string value;
        if (std::holds_alternative<TextField>(k.field) || std::holds_alternative<ColourField>(k.field))
            value = text_of(k.name);
        else if (std::holds_alternative<FloatField>(k.field))
            value = number_text(static_cast<float>(k.fallback));
        else
            value = number_text(std::string_view(k.name) == "left"  ? left
                                : std::string_view(k.name) == "top" ? top
                                                                    : k.fallback);
        lines.push_back(std::string(k.name) + "=" + value);
    }
    // The temporary picture of the position dialog goes beside the settings
    // file: a folder we have just shown we can write, owned by this user.
    std::string dir;
    size_t slash = path.rfind('/');
    if (slash != std::string::npos) dir = path.substr(0, slash + 1);
    lines.insert(lines.end(), {"", "[data]", "dir=" + dir, "", "[load]", "app=ﾋﾅﾀﾏ"});
    // A value the file cannot hold (a folder name with a line break or a
    // character outside CP932) is left out, not the whole file: the key
    // then reads as empty, which every reader handles.
    std::vector<std::string> storable;
    for (const std::string& line : lines) {
        if (line.find_first_of("\r\n") == std::string::npos && to_cp932(line)) {
            storable.push_back(line);
            continue;
        }
        const size_t eq = line.find('=');
        const std::string name = line.substr(0, eq);
        storable.push_back(name + "=");
        warn << say(warn, QT_TRANSLATE_NOOP("hinatama", "hinatama: cannot store %1 in %2 (a line break or a character outside CP932): it is left empty\n"),
                    {name, shown_path(path)});
    }
    return ini_create(path, storable);
}

}  // namespace

PixelPlace first_start_place(const PixelArea& available_px, int window_width_px) {
    if (available_px.empty())
        return PixelPlace{static_cast<int>(fallback_of("left")), static_cast<int>(fallback_of("top"))};
    const int right = available_px.left + available_px.width;
    const int left = std::max(available_px.left, right - window_width_px - first_start_margin_px);
    // An area too low for the margin keeps the window's top on it.
    const int top = available_px.top + (available_px.height > first_start_margin_px ? first_start_margin_px : 0);
    return PixelPlace{left, top};
}

bool create_default_settings(const std::string& path, const std::string& font_name, const PixelArea& available_px,
                             std::ostream& warn) {
    const PixelPlace at = first_start_place(available_px, window_width_px(static_cast<int>(fallback_of("now_width"))));
    return create_with_place(path, font_name, at.left, at.top, warn);
}

}  // namespace hinatama
