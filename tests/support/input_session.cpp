/*
 * Runs one kana composition on a prepared list of keys and tells whether it ended or still wanted
 * a key. SetUp makes out_of_keys the emulated host's wait for a key, so running dry becomes an
 * exception that compose catches. The editor state is global: SetUp resets it and installs an
 * empty document, and document reads the text back.
 */
#include "support/input_session.h"

#include <cstdio>
#include <cstdlib>

#include "control/reset.h"
#include "control/startup.h"
#include "input/composition.h"
#include "platform/host_link.h"
#include "screen/font_store.h"
#include "support/fixtures.h"
#include "text/text_buffer.h"

namespace test {

std::string text_of(const std::uint8_t* s) {
    return reinterpret_cast<const char*>(s);
}

Keys operator+(Keys a, const Keys& b) {
    a.keys.insert(a.keys.end(), b.keys.begin(), b.keys.end());
    return a;
}

Keys typed(const std::string& text) {
    Keys k;
    for (unsigned char c : test::bytes_of(text)) k.keys.push_back({c, 0});
    return k;
}

Keys repeat(const Keys& k, int n) {
    Keys r;
    for (int i = 0; i < n; ++i) r = r + k;
    return r;
}

void out_of_keys() {
    throw OutOfKeys{};
}

void Composition::SetUp() {
    tav::reset_all();
    write_file(drive.file("FONT.14"), font());
    // The font path set below is on D:, so the file and this variable must be in place before
    // load_font.
    setenv("TAV_DRIVE_D", drive.path().c_str(), 1);
    std::snprintf(tav::font_path.data(), tav::font_path.size(), "D:\\FONT.14");
    tav::load_font();
    pc::HostLink link;
    link.wait_for_key = out_of_keys;
    pc::attach_host(link);
    pc::set_exit_handler(throw_process_ended);
    tav::allocate_text_buffer();
    tav::install_document(tav::TextBuffer, 0, false);
}

void Composition::TearDown() {
    pc::attach_host(pc::HostLink{});
    pc::set_exit_handler(nullptr);
    pc::reset_keyboard();
    unsetenv("TAV_DRIVE_D");
}

const std::string& Composition::font() {
    static const std::string bytes = fixture_font(tav::resident_glyph_count);
    return bytes;
}

bool Composition::compose(const Keys& k) {
    EXPECT_FALSE(k.keys.empty());
    // The first key is passed to compose_kana directly; only the rest are queued.
    for (std::size_t i = 1; i < k.keys.size(); ++i) pc::push_key(k.keys[i]);
    try {
        tav::compose_kana(k.keys[0].character);
    } catch (const OutOfKeys&) {
        return true;
    }
    EXPECT_TRUE(pc::type_ahead_empty()) << "keys left after the composition ended";
    return false;
}

std::string Composition::document() {
    // The last two bytes counted in text_length are left out.
    return std::string(reinterpret_cast<const char*>(tav::TextBuffer), tav::text_length - 2);
}

}  // namespace test
