// The terminal texts: placeholders filled in, the stream's wording used
// where it has one, the English where it has none.
#include "runtime/wording.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace hinatama {
namespace {

class TableWording final : public Wording {
public:
    std::map<std::string, std::string> table;
    std::string translate(const char* english) const override {
        const auto it = table.find(english);
        return it == table.end() ? std::string(english) : it->second;
    }
};

TEST(Wording, FillsInTheArgumentsInTheirPlaces) {
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"cannot write %1: %2", "cannot write /tmp/a b: denied"},
        {"%2 then %1", "denied then /tmp/a b"},      // a translation may reorder them
        {"100% sure, %3 stays", "100% sure, %3 stays"},  // no such argument: kept as written
        {"%1%1", "/tmp/a b/tmp/a b"},
        {"", ""},
        {"trailing %", "trailing %"},
    };
    for (const Case& c : cases) EXPECT_EQ(fill_in(c.text, {"/tmp/a b", "denied"}), c.expected) << c.text;
    // An argument holding %1 is not filled in again.
    EXPECT_EQ(fill_in("[%1] %2", {"%2", "x"}), "[%2] x");
}

TEST(Wording, TheStreamsWordingOrTheEnglish) {
    TableWording japanese;
    japanese.table["hinatama: cannot write %1: %2\n"] = "hinatama: %1 に書き込めません: %2\n";
    std::ostringstream plain, translated;
    use_wording(translated, &japanese);
    const char* text = QT_TRANSLATE_NOOP("hinatama", "hinatama: cannot write %1: %2\n");
    EXPECT_EQ(say(plain, text, {"/x", "denied"}), "hinatama: cannot write /x: denied\n");
    EXPECT_EQ(say(translated, text, {"/x", "denied"}), "hinatama: /x に書き込めません: denied\n");
    EXPECT_EQ(wording_of(plain), nullptr);
    EXPECT_EQ(wording_of(translated), &japanese);
    // A text the wording lacks comes in English.
    EXPECT_EQ(say(translated, "not in the table %1", {"y"}), "not in the table y");
    use_wording(translated, nullptr);
    EXPECT_EQ(say(translated, text, {"/x", "denied"}), "hinatama: cannot write /x: denied\n");
}

}  // namespace
}  // namespace hinatama
