// Kana-to-kanji conversion of the composed text: the nested key loop that
// offers the dictionary's candidates for the longest reading first, each
// length with its okurigana letter and then plain, and learning, which moves
// the committed candidate to the front of its dictionary line in memory and,
// with `learning` on, in JISYO.DIC. One walk through the readings shows each
// text once: a word that a later line gives again is passed over, so that it
// is chosen, and learnt, on the first line that has it. The search and the storing of the line
// learnt are the dictionary's; the composition state and its display are
// the composition's.
#include "input/kanji_conversion.h"

#include <array>
#include <cstring>

#include "input/composition.h"
#include "input/dictionary.h"
#include "platform/key_codes.h"
#include "platform/keyboard.h"

namespace tav {

namespace {

constexpr std::size_t max_offered = 128;  // shown texts remembered; later ones may come again

// The learning switch and the state of one call of convert_to_kanji, with
// their start values: reset_conversion assigns a fresh ConversionState.
struct ConversionState {
    std::uint16_t learning = 1;       // 1: conversions are written back to JISYO.DIC (F4)
    std::uint16_t reading_units = 0;  // units of kana_text in the reading, 1..unit_count
    std::array<std::uint8_t, 64> lookup_reading{};  // stem, maybe an okurigana letter, zero-ended
    bool with_okurigana = false;                    // the next lookup adds the okurigana letter
    bool restart_lookup = false;                    // the next lookup is a new search
    const std::uint8_t* shown_candidate = nullptr;  // candidate on display, nullptr for the kana
    // The shown text: a candidate (up to a line) followed by the rest of the
    // composition, or kana_text. What a commit inserts.
    std::array<std::uint8_t, line_buffer_size + sizeof(kana_text)> conversion_output{};
    std::array<std::uint8_t, line_buffer_size> learn_buffer{};  // the reordered part of a line
    // What this walk through the readings has shown, as hashes of the shown
    // texts, so that a word found again on a later line (打合せ from the
    // whole reading's line and from its okuri-ari line) is passed over.
    std::array<std::uint64_t, max_offered> offered{};
    std::uint16_t offered_count = 0;
};
ConversionState conversion_state;
constexpr auto& reading_units = conversion_state.reading_units;
constexpr auto& lookup_reading = conversion_state.lookup_reading;
constexpr auto& with_okurigana = conversion_state.with_okurigana;
constexpr auto& restart_lookup = conversion_state.restart_lookup;
constexpr auto& shown_candidate = conversion_state.shown_candidate;
constexpr auto& conversion_output = conversion_state.conversion_output;
constexpr auto& learn_buffer = conversion_state.learn_buffer;
constexpr auto& offered = conversion_state.offered;
constexpr auto& offered_count = conversion_state.offered_count;

constexpr std::uint8_t key_space = pc::character::space;
constexpr std::uint8_t key_enter = pc::character::enter;
constexpr std::uint8_t scan_up = pc::scan::up;
constexpr std::uint8_t scan_left = pc::scan::left;
constexpr std::uint8_t scan_right = pc::scan::right;
constexpr std::uint8_t slash = 0x2F;
constexpr pc::Key undo_key = pc::keys::ctrl('z');
constexpr pc::Key redo_key = pc::keys::ctrl('y');

std::size_t length_of(const std::uint8_t* s) {
    return std::strlen(reinterpret_cast<const char*>(s));
}

std::size_t stem_length() {
    return unit_start[reading_units];
}

void build_lookup_reading() {
    std::size_t n = stem_length();
    std::memcpy(lookup_reading.data(), kana_text.data(), n);
    if (with_okurigana) {
        std::uint8_t letter = unit_letter[reading_units];
        if (letter >= 'A' && letter <= 'Z') letter = static_cast<std::uint8_t>(letter + 32);
        lookup_reading[n++] = letter;
    }
    lookup_reading[n] = 0;
}

const std::uint8_t* ask_dictionary() {
    build_lookup_reading();
    return next_candidate(lookup_reading.data(), restart_lookup ? CandidateMode::new_search
                                                                : CandidateMode::next_in_entry);
}

// conversion_output := the candidate followed by the rest of the composition.
void put_candidate(const std::uint8_t* c) {
    std::size_t n = length_of(c);
    const std::uint8_t* rest = kana_text.data() + stem_length();
    std::size_t m = length_of(rest);
    std::memcpy(conversion_output.data(), c, n);
    std::memcpy(conversion_output.data() + n, rest, m);
    conversion_output[n + m] = 0;
}

void show_candidate(const std::uint8_t* c) {
    put_candidate(c);
    shown_candidate = c;
    show_composition(conversion_output.data());
}

// FNV-1a of the shown text.
std::uint64_t hash_of_output() {
    std::uint64_t h = 14695981039346656037ull;
    for (const std::uint8_t* p = conversion_output.data(); *p != 0; ++p)
        h = (h ^ *p) * 1099511628211ull;
    return h;
}

// Whether the text in conversion_output was shown before in this walk;
// remembers it when it was not.
bool offered_before() {
    const std::uint64_t h = hash_of_output();
    for (std::size_t i = 0; i < offered_count; ++i)
        if (offered[i] == h) return true;
    if (offered_count < max_offered) offered[offered_count++] = h;
    return false;
}

void forget_offered() {
    offered_count = 0;
}

// Lookups until a candidate not shown before in this walk is shown or, after
// the last one, the kana.
void offer_next() {
    for (;;) {
        const std::uint8_t* c = nullptr;
        if (with_okurigana) {
            c = ask_dictionary();
            if (c == nullptr) {
                with_okurigana = false;
                restart_lookup = true;
            }
        }
        if (!with_okurigana) c = ask_dictionary();
        restart_lookup = false;
        if (c != nullptr) {
            put_candidate(c);
            if (offered_before()) continue;  // the next one of the same lookup
            show_candidate(c);
            return;
        }
        restart_lookup = true;
        with_okurigana = true;
        if (reading_units >= 2) {
            --reading_units;
            continue;
        }
        shown_candidate = nullptr;
        reading_units = unit_count;
        forget_offered();
        std::memcpy(conversion_output.data(), kana_text.data(), kana_length + 1u);
        show_composition(kana_text.data());
        return;
    }
}

}  // namespace

std::uint16_t& learning = conversion_state.learning;

std::uint8_t convert_to_kanji() {
    if (unit_count == 0) return 27;  // nothing to convert: as if cancelled
    unit_start[unit_count] = kana_length;
    unit_letter[unit_count] = ' ';
    reading_units = unit_count;
    show_composition(kana_text.data());
    restart_lookup = true;
    with_okurigana = true;
    forget_offered();
    offer_next();
    for (;;) {
        std::uint16_t scan = 0;
        std::uint16_t character = 0;
        read_key(scan, character);
        if ((character == pc::keys::paste.character && scan == pc::keys::paste.scan) ||
            (character == undo_key.character && scan == undo_key.scan) ||
            (character == redo_key.character && scan == redo_key.scan)) {
            // Nothing is pasted into a conversion, nor undone or redone in
            // it, and it goes on.
            continue;
        }
        if (character == key_space) {
            offer_next();
        } else if (character == 0 && scan == scan_up) {
            // Space then starts the current reading's list again.
            restart_lookup = true;
            forget_offered();
            if (shown_candidate != nullptr) {
                const std::uint8_t* c =
                    next_candidate(lookup_reading.data(), CandidateMode::previous_in_entry);
                if (c != nullptr) show_candidate(c);
            } else {
                with_okurigana = true;
            }
        } else if (character == 0 && scan == scan_left) {
            if (reading_units >= 2) {
                --reading_units;
                restart_lookup = true;
                with_okurigana = true;
                forget_offered();
                offer_next();
            }
        } else if (character == 0 && scan == scan_right) {
            if (reading_units < unit_count) {
                ++reading_units;
                restart_lookup = true;
                with_okurigana = true;
                forget_offered();
                offer_next();
            }
        } else if (character > key_space || character == key_enter) {
            commit_composed(conversion_output.data());
            if (shown_candidate != nullptr) learn_candidate(shown_candidate);
            return static_cast<std::uint8_t>(character);
        } else {
            return static_cast<std::uint8_t>(character);
        }
    }
}

void learn_candidate(const std::uint8_t* c) {
    // Only a line held whole, the one read last, is changed; it keeps its
    // length, so the file and its index stay valid.
    if (!entry_line_rewritable()) return;
    std::size_t line_length = length_of(entry_line.data());
    std::size_t n = length_of(c);
    std::int32_t first = -1;  // the line's first "/"
    std::int32_t found = -1;  // the first field equal to c
    for (std::size_t a = 0; a < line_length; ++a) {
        if (entry_line[a] != slash) continue;
        if (first == -1) first = static_cast<std::int32_t>(a);
        if (a + 1 + n < line_length && entry_line[a + 1 + n] == slash &&
            std::memcmp(entry_line.data() + a + 1, c, n) == 0) {
            found = static_cast<std::int32_t>(a + 1);
            break;
        }
    }
    if (found == -1) return;

    // "/f1/.../fk/c/" becomes "/c/f1/.../fk/": c and its "/" first, then the
    // fields that stood before it with their separators.
    std::size_t before = static_cast<std::size_t>(found - first - 1);  // bytes of "f1/.../fk/"
    std::memcpy(learn_buffer.data(), c, n);
    learn_buffer[n] = slash;
    std::memcpy(learn_buffer.data() + n + 1, entry_line.data() + first + 1, before);
    std::memcpy(entry_line.data() + first + 1, learn_buffer.data(), n + 1 + before);

    store_entry_line(learning == 1);
}

void reset_conversion() {
    conversion_state = {};
}

const std::uint8_t* shown_conversion() {
    return conversion_output.data();
}

}  // namespace tav
