// Key scripts and the script host: every kind of token as the keys it
// types, groups, comments, escapes and errors with their lines; delivery of
// one step per wait, the end of the script, and choosing the host.
#include "hosts/script/key_script.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "hosts/host_choice.h"
#include "hosts/script/script_host.h"
#include "platform/host_link.h"
#include "platform/keyboard.h"
#include "platform/video_memory.h"
#include "support/fixtures.h"
#include "support/process_end.h"
#include "support/temp_dir.h"

namespace {

using Keys = std::vector<std::pair<int, int>>;  // (character, scan)

// Flattens the script to one list of pairs, so the step boundaries are lost; tests that care about
// them look at script.steps as well.
Keys keys_of(const hosts::KeyScript& script) {
    Keys keys;
    for (const pc::Key& k : script.keys) keys.push_back({k.character, k.scan});
    return keys;
}

// Each row gives a script and the keys it must type. A shifted character keeps the scan code of
// its key, so '1' and '!' are both 0x02, and a key that types no character has character 0, as F1
// is {0, 0x3B}. Control letters carry their place in the alphabet: C-c is 3.
TEST(KeyScript, TokensTypeTheirKeys) {
    const struct {
        const char* text;
        Keys keys;
    } cases[] = {
        {"\"a\"", {{'a', 0x1E}}},
        {"\"As\"", {{'A', 0x1E}, {'s', 0x1F}}},
        {"\"z m\"", {{'z', 0x2C}, {' ', 0x39}, {'m', 0x32}}},
        {"\"1!0)\"", {{'1', 0x02}, {'!', 0x02}, {'0', 0x0B}, {')', 0x0B}}},
        {"\"-_=+\"", {{'-', 0x0C}, {'_', 0x0C}, {'=', 0x0D}, {'+', 0x0D}}},
        {"\"[{]}\"", {{'[', 0x1A}, {'{', 0x1A}, {']', 0x1B}, {'}', 0x1B}}},
        {"\";:'`~\"", {{';', 0x27}, {':', 0x27}, {'\'', 0x28}, {'`', 0x29}, {'~', 0x29}}},
        {"\",<.>/?|\"",
         {{',', 0x33},
          {'<', 0x33},
          {'.', 0x34},
          {'>', 0x34},
          {'/', 0x35},
          {'?', 0x35},
          {'|', 0x2B}}},
        {"\"\\\"\\\\\"", {{'"', 0x28}, {'\\', 0x2B}}},
        {"\"#not a comment\"",
         {{'#', 0x04},
          {'n', 0x31},
          {'o', 0x18},
          {'t', 0x14},
          {' ', 0x39},
          {'a', 0x1E},
          {' ', 0x39},
          {'c', 0x2E},
          {'o', 0x18},
          {'m', 0x32},
          {'m', 0x32},
          {'e', 0x12},
          {'n', 0x31},
          {'t', 0x14}}},
        {"\"\"", {}},
        {"F1 F2 F9 F10", {{0, 0x3B}, {0, 0x3C}, {0, 0x43}, {0, 0x44}}},
        {"Enter Esc Tab BS Space", {{13, 0x1C}, {27, 0x01}, {9, 0x0F}, {8, 0x0E}, {32, 0x39}}},
        {"S-Tab", {{0, 0x0F}}},
        {"Up Down Left Right", {{0, 0x48}, {0, 0x50}, {0, 0x4B}, {0, 0x4D}}},
        {"Home End PgUp PgDn Ins Del",
         {{0, 0x47}, {0, 0x4F}, {0, 0x49}, {0, 0x51}, {0, 0x52}, {0, 0x53}}},
        {"Paste", {{0, 0xFF}}},
        {"C-a C-c C-i C-t C-z C-y C-f",
         {{1, 0x1E}, {3, 0x2E}, {9, 0x17}, {0x14, 0x14}, {26, 0x2C}, {25, 0x15}, {6, 0x21}}},
        {"F5", {{0, 0x3F}}},
        {"00:3B 0d:1c FF:00", {{0, 0x3B}, {13, 0x1C}, {0xFF, 0}}},
        {"Enter # F1 is in a comment\n\tEsc", {{13, 0x1C}, {27, 0x01}}},
        {"\xEF\xBB\xBF"
         "Enter",
         {{13, 0x1C}}},
        {"# only a comment", {}},
        {"# caf\xC3\xA9 in a comment\r\nEnter\r\n", {{13, 0x1C}}},
    };
    // The script and the error are new for each row, so nothing left by one parse can make the
    // next row pass.
    for (const auto& c : cases) {
        hosts::KeyScript script;
        hosts::ScriptError error;
        // The message is built only when the parse fails, after the call has filled in `error`.
        ASSERT_TRUE(hosts::parse_key_script(c.text, std::strlen(c.text), script, error))
            << c.text << ": line " << error.line << " " << error.what << " " << error.token;
        EXPECT_EQ(keys_of(script), c.keys) << c.text;
        // No row has a group, so steps and keys must match in number; rows that type nothing, such
        // as an empty string or a lone comment, must give no step at all.
        EXPECT_EQ(script.steps.size(), c.keys.size()) << c.text << ": one step per key";
    }
}

// Keys inside braces share one step, and those outside get one each, even when they come from the
// same quoted string.
TEST(KeyScript, GroupIsOneStep) {
    const char* text = "\"ab\" { \"cd\" F1 Enter } Esc {} {Up}";
    hosts::KeyScript script;
    hosts::ScriptError error;
    ASSERT_TRUE(hosts::parse_key_script(text, std::strlen(text), script, error));
    EXPECT_EQ(keys_of(script), (Keys{{'a', 0x1E},
                                     {'b', 0x30},
                                     {'c', 0x2E},
                                     {'d', 0x20},
                                     {0, 0x3B},
                                     {13, 0x1C},
                                     {27, 0x01},
                                     {0, 0x48}}));
    std::vector<std::pair<std::uint32_t, std::uint32_t>> steps;
    for (const auto& s : script.steps) steps.push_back({s.first, s.count});
    // Pairs of first key and count. The a and b are keys 0 and 1; the group holds c, d, F1 and
    // Enter, keys 2 to 5, hence {2, 4}; Esc is key 6. The empty group adds no step, so Up follows
    // directly as {7, 1}.
    EXPECT_EQ(steps, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{
                         {0, 1}, {1, 1}, {2, 4}, {6, 1}, {7, 1}}));
}

TEST(KeyScript, ErrorsNameTheirLineAndToken) {
    // One key more than the type-ahead holds. A group is delivered whole, so one of this size must
    // be refused when parsed.
    std::string big_group = "{ \"" + std::string(pc::type_ahead_size + 1, 'x') + "\" }";
    const struct {
        std::string text;
        int line;
        const char* token;
    } cases[] = {
        {"Enter\n  Foo Esc", 2, "Foo"},
        {"F11", 1, "F11"},
        {"enter", 1, "enter"},
        {"C-1", 1, "C-1"},
        {"0:3B", 1, "0:3B"},
        {"00:3G", 1, "00:3G"},
        {"\n\n\"abc", 3, "\"abc"},
        {"\"ab\ncd\"", 1, "\"ab"},
        {"\"a\\n\"", 1, "\\n"},
        {"\"tab\there\"", 1, "\t"},
        {"\"caf\xC3\xA9\"", 1, "\xC3"},
        {"{ Enter\n{ Esc } }", 2, "{"},
        {"Enter }", 1, "}"},
        {"\n{ Enter\nEsc", 2, "{"},
        {big_group, 1, "{"},
    };
    for (const auto& c : cases) {
        hosts::KeyScript script;
        hosts::ScriptError error;
        EXPECT_FALSE(hosts::parse_key_script(c.text.data(), c.text.size(), script, error))
            << c.text;
        EXPECT_EQ(error.line, c.line) << c.text;
        EXPECT_STREQ(error.token, c.token) << c.text;
        EXPECT_STRNE(error.what, "") << c.text;
    }
}

// ---- the script host -----------------------------------------------------------------

using test::ProcessEnded;

// The keyboard, the attached host, the exit handler and the environment belong to the whole
// process, so they are reset around each test; otherwise a host or a variable from one test would
// act in the next.
class ScriptHost : public ::testing::Test {
  protected:
    test::TempDir dir;
    void SetUp() override {
        pc::reset_keyboard();
        pc::attach_host(pc::HostLink{});
        // Ending the process becomes a ProcessEnded exception, which ending_status catches; the
        // test program itself goes on.
        pc::set_exit_handler(test::throw_process_ended);
        unsetenv("TAV_SCREEN");
    }
    void TearDown() override {
        pc::reset_keyboard();
        pc::attach_host(pc::HostLink{});
        pc::set_exit_handler(nullptr);
        unsetenv("TAV_SCREEN");
        unsetenv("TAV_HOST");
        unsetenv("TAV_KEYS");
    }
    // Callers pass c_str() of the returned temporary, which is valid only until that statement
    // ends.
    std::string script(const std::string& text) {
        std::string path = dir.file("keys.txt");
        test::write_file(path, text);
        return path;
    }
    // Runs `body`, which must end the process; gives its status and what
    // it printed on standard error.
    template <typename Body>
    int ending_status(Body body, std::string& err) {
        ::testing::internal::CaptureStderr();
        // Stays -1 when `body` returns normally, so a body that fails to end the process can't
        // match an expected status.
        int status = -1;
        try {
            body();
        } catch (const ProcessEnded& e) {
            status = e.status;
        }
        err = ::testing::internal::GetCapturedStderr();
        return status;
    }
};

TEST_F(ScriptHost, DeliversOneStepEachTimeTheSystemWaits) {
    hosts::attach_script_host(script("\"a\" { F1 Enter } Esc").c_str());
    EXPECT_TRUE(pc::type_ahead_empty());  // nothing typed before the first wait
    EXPECT_EQ(pc::bios_read_key().character, 'a');
    EXPECT_TRUE(pc::type_ahead_empty());
    // A key without a character takes two DOS reads: first 0, then its scan code, here 0x3B for
    // F1.
    EXPECT_EQ(pc::dos_read_char(), 0);  // the group arrives whole
    EXPECT_FALSE(pc::type_ahead_empty());
    EXPECT_EQ(pc::dos_read_char(), 0x3B);
    pc::dos_flush_keys();  // drops Enter; Esc is still to come
    // With the type-ahead flushed, this read has to wait again, and that wait brings the next
    // step.
    EXPECT_EQ(pc::bios_read_key().scan, 0x01);
}

TEST_F(ScriptHost, UsedUpScriptWritesTheScreenAndEndsWithStatus2) {
    hosts::attach_script_host(script("Enter").c_str());
    std::string screen = dir.file("screen.pbm");
    // Set after the host is attached, so the variable has to be looked up later than that, when
    // the script runs out.
    setenv("TAV_SCREEN", screen.c_str(), 1);
    pc::video_memory.fill(0);
    pc::video_memory[pc::video_offset(8, 5)] = 0xA5;
    // Takes the only step; the next read finds the script used up.
    pc::bios_read_key();
    std::string err;
    EXPECT_EQ(ending_status([] { pc::bios_read_key(); }, err), 2);
    EXPECT_EQ(err, "key script ended\n");
    test::Screen s;
    ASSERT_TRUE(test::screen_from_pbm(screen, s));
    EXPECT_EQ(s.byte(8, 5), 0xA5);
}

TEST_F(ScriptHost, NoScreenFileUnlessAsked) {
    hosts::attach_script_host(script("").c_str());
    std::string err;
    // An empty script is valid and attaches; it is the first wait that ends the process.
    EXPECT_EQ(ending_status([] { pc::bios_read_key(); }, err), 2);
    EXPECT_EQ(err, "key script ended\n");
    EXPECT_FALSE(test::file_exists(dir.file("screen.pbm")));
}

TEST_F(ScriptHost, BadScriptEndsWithStatus2BeforeAnythingRuns) {
    std::string path = script("Enter\n\"ok\" Bogus\n");
    std::string err;
    EXPECT_EQ(ending_status([&] { hosts::attach_script_host(path.c_str()); }, err), 2);
    EXPECT_NE(err.find(":2:"), std::string::npos) << err;
    EXPECT_NE(err.find("Bogus"), std::string::npos) << err;
    EXPECT_EQ(pc::host().wait_for_key, nullptr);

    std::string missing = dir.file("missing.txt");
    EXPECT_EQ(ending_status([&] { hosts::attach_script_host(missing.c_str()); }, err), 2);
    EXPECT_NE(err.find("missing.txt"), std::string::npos) << err;
}

TEST_F(ScriptHost, HostChoiceTakesTheScriptForTavKeysAndRefusesWhatItCannotRun) {
    std::string keys = script("Enter");
    setenv("TAV_KEYS", keys.c_str(), 1);
    // With no host named, TAV_KEYS alone selects the script host.
    unsetenv("TAV_HOST");
    hosts::attach_chosen_host();
    EXPECT_NE(pc::host().wait_for_key, nullptr);
    EXPECT_EQ(pc::bios_read_key().character, 13);

    std::string err;
    // TAV_KEYS is still set here, so a host named in TAV_HOST must win over it and be refused by
    // name, not quietly replaced by the script.
    setenv("TAV_HOST", "window", 1);
    EXPECT_EQ(ending_status([] { hosts::attach_chosen_host(); }, err), 2);
    EXPECT_NE(err.find("window"), std::string::npos) << err;

    setenv("TAV_HOST", "script", 1);
    // The opposite case: the script host is named but has no script to run, and the message must
    // say which variable is wanted.
    unsetenv("TAV_KEYS");
    EXPECT_EQ(ending_status([] { hosts::attach_chosen_host(); }, err), 2);
    EXPECT_NE(err.find("TAV_KEYS"), std::string::npos) << err;
}

}  // namespace
