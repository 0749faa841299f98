// The 8 x 8 character set in use: the built-in one (generated at build time)
// or the file TAV_CHARSET names. The glyph shapes themselves come from the
// tools that generate builtin_charset.
#include "platform/charset.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace pc {

namespace {

// The choice of the set, with its start values: reset_charset assigns a
// fresh one.
struct CharsetState {
    Charset loaded_charset{};     // TAV_CHARSET's file, when it was usable
    bool charset_chosen = false;  // the environment has been looked at
    bool charset_loaded = false;  // loaded_charset is the set in use
};
CharsetState charset_state;
constexpr auto& loaded_charset = charset_state.loaded_charset;
constexpr auto& charset_chosen = charset_state.charset_chosen;
constexpr auto& charset_loaded = charset_state.charset_loaded;

}  // namespace

// Reads `path` into loaded_charset; false unless the file holds exactly
// charset_size bytes.
static bool load_charset_file(const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return false;
    std::size_t got = std::fread(loaded_charset.data(), 1, loaded_charset.size(), file);
    bool at_end = got == loaded_charset.size() && std::fgetc(file) == EOF && !std::ferror(file);
    std::fclose(file);
    return at_end;
}

const Charset& active_charset() {
    if (!charset_chosen) {
        charset_chosen = true;
        const char* path = std::getenv("TAV_CHARSET");
        charset_loaded = path && *path && load_charset_file(path);
    }
    return charset_loaded ? loaded_charset : builtin_charset;
}

void character_rows(std::uint8_t code, CharacterRows& rows) {
    const Charset& charset = active_charset();
    std::memcpy(rows.data(), charset.data() + code * rows.size(), rows.size());
}

void reset_charset() {
    charset_state = {};
}

}  // namespace pc
