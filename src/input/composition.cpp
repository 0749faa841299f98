// Romaji-to-kana composition: the composition state, the search of
// RomajiTable, the status-row display and compose_kana, the nested key loop
// that turns typed romaji into kana until the text is committed through
// insert_text or abandoned. The table's bytes live in romaji_table.cpp; the
// form conversions and the kanji conversion are their own files'.
#include "input/composition.h"

#include <cassert>
#include <cstring>

#include "editing/insert_delete.h"
#include "input/char_forms.h"
#include "input/kanji_conversion.h"
#include "input/text_prompt.h"
#include "platform/key_codes.h"
#include "platform/keyboard.h"
#include "screen/row_drawing.h"
#include "text/geometry.h"
#include "text/text_buffer.h"

namespace tav {

CompositionState composition_state;  // kana_text, the units, the keys (composition.h)

namespace {

constexpr std::size_t composition_limit = 38;  // bytes shown before the next letter starts anew
constexpr std::size_t kana_room = sizeof(kana_text) - 1;         // bytes of text, zero apart
constexpr std::size_t line_room = sizeof(composition_line) - 1;  // bytes of text, zero apart
constexpr std::size_t keys_room = max_entered_keys;              // characters
constexpr std::size_t status_text_room = 77;  // bytes of text on the status row before the mark
constexpr std::size_t max_search_key = 3;     // letters of the longest table key

constexpr std::uint8_t key_tab = pc::character::tab;
constexpr std::uint8_t key_backspace = pc::character::backspace;
constexpr std::uint8_t key_enter = pc::character::enter;
constexpr std::uint8_t key_escape = pc::character::escape;
constexpr std::uint8_t key_space = pc::character::space;
constexpr std::uint8_t scan_shift_tab = pc::keys::shift_tab.scan;
constexpr std::uint8_t scan_f7 = pc::scan::f7;
constexpr std::uint8_t scan_f8 = pc::scan::f8;
constexpr std::uint8_t scan_f9 = pc::scan::f9;

constexpr const char* letter_set = "ABCDEFGHIJKLMNOPQRSTVWXYZ";  // no U
constexpr const char* starter_set = "0123456789*+/-`\\,.[{";

constexpr std::uint8_t hatsuon[] = {0x82, 0xF1, 0};  // ん
constexpr std::uint8_t sokuon[] = {0x82, 0xC1, 0};   // っ
constexpr std::uint8_t input_mark[] = {0x81, 0x51};  // ＿

// The capital of an ASCII letter, any other byte as it is: the table's
// keys are capitals, however the letters are typed.
std::uint8_t ascii_upper(std::uint8_t c) {
    return (c >= 'a' && c <= 'z') ? static_cast<std::uint8_t>(c - 'a' + 'A') : c;
}

std::size_t length_of(const std::uint8_t* s) {
    return std::strlen(reinterpret_cast<const char*>(s));
}

bool in_set(const char* set, std::uint8_t c) {
    return c != 0 && std::strchr(set, static_cast<char>(c)) != nullptr;
}

// Appends character c to a key record, unless it is full (the 38-byte limit
// keeps a composition within the record's room, so this never refuses).
void append_key(std::array<std::uint8_t, max_entered_keys + 1>& keys, std::uint8_t c) {
    std::size_t n = length_of(keys.data());
    assert(n < keys_room);
    if (n >= keys_room) return;
    keys[n] = c;
    keys[n + 1] = 0;
}

void remove_first(std::array<std::uint8_t, max_entered_keys + 1>& keys) {
    std::size_t n = length_of(keys.data());
    if (n == 0) return;
    std::memmove(keys.data(), keys.data() + 1, n);  // the zero moves along
}

void remove_last(std::array<std::uint8_t, max_entered_keys + 1>& keys) {
    std::size_t n = length_of(keys.data());
    if (n > 0) keys[n - 1] = 0;
}

void empty_composition() {
    kana_text[0] = 0;
    pending_romaji[0] = 0;
    entered_keys[0] = 0;
    composition_line[0] = 0;
    kana_length = 0;
    unit_count = 0;
    commit_before_letter = false;
}

// composition_line := kana_text + pending_romaji. The line's room holds the
// longest text the limit lets through; the cut is a guard only.
void rebuild_composition_line() {
    std::size_t kana = whole_characters(kana_text.data(), kana_length, line_room);
    std::memcpy(composition_line.data(), kana_text.data(), kana);
    std::size_t pending = length_of(pending_romaji.data());
    if (pending > line_room - kana) pending = line_room - kana;
    std::memcpy(composition_line.data() + kana, pending_romaji.data(), pending);
    composition_line[kana + pending] = 0;
}

void show_composition_line() {
    rebuild_composition_line();
    show_composition(composition_line.data());
}

void blank_status_row() {
    show_composition(reinterpret_cast<const std::uint8_t*>(""));
}

bool is_consonant(std::uint8_t c) {
    std::uint8_t u = ascii_upper(c);
    if (u < 'A' || u > 'Z') return false;
    return u != 'A' && u != 'E' && u != 'I' && u != 'O' && u != 'U';
}

// A lone lower-case n still pending is ん, as the next key would have made
// it (n before anything but a vowel, y or n): the kana is committed,
// converted or turned into katakana with it. Any other pending romaji wait
// for their vowel and are dropped or shown as they are.
void finish_final_n() {
    if (pending_romaji[0] == 'n' && pending_romaji[1] == 0) {
        pending_romaji[0] = 0;
        append_unit(hatsuon, 'n');
    }
}

// The composition line has reached its limit and another character comes:
// the kana so far go into the text as they stand, and the pending romaji,
// with the keys typed for them, begin the next composition, in which the
// character is then taken as usual. What is shown is never thrown away.
void commit_kana_and_go_on() {
    commit_composed(kana_text.data());
    std::array<std::uint8_t, max_search_key + 1> pending{};
    std::size_t n = length_of(pending_romaji.data());
    if (n > max_search_key) n = max_search_key;
    std::memcpy(pending.data(), pending_romaji.data(), n);
    // After F7 a letter still commits the pending romaji as they are shown.
    const bool commit_next = commit_before_letter && n > 0;
    empty_composition();
    std::memcpy(pending_romaji.data(), pending.data(), n + 1);
    std::memcpy(entered_keys.data(), pending.data(), n + 1);
    commit_before_letter = commit_next;
}

// Handles a match or a prefix of pending_romaji; false for no match.
bool convert_pending() {
    std::array<std::uint8_t, 5> kana{};
    switch (lookup_romaji(pending_romaji.data(), kana)) {
        case RomajiAnswer::match:
            append_unit(kana.data(), pending_romaji[0]);
            pending_romaji[0] = 0;
            return true;
        case RomajiAnswer::prefix:
            return true;
        case RomajiAnswer::no_match:
            break;
    }
    return false;
}

void typed_character_step(std::uint8_t c) {
    std::uint8_t u = ascii_upper(c);
    if (!in_set(letter_set, u)) commit_before_letter = false;
    if (commit_before_letter) {
        finish_final_n();
        rebuild_composition_line();
        commit_composed(composition_line.data());
        blank_status_row();
        empty_composition();
    }
    append_key(pending_romaji, c);
    append_key(entered_keys, c);
    if (length_of(entered_keys.data()) == 1 && in_set(starter_set, c)) commit_before_letter = true;

    if (!convert_pending()) {
        if (pending_romaji[0] == 'n') {
            remove_first(pending_romaji);
            append_unit(hatsuon, 'n');
        } else if (pending_romaji[0] != 0 && pending_romaji[1] == pending_romaji[0]) {
            remove_first(pending_romaji);
            append_unit(sokuon, 't');
        }
        if (!convert_pending()) {
            // Romaji without an entry are taken literally as one unit.
            append_unit(pending_romaji.data(), pending_romaji[0]);
            pending_romaji[0] = 0;
        }
    }
    show_composition_line();
}

// Gives true when the composition has ended (nothing left to show).
bool backspace_step() {
    std::size_t pending = length_of(pending_romaji.data());
    if (pending > 0) {
        pending_romaji[pending - 1] = 0;
    } else if (unit_count > 0) {
        --unit_count;
        kana_length = unit_start[unit_count];
        kana_text[kana_length] = 0;
    }
    // Take back the romaji of one kana: the last key, then the consonants
    // typed before it.
    remove_last(entered_keys);
    for (std::size_t n = length_of(entered_keys.data()); n > 0 && is_consonant(entered_keys[n - 1]);
         --n) {
        entered_keys[n - 1] = 0;
    }
    show_composition_line();
    return composition_line[0] == 0;
}

}  // namespace

std::size_t whole_characters(const std::uint8_t* s, std::size_t length, std::size_t room) {
    std::size_t n = 0;
    while (n < length) {
        std::size_t step = (is_lead_byte(s[n]) && n + 1 < length) ? 2 : 1;
        if (n + step > room) break;
        n += step;
    }
    return n;
}

void commit_composed(const std::uint8_t* s) {
    if (active_prompt != nullptr) {
        prompt_append(*active_prompt, s);
    } else {
        insert_text(s);
    }
}

RomajiAnswer lookup_romaji(const std::uint8_t* pending, std::array<std::uint8_t, 5>& kana) {
    kana[0] = 0;
    std::size_t n = length_of(pending);
    // No key is longer than three letters, nor empty.
    if (n == 0 || n > max_search_key) return RomajiAnswer::no_match;
    std::array<std::uint8_t, max_search_key + 1> search{};
    search[0] = ' ';
    for (std::size_t i = 0; i < n; ++i) {
        std::uint8_t c = pending[i];
        search[i + 1] = ascii_upper(c);
    }
    std::size_t key_length = n + 1;
    for (std::size_t at = 0; at + key_length <= romaji_table_size; ++at) {
        if (std::memcmp(RomajiTable.data() + at, search.data(), key_length) != 0) continue;
        std::size_t next = at + key_length;
        if (!is_lead_byte(RomajiTable[next])) return RomajiAnswer::prefix;
        std::size_t out = 0;
        while (out + 2 < kana.size() && is_lead_byte(RomajiTable[next])) {
            kana[out++] = RomajiTable[next++];
            kana[out++] = RomajiTable[next++];
        }
        kana[out] = 0;
        return RomajiAnswer::match;
    }
    return RomajiAnswer::no_match;
}

void append_unit(const std::uint8_t* text, std::uint8_t letter) {
    if (unit_count + 1u < max_units) {  // the last entry is kept for the end entry
        unit_letter[unit_count] = letter;
        unit_start[unit_count] = kana_length;
        ++unit_count;
    }
    // Only whole characters that fit are kept: a guard, as the text's room
    // holds the most the key that reaches the 38-byte limit can bring.
    std::size_t n = whole_characters(text, length_of(text), kana_room - kana_length);
    std::memcpy(kana_text.data() + kana_length, text, n);
    kana_length = static_cast<std::uint16_t>(kana_length + n);
    kana_text[kana_length] = 0;
    show_composition(kana_text.data());
}

void show_composition(const std::uint8_t* text) {
    const TextPrompt* prompt = active_prompt;
    if (text[0] == 0 && prompt == nullptr) {
        clear_row(status_row);
        return;
    }
    // A conversion's candidate can be longer than the row: as many whole
    // characters as fit are shown, then the mark. Inside a prompt its label
    // and its text stand before the composition.
    std::array<std::uint8_t, 80> shown{};
    std::size_t n = 0;
    auto add = [&shown, &n](const std::uint8_t* part) {
        std::size_t m = whole_characters(part, length_of(part), status_text_room - n);
        std::memcpy(shown.data() + n, part, m);
        n += m;
    };
    if (prompt != nullptr) {
        add(reinterpret_cast<const std::uint8_t*>(prompt->label));
        add(prompt->text.data());
    }
    add(text);
    shown[n] = input_mark[0];
    shown[n + 1] = input_mark[1];
    shown[n + 2] = 0;
    draw_row_text(shown.data(), static_cast<std::int16_t>(n + 2), status_row, whole_row_mode);
}

void compose_kana(std::uint8_t c) {
    empty_composition();
    std::uint16_t scan = 0;
    std::uint16_t character = c;
    bool dispatch_now = true;  // the current key is in hand
    for (;;) {
        // Only a typed character makes the line longer; every other key
        // acts on the whole composition.
        if (!dispatch_now && character > key_space &&
            length_of(composition_line.data()) >= composition_limit) {
            commit_kana_and_go_on();
        }
        dispatch_now = false;

        if (character == key_tab || (character == 0 && scan == scan_f7)) {
            if (entered_keys[0] != 0) {
                finish_final_n();
                toggle_kana_form(kana_text.data(), kana_length);
                show_composition_line();
                commit_before_letter = true;
            }
        } else if (character == 0 && (scan == scan_shift_tab || scan == scan_f9)) {
            if (entered_keys[0] != 0) {
                to_full_width(entered_keys.data());
                commit_composed(entered_keys.data());
                blank_status_row();
                return;
            }
        } else if (character == 0 && scan == scan_f8) {
            if (entered_keys[0] != 0) {
                commit_composed(entered_keys.data());
                blank_status_row();
                return;
            }
        } else if (character == key_escape) {
            blank_status_row();
            return;
        } else if (character == key_backspace) {
            if (backspace_step()) return;
        } else if (character > key_space) {
            typed_character_step(static_cast<std::uint8_t>(character));
        } else if (character == key_space) {
            finish_final_n();
            if (kana_length > 0) {
                std::uint8_t r = convert_to_kanji();
                if (r >= key_space) {
                    // The conversion has committed its text; its last key
                    // starts a new composition at once.
                    empty_composition();
                    character = r;
                    scan = 0;
                    dispatch_now = true;
                    continue;
                }
                if (r == key_escape) {
                    show_composition(kana_text.data());
                } else if (r == key_backspace) {
                    show_composition(kana_text.data());
                    if (backspace_step()) return;
                } else if (r == key_enter) {
                    blank_status_row();
                    return;
                }
            }
        } else if (character == key_enter) {
            finish_final_n();
            blank_status_row();
            to_full_width(kana_text.data());
            commit_composed(kana_text.data());
            return;
        }
        read_key(scan, character);
    }
}

void reset_composition() {
    composition_state = {};
}

}  // namespace tav
