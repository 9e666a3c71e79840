// The program's terminal texts through Qt's translations: Japanese under a
// Japanese locale, English otherwise, from the .qm the program carries.
#include <gtest/gtest.h>

#include <QLocale>

#include <sstream>

#include "platform/qt/qt_wording.h"
#include "startup/command_line.h"

namespace hinatama {
namespace {

// The wording of a user of the locale: the program's wording reads Qt's
// default locale (the system's) when its first text is asked for.
class WordingIn {
public:
    explicit WordingIn(const QLocale& locale) {
        const QLocale before;
        QLocale::setDefault(locale);
        (void)wording_.translate("");
        QLocale::setDefault(before);
    }
    const QtWording& operator*() const { return wording_; }
    const QtWording* operator->() const { return &wording_; }

private:
    QtWording wording_;
};

// What one reading of a command line leaves behind: the text written to each stream and the exit
// status.
struct Said {
    std::string out, err;
    int status = 0;
};

// The wording is attached to the streams, not passed to read_command_line, so both must have it
// before the call. Each call makes its own streams, so no text carries over from one run to the
// next.
Said run(const QtWording& wording, const std::vector<std::string>& args) {
    std::ostringstream out, err;
    use_wording(out, &wording);
    use_wording(err, &wording);
    const CommandLine line = read_command_line(args, {}, out, err);
    return {out.str(), err.str(), line.exit_status};
}

TEST(Translations, JapaneseUnderAJapaneseLocaleEnglishOtherwise) {
    const WordingIn japanese(QLocale(QLocale::Japanese, QLocale::Japan));
    const WordingIn english(QLocale(QLocale::English, QLocale::UnitedStates));
    const WordingIn c_locale(QLocale::c());

    const Said ja = run(*japanese, {"--bogus"});
    EXPECT_EQ(ja.status, 2);
    EXPECT_EQ(ja.err, "使い方: hinatama [--window KIND] [--autostart on|off | --version | --help] (不明な引数「--bogus」)\n");
    for (const WordingIn* w : {&english, &c_locale}) {
        const Said en = run(**w, {"--bogus"});
        EXPECT_EQ(en.err, "usage: hinatama [--window KIND] [--autostart on|off | --version | --help] (unknown argument \"--bogus\")\n");
    }

    const Said help = run(*japanese, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("使い方: hinatama", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("--autostart on"), std::string::npos);  // the options keep their names
    EXPECT_NE(help.out.find("ひなたま.ini"), std::string::npos);
    EXPECT_EQ(run(*english, {"--help"}).out.rfind("usage: hinatama", 0), 0u);
}

// Every message of the Japanese file is translated, and keeps each
// placeholder of its English.
TEST(Translations, EveryJapaneseTextKeepsItsPlaceholders) {
    const WordingIn japanese(QLocale(QLocale::Japanese, QLocale::Japan));
    const char* texts[] = {
        QT_TRANSLATE_NOOP("hinatama", "hinatama: cannot save [%1] %2: %3\n"),
        QT_TRANSLATE_NOOP("hinatama", "hinatama: [%1] %2: \"%3\" is not usable, using %4\n"),
        QT_TRANSLATE_NOOP("hinatama", "hinatama: cannot create %1: running on built-in fallbacks\n"),
        QT_TRANSLATE_NOOP("hinatama", "hinatama: settings in %1 (the program folder %2 cannot be written)\n"),
        QT_TRANSLATE_NOOP("hinatama", "hinatama: settings in %1 (the program folder %2 is a system folder or another user's)\n"),
    };
    for (const char* text : texts) {
        const std::string ja = japanese->translate(text);
        EXPECT_NE(ja, text);
        for (const char* mark : {"%1", "%2", "%3", "%4"}) {
            EXPECT_EQ(std::string(text).find(mark) != std::string::npos, ja.find(mark) != std::string::npos)
                << text << " / " << mark;
        }
        EXPECT_EQ(ja.rfind("hinatama: ", 0), 0u) << ja;
        EXPECT_EQ(ja.back(), '\n');
    }
}

}  // namespace
}  // namespace hinatama
