// The profile format on the file's bytes: lines, entries, finding a key and
// replacing one.

#include "profile/profile_text.h"

#include <algorithm>

#include "profile/cp932.h"

namespace hinatama {

// substr clamps at the end of the data, so a file of fewer than three bytes compares unequal and
// gives 0.
size_t bom_length(std::string_view data) { return data.substr(0, utf8_bom.size()) == utf8_bom ? utf8_bom.size() : 0; }

bool looks_utf16(std::string_view data) {
    if (data.size() >= 2 && ((data[0] == '\xFF' && data[1] == '\xFE') || (data[0] == '\xFE' && data[1] == '\xFF')))
        return true;
    // At most the first 64 bytes are sampled, as 32 two-byte units; without a mark, fewer than
    // four bytes are too little to judge.
    const size_t pairs = std::min<size_t>(data.size(), 64) / 2;
    if (pairs < 2) return false;
    size_t zero_even = 0, zero_odd = 0;
    for (size_t i = 0; i < pairs; ++i) {
        zero_even += data[2 * i] == '\0';
        zero_odd += data[2 * i + 1] == '\0';
    }
    // Zeros are counted by position because byte order decides which half of an ASCII unit is
    // zero: the second in little-endian, the first in big-endian.
    return 2 * zero_even >= pairs || 2 * zero_odd >= pairs;
}

// The lines cover the data after the mark without gaps, each next being the following begin.
// "a\r\nb" gives 0, 1, 3 and then 3, 4, 4; a final newline adds no empty line.
std::vector<Line> split_lines(std::string_view data) {
    std::vector<Line> lines;
    size_t pos = bom_length(data);
    while (pos < data.size()) {
        size_t nl = data.find('\n', pos);
        Line l;
        l.begin = pos;
        if (nl == std::string_view::npos) {
            // Equal end and next mark a line without an ending, which replace_or_add tests before
            // it adds an entry below.
            l.end = l.next = data.size();
        } else {
            l.end = (nl > pos && data[nl - 1] == '\r') ? nl - 1 : nl;
            l.next = nl + 1;
        }
        lines.push_back(l);
        pos = l.next;
    }
    return lines;
}

std::string_view file_eol(std::string_view data) {
    size_t nl = data.find('\n');
    if (nl == std::string_view::npos) return default_eol;
    return (nl > 0 && data[nl - 1] == '\r') ? std::string_view("\r\n") : std::string_view("\n");
}

Parsed parse_line(std::string_view data, const Line& line) {
    Parsed p;
    std::string_view text = data.substr(line.begin, line.end - line.begin);
    size_t lead = 0;
    while (lead < text.size() && is_blank(text[lead])) ++lead;
    if (lead == text.size() || text[lead] == ';') return p;
    if (text[lead] == '[') {
        // The last "]" that is a character of its own closes the name.
        size_t close = std::string_view::npos;
        // The second byte of a CP932 character can equal "]", so the scan moves by whole
        // characters. "[a]b]" names the section "a]b"; with no closing bracket the line may still
        // be an entry.
        for (size_t i = lead + 1; i < text.size(); i += unit_length(text, i))
            if (text[i] == ']') close = i;
        if (close != std::string_view::npos) {
            p.kind = Kind::section;
            p.name = trim(text.substr(lead + 1, close - lead - 1));
            return p;
        }
    }
    size_t eq = text.find('=', lead);  // "=" is never part of a double-byte character
    if (eq == std::string_view::npos) return p;
    p.kind = Kind::entry;
    p.name = trim(text.substr(lead, eq - lead));
    size_t vb = eq + 1;
    size_t ve = text.size();
    while (vb < ve && is_blank(text[vb])) ++vb;
    while (ve > vb && is_blank(text[ve - 1])) --ve;
    // Offsets become file-wide here so that replace_or_add can splice on them: "k = v" on a line
    // beginning at 10 gives 14 and 15. An empty value gives two equal offsets.
    p.value_begin = line.begin + vb;
    p.value_end = line.begin + ve;
    return p;
}

Place locate(std::string_view data, std::string_view section, std::string_view key) {
    Place at;
    at.lines = split_lines(data);
    bool inside = false;
    for (size_t i = 0; i < at.lines.size(); ++i) {
        Parsed p = parse_line(data, at.lines[i]);
        if (p.kind == Kind::section) {
            if (inside) break;  // only the first section of the name counts
            if (names_equal(p.name, section)) {
                inside = true;
                // Starting last_entry at the header puts the first key of an empty section
                // directly below it.
                at.section_line = at.last_entry = static_cast<long>(i);
            }
        } else if (inside && p.kind == Kind::entry) {
            // The scan goes on after the key is found. Comments and blank lines do not move
            // last_entry, so a new entry lands above the blank lines that end a section.
            at.last_entry = static_cast<long>(i);
            if (at.key_line < 0 && names_equal(p.name, key)) {
                at.key_line = static_cast<long>(i);
                at.key = p;
            }
        }
    }
    return at;
}

std::optional<std::string_view> find_value(std::string_view data, std::string_view section, std::string_view key) {
    Place at = locate(data, section, key);
    if (at.key_line < 0) return std::nullopt;

    std::string_view value = data.substr(at.key.value_begin, at.key.value_end - at.key.value_begin);
    // An end-of-file mark (Ctrl-Z) after the last value, as old editors
    // leave it, is no part of the value: the Windows reader drops it too.
    // It never is the second byte of a CP932 character.
    if (!value.empty() && value.back() == '\x1A') {
        while (!value.empty() && value.back() == '\x1A') value.remove_suffix(1);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
    }
    // The size test keeps a lone quote as it is. Blanks inside the quotes survive, as trimming
    // came earlier.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    size_t cut = 0;
    while (cut < value.size()) {
        size_t n = unit_length(value, cut);
        // With 1022 bytes taken, a double-byte character would make 1024, so it is dropped whole
        // and the value ends at 1022.
        if (cut + n > max_value_bytes) break;
        cut += n;
    }
    value = value.substr(0, cut);
    return value.substr(0, value.find('\0'));  // the caller sees up to the first NUL
}

std::string replace_or_add(std::string_view data, std::string_view section, std::string_view key,
                           std::string_view value) {
    Place at = locate(data, section, key);
    std::string_view eol = file_eol(data);
    std::string out;
    out.reserve(data.size() + section.size() + key.size() + value.size() + 8);
    if (at.key_line >= 0) {
        // The old value's quotes lie inside the replaced range and go with it, while blanks around
        // it and the line ending stay: k = "old" becomes k = new.
        out.append(data.substr(0, at.key.value_begin));
        out.append(value);
        out.append(data.substr(at.key.value_end));
    } else if (at.section_line >= 0) {
        const Line& after = at.lines[static_cast<size_t>(at.last_entry)];
        out.append(data.substr(0, after.next));
        if (after.next == after.end) out.append(eol);  // the file's last line had no ending
        out.append(key).append("=").append(value).append(eol);
        out.append(data.substr(after.next));
    } else {
        out.append(data);
        // An empty file, or one holding only the mark, gets no blank line before its first
        // section.
        if (data.size() > bom_length(data) && data.back() != '\n') out.append(eol);
        out.append("[").append(section).append("]").append(eol);
        out.append(key).append("=").append(value).append(eol);
    }
    return out;
}

}  // namespace hinatama
