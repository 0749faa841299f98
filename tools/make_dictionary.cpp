// make_dictionary: writes the kana-to-kanji dictionary pair JISYO.IDX and
// JISYO.DIC from SKK dictionaries (EUC-JP text).
//
//   make_dictionary OUT.IDX OUT.DIC SKK-JISYO...
//
// The dictionaries are named smallest (most common words) first. Their entries
// are taken in that order until a group is full, so the common words are
// always in and the larger dictionaries fill what room is left.
//
// JISYO.DIC: Shift-JIS lines "reading /cand/cand/.../" ending in LF, grouped
// by the first two bytes of the reading, sorted by their bytes (unsigned)
// within a group, one line per reading. A group is at most 26624 bytes (the
// editor's group buffer), a line at most 1023 bytes with its LF, and there are
// at most 99 groups.
// JISYO.IDX: per group a 6-byte record, the key (first byte of the reading
// high) as 16 bits little-endian and the group's offset as 32 bits
// little-endian, then a closing record with key 0xFFFF, which no reading has,
// and the length of JISYO.DIC.
//
// Which SKK entries are taken: readings that begin with a hiragana and consist
// of double-byte characters, optionally followed by one lower-case ASCII
// letter (an okuri-ari entry, e.g. "かk /書/"). SKK's other readings (prefix
// and suffix entries with ">", numeric entries with "#", ASCII words) have no
// use here. Text is converted to Shift-JIS through iconv; a reading or a
// candidate that does not convert is dropped. From the candidates, SKK's
// annotations (after ";") are cut off, and Lisp expressions (starting with
// "("), candidates holding "/" and the okuri-ari "[...]" blocks are dropped.

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "text/sjis_codes.h"

namespace {

constexpr std::size_t group_limit = 26624;  // bytes per group, the editor's group buffer
constexpr std::size_t line_limit = 1023;    // bytes per line including its LF
constexpr std::size_t max_groups = 99;      // index records, leaving room for the closing one
constexpr std::uint16_t closing_key = 0xFFFF;

// ---- Shift-JIS through iconv ------------------------------------------------------

struct Converter {
    iconv_t cd;
};

std::optional<std::string> to_shift_jis(Converter& conv, const std::string& euc) {
    iconv(conv.cd, nullptr, nullptr, nullptr, nullptr);
    std::string out(euc.size() * 2 + 8, '\0');
    char* in = const_cast<char*>(euc.data());
    std::size_t in_left = euc.size();
    char* o = out.data();
    std::size_t out_left = out.size();
    if (iconv(conv.cd, &in, &in_left, &o, &out_left) == static_cast<std::size_t>(-1) ||
        iconv(conv.cd, nullptr, nullptr, &o, &out_left) == static_cast<std::size_t>(-1))
        return std::nullopt;
    out.resize(out.size() - out_left);
    return out;
}

// A usable reading: a hiragana (Shift-JIS 0x829F-0x82F1), more double-byte
// characters, and at most one lower-case letter at the end.
bool is_usable_reading(const std::string& r) {
    const auto* b = reinterpret_cast<const std::uint8_t*>(r.data());
    std::size_t n = r.size();
    if (n < 2 || b[0] != 0x82 || b[1] < 0x9F || b[1] > 0xF1) return false;
    std::size_t i = 0;
    while (i + 1 < n && tav::is_lead_byte(b[i])) i += 2;
    if (i == n) return true;
    return i + 1 == n && b[i] >= 'a' && b[i] <= 'z';
}

// ---- SKK entries --------------------------------------------------------------------

struct Entry {
    std::string reading;  // Shift-JIS
    std::vector<std::string> candidates;
};

struct SourceCounts {
    long lines = 0, entries = 0, dropped_readings = 0, dropped_candidates = 0;
};

// Splits one SKK entry line ("reading /c1/c2/.../") into the reading and its
// usable candidates, still in EUC-JP. Gives false for anything not an entry.
bool split_entry(const std::string& line, std::string& reading, std::vector<std::string>& cands) {
    std::size_t sp = line.find(" /");
    if (sp == std::string::npos || sp == 0) return false;
    reading = line.substr(0, sp);
    if (reading.find(' ') != std::string::npos) return false;
    std::vector<std::string> fields;
    std::size_t p = sp + 2;
    while (true) {
        std::size_t q = line.find('/', p);
        if (q == std::string::npos) break;  // what follows the last "/" is no candidate
        fields.push_back(line.substr(p, q - p));
        p = q + 1;
    }
    cands.clear();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string& f = fields[i];
        if (!f.empty() && f[0] == '[') {
            // An okuri-ari block "[ending/cand/.../]": skip through its "]".
            std::size_t j = i + 1;
            while (j < fields.size() && fields[j] != "]") ++j;
            if (j < fields.size()) {
                i = j;
                continue;
            }
        }
        std::string c = f.substr(0, f.find(';'));
        if (c.empty() || c[0] == '(') continue;
        cands.push_back(c);
    }
    return true;
}

std::vector<Entry> read_skk(const char* path, Converter& conv, SourceCounts& counts) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "make_dictionary: cannot open %s\n", path);
        std::exit(1);
    }
    std::vector<Entry> entries;
    std::string line, reading;
    std::vector<std::string> cands;
    while (std::getline(in, line)) {
        ++counts.lines;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';') continue;
        if (!split_entry(line, reading, cands)) continue;
        auto sj = to_shift_jis(conv, reading);
        if (!sj || !is_usable_reading(*sj)) {
            ++counts.dropped_readings;
            continue;
        }
        Entry e{*sj, {}};
        for (const auto& c : cands) {
            auto cs = to_shift_jis(conv, c);
            if (!cs || cs->empty() || cs->find('/') != std::string::npos ||
                cs->find('\n') != std::string::npos || cs->find('\r') != std::string::npos) {
                ++counts.dropped_candidates;
                continue;
            }
            e.candidates.push_back(*cs);
        }
        if (e.candidates.empty()) continue;
        ++counts.entries;
        entries.push_back(std::move(e));
    }
    return entries;
}

// ---- the groups ---------------------------------------------------------------------

struct Line {
    std::vector<std::string> candidates;
    std::set<std::string> seen;
    std::size_t bytes = 0;  // length of the line with its LF
};

struct Group {
    std::map<std::string, Line> lines;  // by reading
    std::size_t bytes = 0;
};

std::uint16_t key_of(const std::string& reading) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(reading[0]) << 8 |
                                      static_cast<std::uint8_t>(reading[1]));
}

bool bytes_less(const std::string& a, const std::string& b) {
    int c = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
    return c != 0 ? c < 0 : a.size() < b.size();
}

void put_le(std::string& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(v >> (8 * i) & 0xFF));
}

bool write_file(const std::string& path, const std::string& data) {
    std::string tmp = path + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    ok = std::fclose(f) == 0 && ok;
    return ok && std::rename(tmp.c_str(), path.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: make_dictionary OUT.IDX OUT.DIC SKK-JISYO...\n");
        return 1;
    }
    Converter conv{iconv_open("SHIFT_JIS", "EUC-JP")};
    if (conv.cd == reinterpret_cast<iconv_t>(-1)) {
        std::perror("make_dictionary: iconv EUC-JP to SHIFT_JIS");
        return 1;
    }

    std::map<std::uint16_t, Group> groups;
    long kept_candidates = 0, no_room = 0, groups_refused = 0;
    for (int a = 3; a < argc; ++a) {
        SourceCounts counts;
        std::vector<Entry> entries = read_skk(argv[a], conv, counts);
        // Within one dictionary, shorter readings first: they are the more
        // common words, and the room of a group is not spent in reading order.
        std::stable_sort(entries.begin(), entries.end(), [](const Entry& x, const Entry& y) {
            return x.reading.size() < y.reading.size();
        });
        long added = 0, unplaced = 0;
        for (const Entry& e : entries) {
            std::uint16_t key = key_of(e.reading);
            auto g = groups.find(key);
            if (g == groups.end()) {
                if (groups.size() >= max_groups) {
                    ++groups_refused;
                    continue;
                }
                g = groups.emplace(key, Group{}).first;
            }
            Group& group = g->second;
            for (const std::string& c : e.candidates) {
                auto l = group.lines.find(e.reading);
                bool fresh = l == group.lines.end();
                if (!fresh && l->second.seen.count(c)) continue;
                // A new line costs "reading /" and the LF besides the candidate.
                std::size_t line_bytes = fresh ? e.reading.size() + 3 : l->second.bytes;
                std::size_t cost = c.size() + 1 + (fresh ? line_bytes : 0);
                if (line_bytes + c.size() + 1 > line_limit || group.bytes + cost > group_limit) {
                    ++unplaced;
                    continue;
                }
                if (fresh) {
                    l = group.lines.emplace(e.reading, Line{}).first;
                    l->second.bytes = line_bytes;
                }
                l->second.candidates.push_back(c);
                l->second.seen.insert(c);
                l->second.bytes += c.size() + 1;
                group.bytes += cost;
                ++kept_candidates;
                ++added;
            }
        }
        no_room += unplaced;
        std::printf(
            "make_dictionary: %s: %ld lines, %ld entries, %ld candidates taken, %ld found no room",
            argv[a], counts.lines, counts.entries, added, unplaced);
        std::printf(" (dropped for Shift-JIS or form: %ld readings, %ld candidates)\n",
                    counts.dropped_readings, counts.dropped_candidates);
    }
    iconv_close(conv.cd);

    // Lay out the text and the index.
    std::string dic, idx;
    long entries = 0;
    std::vector<std::pair<std::size_t, std::uint16_t>> fullness;
    for (auto& [key, group] : groups) {
        if (group.lines.empty()) continue;
        put_le(idx, key, 2);
        put_le(idx, static_cast<std::uint32_t>(dic.size()), 4);
        std::vector<std::string> lines;
        for (auto& [reading, line] : group.lines) {
            std::string text = reading + " /";
            for (const auto& c : line.candidates) text += c + "/";
            text += '\n';
            lines.push_back(std::move(text));
        }
        std::sort(lines.begin(), lines.end(), bytes_less);
        std::size_t start = dic.size();
        for (const auto& l : lines) dic += l;
        if (dic.size() - start != group.bytes) {
            std::fprintf(stderr, "make_dictionary: group %04X is %zu bytes, counted %zu\n", key,
                         dic.size() - start, group.bytes);
            return 1;
        }
        entries += static_cast<long>(lines.size());
        fullness.emplace_back(group.bytes, key);
    }
    put_le(idx, closing_key, 2);
    put_le(idx, static_cast<std::uint32_t>(dic.size()), 4);

    if (!write_file(argv[2], dic) || !write_file(argv[1], idx)) {
        std::perror("make_dictionary: writing the dictionary");
        return 1;
    }
    std::sort(fullness.rbegin(), fullness.rend());
    std::printf(
        "make_dictionary: kept %ld entries, %ld candidates, %zu bytes in %zu groups; %ld "
        "candidates found no room",
        entries, kept_candidates, dic.size(), fullness.size(), no_room);
    if (groups_refused) std::printf(", %ld entries beyond %zu groups", groups_refused, max_groups);
    std::printf("\nmake_dictionary: fullest groups:");
    for (std::size_t i = 0; i < fullness.size() && i < 6; ++i)
        std::printf(" %02X%02X %zu", fullness[i].second >> 8, fullness[i].second & 0xFF,
                    fullness[i].first);
    std::printf(" (of %zu bytes)\n", group_limit);
    return 0;
}
