// Arbitrary bytes as the settings file, one read and one write of a key
// picked from the input. Never a crash; a refused write leaves the file as
// it was; an accepted one reads back and changes the bytes of one line only
// (or adds lines without touching the old ones).

#include <fuzzer/FuzzedDataProvider.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "profile/profile.h"

namespace {

std::string scratch;  // a folder of our own, on tmpfs where there is one
unsigned long runs = 0;

// A folder and the files in it.
void remove_folder(const std::string& folder) {
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n == "." || n == "..") continue;
            const std::string inside = folder + "/" + n;
            if (unlink(inside.c_str()) != 0) remove_folder(inside);
        }
        closedir(d);
    }
    rmdir(folder.c_str());
}

void remove_scratch() {
    if (!scratch.empty()) remove_folder(scratch);
}

void fail(const char* what) {
    std::fprintf(stderr, "fuzz_profile: %s\n", what);
    std::abort();
}

void settled(const std::string& path) {
    const timespec an_hour_ago[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    utimensat(AT_FDCWD, path.c_str(), an_hour_ago, 0);
}

std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// What the reader gives back for a stored value: blanks around it removed,
// then one pair of matching quotes.
std::string as_read(std::string v) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
    while (!v.empty() && blank(v.front())) v.erase(0, 1);
    while (!v.empty() && blank(v.back())) v.pop_back();
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
    return v;
}

const char* const section_pool[] = {"calendar", "load", "data", "CALENDAR", " app ", "カレンダ", "a]b", "ゾ", "x"};
const char* const key_pool[] = {"left", "app", "dir", "fontname", "LEFT", "キー", "k", " now_width ", "ヂ"};
const char* const piece_pool[] = {"ﾋﾅﾀﾏ", "ＭＳ Ｐゴシック", "\"", "'", " ", "\t", "=", "[", "]", ";",
                                  "x",    "予定",           "\\", "é", "ゾ", "0",  "-1", "\n", "〜"};

std::string pick_name(FuzzedDataProvider& in, const char* const* pool, size_t n) {
    if (in.ConsumeIntegralInRange<int>(0, 7) == 0) return in.ConsumeRandomLengthString(12);
    return pool[in.ConsumeIntegralInRange<size_t>(0, n - 1)];
}

std::string pick_value(FuzzedDataProvider& in) {
    std::string v;
    int pieces = in.ConsumeIntegralInRange<int>(0, 8);
    for (int i = 0; i < pieces; ++i)
        v += piece_pool[in.ConsumeIntegralInRange<size_t>(0, std::size(piece_pool) - 1)];
    if (in.ConsumeBool()) v = std::string(in.ConsumeIntegralInRange<size_t>(0, 1100), 'v') + v;
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char tmpl[64];
    std::snprintf(tmpl, sizeof tmpl, "%s/hinatama-fuzz-XXXXXX", access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
    if (!mkdtemp(tmpl)) fail("no scratch folder");
    scratch = tmpl;
    std::atexit(remove_scratch);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    // The choices come from the end of the input, the file is the rest, so
    // that a plain settings file makes a good seed.
    const std::string section = pick_name(in, section_pool, std::size(section_pool));
    const std::string key = pick_name(in, key_pool, std::size(key_pool));
    const std::string value = pick_value(in);
    const std::string before = in.ConsumeRemainingBytesAsString();

    // A folder for each input: a write looks at its file once more a while
    // later (for a value to put back), and must find its own, not the next
    // input's under the same name.
    const std::string folder = scratch + "/" + std::to_string(++runs);
    if (mkdir(folder.c_str(), 0700) != 0) fail("no folder for the input");
    const std::string path = folder + "/ひなたま.ini";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << before;
    }
    // A file changed a moment ago is read again until it settles; this one
    // has no other writer, so it is dated back rather than waited for.
    settled(path);
    (void)hinatama::ini_get(section, key, path);
    // The write itself, without the line a failure prints for the user.
    const bool stored = hinatama::ini_write(section, key, value, path).ok;
    settled(path);
    const std::string after = read_all(path);

    if (!stored) {
        if (after != before) fail("a refused write changed the file");
    } else {
        const std::string back = hinatama::ini_get(section, key, path);
        const std::string want = as_read(value);
        const auto stored = hinatama::to_cp932(want);
        if (!stored) fail("an accepted value is not CP932");
        if (stored->size() <= 1023) {
            if (back != want) fail("the value written does not read back");
        } else {
            // Cut to 1023 bytes at a character boundary: a long prefix.
            const auto got = hinatama::to_cp932(back);
            if (want.compare(0, back.size(), back) != 0 || !got || got->size() < 1022 || got->size() > 1023)
                fail("a long value does not read back as its first 1023 bytes");
        }
        // Only bytes within one old line may differ; anything more is new
        // lines added between old ones.
        size_t prefix = 0;
        while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix]) ++prefix;
        size_t suffix = 0;
        while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
               before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
            ++suffix;
        const std::string old_mid = before.substr(prefix, before.size() - prefix - suffix);
        const std::string new_mid = after.substr(prefix, after.size() - prefix - suffix);
        if (old_mid.find('\n') != std::string::npos) fail("an old line break was lost");
        if (!old_mid.empty() && new_mid.find('\n') != std::string::npos) fail("a changed line became several");
    }

    // Nothing but the file and its lock stays behind.
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != ".." && n != "ひなたま.ini" && n != ".ひなたま.ini.lock") fail("a stray file");
        }
        closedir(d);
    }
    remove_folder(folder);
    return 0;
}
