// The settings file's golden cases, kept as files in tests/profile/golden:
// NAME.ini is the file before (none: no file), NAME.writes the steps in
// order, NAME.expected the exact bytes the file must hold after them. A
// step is one line of tab-separated fields, in UTF-8, with \\ \t \n \r and
// \xNN escapes; a line starting with # is a note:
//   put     SECTION KEY VALUE  the write succeeds and the key reads back as VALUE
//   refuse  SECTION KEY VALUE  the write fails and leaves every byte
//   get     SECTION KEY VALUE  the key reads as VALUE
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "profile/profile.h"
#include "support/scratch.h"

namespace hinatama {
namespace {

namespace fs = std::filesystem;
using testing::read_bytes;
using testing::ScratchDir;
using testing::write_bytes;

const fs::path kGolden = HINATAMA_GOLDEN_DIR;

std::string unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char c = text[++i];
        if (c == 'n') out += '\n';
        else if (c == 'r') out += '\r';
        else if (c == 't') out += '\t';
        else if (c == 'x' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else out += c;
    }
    return out;
}

struct Step {
    std::string verb, section, key, value;
    int line = 0;
};

std::vector<Step> steps_of(const fs::path& file) {
    std::vector<Step> steps;
    std::istringstream in(read_bytes(file).value_or(""));
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        for (size_t from = 0;;) {
            const size_t tab = line.find('\t', from);
            fields.push_back(unescape(line.substr(from, tab - from)));
            if (tab == std::string::npos) break;
            from = tab + 1;
        }
        EXPECT_EQ(fields.size(), 4u) << file << ":" << number;
        fields.resize(4);
        steps.push_back({fields[0], fields[1], fields[2], fields[3], number});
    }
    return steps;
}

std::vector<std::string> golden_cases() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(kGolden))
        if (entry.path().extension() == ".writes") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

class Golden : public ::testing::TestWithParam<std::string> {};

TEST_P(Golden, TheWritesLeaveExactlyTheExpectedBytes) {
    const fs::path base = kGolden / GetParam();
    const std::optional<std::string> expected = read_bytes(base.string() + ".expected");
    ASSERT_TRUE(expected) << "no " << base << ".expected";
    ScratchDir dir;
    const std::string path = dir / "ひなたま.ini";
    if (const std::optional<std::string> before = read_bytes(base.string() + ".ini")) write_bytes(path, *before);
    const std::vector<Step> steps = steps_of(base.string() + ".writes");
    ASSERT_FALSE(steps.empty());
    for (const Step& s : steps) {
        SCOPED_TRACE(GetParam() + ".writes:" + std::to_string(s.line));
        if (s.verb == "put") {
            EXPECT_TRUE(ini_put(s.section, s.key, s.value, path).ok);
            EXPECT_EQ(ini_get(s.section, s.key, path), s.value);
        } else if (s.verb == "refuse") {
            const std::optional<std::string> now = read_bytes(path);
            EXPECT_FALSE(ini_write(s.section, s.key, s.value, path).ok);  // silent: no line on standard error
            EXPECT_EQ(read_bytes(path), now);
        } else if (s.verb == "get") {
            EXPECT_EQ(ini_get(s.section, s.key, path), s.value);
        } else {
            ADD_FAILURE() << "unknown step " << s.verb;
        }
    }
    EXPECT_EQ(read_bytes(path).value_or("<no file>"), *expected);
}

INSTANTIATE_TEST_SUITE_P(Profile, Golden, ::testing::ValuesIn(golden_cases()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace
}  // namespace hinatama
