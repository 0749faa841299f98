// Parsing key scripts: quoted text typed key by key on a US keyboard, named
// keys, Ctrl+letter, raw codes and groups, with # comments. The scan codes
// are those of the PC keyboard's set 1.
#include "hosts/script/key_script.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "hosts/shared/typed_chars.h"

namespace hosts {

namespace {

// ---- named keys --------------------------------------------------------------------

struct NamedKey {
    // One row of the table below; a name matches only as a whole and in the same case, so "enter"
    // is not a key.
    const char* name;
    pc::Key key;
};
constexpr NamedKey named_keys[] = {
    {"F1", pc::keys::f1},           {"F2", pc::keys::f2},        {"F3", pc::keys::f3},
    {"F4", pc::keys::f4},           {"F5", pc::keys::f5},        {"F6", pc::keys::f6},
    {"F7", pc::keys::f7},           {"F8", pc::keys::f8},        {"F9", pc::keys::f9},
    {"F10", pc::keys::f10},         {"Enter", pc::keys::enter},  {"Esc", pc::keys::esc},
    {"Tab", pc::keys::tab},         {"BS", pc::keys::backspace}, {"Space", pc::keys::space},
    {"S-Tab", pc::keys::shift_tab}, {"Up", pc::keys::up},        {"Down", pc::keys::down},
    {"Left", pc::keys::left},       {"Right", pc::keys::right},  {"Home", pc::keys::home},
    {"End", pc::keys::end},         {"PgUp", pc::keys::page_up}, {"PgDn", pc::keys::page_down},
    {"Ins", pc::keys::insert},      {"Del", pc::keys::del},      {"Paste", pc::keys::paste},
};

// Gives 0 to 15 for a digit in either case; -1 lets the caller test several digits together before
// using any.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The key a bare word names: a named key, C-a to C-z, or CC:SS.
bool key_for_word(const char* word, std::size_t length, pc::Key& key) {
    for (const NamedKey& named : named_keys) {
        // The word is a slice of the script with no terminating zero, so the lengths are compared
        // first and memcmp stays inside both texts.
        if (std::strlen(named.name) == length && std::memcmp(named.name, word, length) == 0) {
            key = named.key;
            return true;
        }
    }
    // Only a lower-case letter counts: "C-A" matches nothing here and ends as an unknown key.
    if (length == 3 && word[0] == 'C' && word[1] == '-' && word[2] >= 'a' && word[2] <= 'z') {
        key = pc::keys::ctrl(word[2]);
        return true;
    }
    // Two hex digits of character code, then two of scan code: "0D:1C" gives code 13 and scan code
    // 28. Exactly five characters are needed, so "D:1C" is refused.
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
    // The caller's own objects, filled as parsing goes; after a failure `script` still holds the
    // keys read before the fault.
    KeyScript& script;
    ScriptError& error;
    bool in_group;              // between { and }
    // Kept because `line` has moved on by the time an oversized or unclosed group is noticed.
    int group_line;             // line of the open {
    std::uint32_t group_first;  // first key of the open group
};

// Always returns false, so a caller can record the error and leave in one statement. The token is
// cut to 63 bytes to keep room for the terminating zero.
bool fail(Parser& p, int line, const char* token, std::size_t token_length, const char* what) {
    p.error.line = line;
    std::size_t n =
        token_length < sizeof p.error.token - 1 ? token_length : sizeof p.error.token - 1;
    std::memcpy(p.error.token, token, n);
    p.error.token[n] = '\0';
    p.error.what = what;
    return false;
}

// Outside a group the key becomes its own step at once: the fifth key gives step {4, 1}. Inside
// one only the key is stored, and the closing brace makes the step.
void add_key(Parser& p, pc::Key key) {
    p.script.keys.push_back(key);
    if (!p.in_group)
        p.script.steps.push_back({static_cast<std::uint32_t>(p.script.keys.size() - 1), 1});
}

// Quotes, braces and # end a word without a space, so "Up{Down}" reads as a key and a group.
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
        // A string may not cross a line end, so this function never has to count lines.
        if (p.at >= p.length || p.text[p.at] == '\n')
            return fail(p, line, p.text + start, p.at - start, "string without its closing quote");
        char c = p.text[p.at];
        if (c == '"') {
            ++p.at;
            return true;
        }
        if (c == '\\') {
            // A backslash as the last byte has no successor to read; the zero put in its place
            // fails the test below and shortens the reported token to one byte.
            char next = p.at + 1 < p.length ? p.text[p.at + 1] : '\0';
            if (next != '"' && next != '\\')
                return fail(p, line, p.text + p.at, next ? 2 : 1,
                            "unknown escape (only \\\" and \\\\ are known)");
            // The escaped character replaces the backslash and goes through the common path: a\"b
            // in a string types three keys.
            c = next;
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
    // Unsigned, so that bytes from 0x80 up compare above 0x7E whether or not char is signed.
    auto code = static_cast<unsigned char>(c);
    if (code < 0x20 || code > 0x7E) return false;
    key = {code, pc::us_scan_of(c)};
    return true;
}

bool parse_key_script(const char* text, std::size_t length, KeyScript& script, ScriptError& error) {
    script.keys.clear();
    script.steps.clear();
    error = ScriptError{};
    Parser p{text, length, 0, 1, script, error, false, 0, 0};
    // A byte-order mark at the start of a UTF-8 file is not a token.
    if (std::string_view(text, length).starts_with(utf8_byte_order_mark))
        p.at = utf8_byte_order_mark.size();
    // Each pass handles one token or blank by its first byte and moves `at` forward, and the first
    // fault ends the parse.
    while (p.at < p.length) {
        char c = text[p.at];
        // Comments and strings stop before the line feed, so every line is counted here.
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
            // The index the next key will get, hence the group's first.
            p.group_first = static_cast<std::uint32_t>(script.keys.size());
            ++p.at;
        } else if (c == '}') {
            if (!p.in_group) return fail(p, p.line, "}", 1, "} without its {");
            p.in_group = false;
            // With 5 keys stored at the opening brace and 8 now, the step is {5, 3}.
            auto count = static_cast<std::uint32_t>(script.keys.size()) - p.group_first;
            // The whole group must fit the type-ahead buffer, or keys would
            // be lost without a word.
            if (count > static_cast<std::uint32_t>(pc::type_ahead_size))
                return fail(p, p.group_line, "{", 1,
                            "group of more keys than the type-ahead buffer holds");
            // An empty group adds no step, which keeps every step at one key or more.
            if (count > 0) script.steps.push_back({p.group_first, count});
            ++p.at;
        } else {
            // The branches above took every byte that ends a word, so the word has at least one
            // byte and the loop advances.
            std::size_t start = p.at;
            while (p.at < p.length && !ends_word(text[p.at])) ++p.at;
            pc::Key key{};
            if (!key_for_word(text + start, p.at - start, key))
                return fail(p, p.line, text + start, p.at - start, "unknown key");
            add_key(p, key);
        }
    }
    // The text ran out inside a group, whose keys have no step yet; the error names the line of
    // the opening brace.
    if (p.in_group) return fail(p, p.group_line, "{", 1, "group without its }");
    return true;
}

}  // namespace hosts
