// Parsing key scripts: quoted text typed key by key on a US keyboard, named
// keys, Ctrl+letter, raw codes and groups, with # comments. The scan codes
// are those of the PC keyboard's set 1.
#include "hosts/key_script.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace hosts {

namespace {

// ---- US keyboard ------------------------------------------------------------------

// Set-1 scan code of the key that types each printable ASCII character,
// 0 for the others. Shifted characters share their key's code.
constexpr std::array<std::uint8_t, 128> make_scan_codes() {
    std::array<std::uint8_t, 128> scan{};
    // Keys side by side have consecutive codes, so a row needs just its first code: 'e' stands at
    // index 2 of the row from 0x10, and both 'e' and 'E' get 0x12. The loop runs to the end of the
    // unshifted string, so the shifted one must be as long, with each character in the place of
    // its key.
    auto row = [&scan](const char* unshifted, const char* shifted, std::uint8_t first) {
        for (int i = 0; unshifted[i]; ++i) {
            scan[static_cast<unsigned char>(unshifted[i])] = static_cast<std::uint8_t>(first + i);
            scan[static_cast<unsigned char>(shifted[i])] = static_cast<std::uint8_t>(first + i);
        }
    };
    row("1234567890-=", "!@#$%^&*()_+", 0x02);
    row("qwertyuiop[]", "QWERTYUIOP{}", 0x10);
    // The backquote comes last because its code, 0x29, follows that of the apostrophe, 0x28,
    // though the key sits elsewhere on the keyboard.
    row("asdfghjkl;'`", "ASDFGHJKL:\"~", 0x1E);
    row("\\zxcvbnm,./", "|ZXCVBNM<>?", 0x2B);
    scan[' '] = 0x39;
    return scan;
}
constexpr std::array<std::uint8_t, 128> scan_codes = make_scan_codes();
// Checked while compiling: a character dropped from a row string would shift the codes after it
// and stop the build here.
static_assert(scan_codes['a'] == 0x1E && scan_codes['s'] == 0x1F && scan_codes['t'] == 0x14 &&
                  scan_codes['i'] == 0x17 && scan_codes['`'] == 0x29 && scan_codes['\\'] == 0x2B &&
                  scan_codes['/'] == 0x35 && scan_codes['m'] == 0x32,
              "set-1 scan codes of the US layout");

// ---- named keys --------------------------------------------------------------------

struct NamedKey {
    const char* name;
    pc::Key key;
};
// Each key is its character code, then its scan code. Keys that type no character have 0 first;
// S-Tab shares scan code 0x0F with Tab and differs from it by that 0 alone.
constexpr NamedKey named_keys[] = {
    {"F1", {0, 0x3B}},   {"F2", {0, 0x3C}},   {"F3", {0, 0x3D}},     {"F4", {0, 0x3E}},
    {"F5", {0, 0x3F}},   {"F6", {0, 0x40}},   {"F7", {0, 0x41}},     {"F8", {0, 0x42}},
    {"F9", {0, 0x43}},   {"F10", {0, 0x44}},  {"Enter", {13, 0x1C}}, {"Esc", {27, 0x01}},
    {"Tab", {9, 0x0F}},  {"BS", {8, 0x0E}},   {"Space", {32, 0x39}}, {"S-Tab", {0, 0x0F}},
    {"Up", {0, 0x48}},   {"Down", {0, 0x50}}, {"Left", {0, 0x4B}},   {"Right", {0, 0x4D}},
    {"Home", {0, 0x47}}, {"End", {0, 0x4F}},  {"PgUp", {0, 0x49}},   {"PgDn", {0, 0x51}},
    {"Ins", {0, 0x52}},  {"Del", {0, 0x53}},
};

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The key a bare word names: a named key, C-a to C-z, or CC:SS.
bool key_for_word(const char* word, std::size_t length, pc::Key& key) {
    for (const NamedKey& named : named_keys) {
        // The word is a slice of the script with no terminator, so the lengths are compared first;
        // that also keeps F1 from matching the start of F10. Case matters.
        if (std::strlen(named.name) == length && std::memcmp(named.name, word, length) == 0) {
            key = named.key;
            return true;
        }
    }
    // The control character is the letter's place in the alphabet: C-c gives character 3 with the
    // scan code of the c key, 0x2E. A capital, as in C-A, is not accepted.
    if (length == 3 && word[0] == 'C' && word[1] == '-' && word[2] >= 'a' && word[2] <= 'z') {
        key = {static_cast<std::uint8_t>(word[2] - 'a' + 1),
               scan_codes[static_cast<unsigned char>(word[2])]};
        return true;
    }
    // Two hex digits of character code, then two of scan code: 00:3B is the same key as F1.
    if (length == 5 && word[2] == ':') {
        int c1 = hex_digit(word[0]), c2 = hex_digit(word[1]);
        int s1 = hex_digit(word[3]), s2 = hex_digit(word[4]);
        if (c1 >= 0 && c2 >= 0 && s1 >= 0 && s2 >= 0) {
            key = {static_cast<std::uint8_t>(c1 * 16 + c2),
                   static_cast<std::uint8_t>(s1 * 16 + s2)};
            return true;
        }
    }
    return false;
}

// ---- the parser ----------------------------------------------------------------------

struct Parser {
    const char* text;
    std::size_t length;
    std::size_t at;  // offset of the next byte
    int line;        // 1-based line of `at`
    KeyScript& script;
    ScriptError& error;
    bool in_group;              // between { and }
    int group_line;             // line of the open {
    // An index into script.keys, meaningful while in_group is true.
    std::uint32_t group_first;  // first key of the open group
};

// Fills in the error and returns false, so that a caller can report and leave in one statement.
// The line is passed in because an unclosed string or group is reported where it began. A long
// token is cut to leave room for the terminator.
bool fail(Parser& p, int line, const char* token, std::size_t token_length, const char* what) {
    p.error.line = line;
    std::size_t n =
        token_length < sizeof p.error.token - 1 ? token_length : sizeof p.error.token - 1;
    std::memcpy(p.error.token, token, n);
    p.error.token[n] = '\0';
    p.error.what = what;
    return false;
}

void add_key(Parser& p, pc::Key key) {
    p.script.keys.push_back(key);
    // Outside a group each key is a step of its own; inside one, the closing brace adds a single
    // step for them all. So "ab" {Up Down} gives four keys and the steps {0, 1}, {1, 1} and {2,
    // 2}.
    if (!p.in_group)
        p.script.steps.push_back({static_cast<std::uint32_t>(p.script.keys.size() - 1), 1});
}

bool ends_word(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v' || c == '#' ||
           c == '"' || c == '{' || c == '}';
}

// A quoted string from p.at (its opening quote).
bool parse_string(Parser& p) {
    std::size_t start = p.at;
    int line = p.line;
    ++p.at;
    for (;;) {
        if (p.at >= p.length || p.text[p.at] == '\n')
            return fail(p, line, p.text + start, p.at - start, "string without its closing quote");
        char c = p.text[p.at];
        if (c == '"') {
            ++p.at;
            return true;
        }
        if (c == '\\') {
            // A backslash that is the last byte of the text has no next character; the 0 put in
            // its place fails the test below, and the token shown is the backslash alone.
            char next = p.at + 1 < p.length ? p.text[p.at + 1] : '\0';
            if (next != '"' && next != '\\')
                return fail(p, line, p.text + p.at, next ? 2 : 1,
                            "unknown escape (only \\\" and \\\\ are known)");
            c = next;
            // Moves onto the escaped character; the increment at the end of the loop then passes
            // it.
            ++p.at;
        }
        pc::Key key{};
        if (!key_for_character(c, key))
            return fail(p, line, p.text + p.at, 1,
                        "character that is not printable ASCII in a string");
        add_key(p, key);
        ++p.at;
    }
}

}  // namespace

bool key_for_character(char c, pc::Key& key) {
    // Where char is signed, bytes from 0x80 up are negative; the conversion makes them fail the
    // range check, which also keeps the index inside the 128 entries.
    auto code = static_cast<unsigned char>(c);
    if (code < 0x20 || code > 0x7E) return false;
    key = {code, scan_codes[code]};
    return true;
}

bool parse_key_script(const char* text, std::size_t length, KeyScript& script, ScriptError& error) {
    // The caller's script is emptied first and filled as parsing goes, so after a failure it holds
    // the keys read before the error.
    script.keys.clear();
    script.steps.clear();
    error = ScriptError{};
    Parser p{text, length, 0, 1, script, error, false, 0, 0};
    // A byte-order mark at the start of a UTF-8 file is not a token.
    if (length >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0) p.at = 3;
    while (p.at < p.length) {
        char c = text[p.at];
        // Strings, comments and words stop before a newline, so this is the one place where the
        // line count moves.
        if (c == '\n') {
            ++p.line;
            ++p.at;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
            ++p.at;
        } else if (c == '#') {
            while (p.at < p.length && text[p.at] != '\n') ++p.at;
        } else if (c == '"') {
            if (!parse_string(p)) return false;
        } else if (c == '{') {
            if (p.in_group) return fail(p, p.line, "{", 1, "group inside a group");
            p.in_group = true;
            p.group_line = p.line;
            p.group_first = static_cast<std::uint32_t>(script.keys.size());
            ++p.at;
        } else if (c == '}') {
            if (!p.in_group) return fail(p, p.line, "}", 1, "} without its {");
            p.in_group = false;
            auto count = static_cast<std::uint32_t>(script.keys.size()) - p.group_first;
            // The whole group must fit the type-ahead buffer, or keys would
            // be lost without a word.
            if (count > static_cast<std::uint32_t>(pc::type_ahead_size))
                return fail(p, p.group_line, "{", 1,
                            "group of more keys than the type-ahead buffer holds");
            // An empty group is accepted and adds no step.
            if (count > 0) script.steps.push_back({p.group_first, count});
            ++p.at;
        } else {
            // The branches above take each character that ends a word, so the word here has at
            // least one byte and the loop moves on.
            std::size_t start = p.at;
            while (p.at < p.length && !ends_word(text[p.at])) ++p.at;
            pc::Key key{};
            if (!key_for_word(text + start, p.at - start, key))
                return fail(p, p.line, text + start, p.at - start, "unknown key");
            add_key(p, key);
        }
    }
    if (p.in_group) return fail(p, p.group_line, "{", 1, "group without its }");
    return true;
}

}  // namespace hosts
