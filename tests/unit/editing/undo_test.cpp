// Undo (Ctrl+Z), redo (Ctrl+Y) and Delete, run as the script host runs the
// editor: whole sessions in this process from key scripts, the state taken
// after every key. Each change undone must give back the text, the cursor,
// `modified` and the screen it had before; redone, those it had after; and
// the text model and the rows must hold after every key.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "hosts/script/key_script.h"
#include "platform/clipboard.h"
#include "platform/video_memory.h"
#include "support/encoding.h"
#include "support/fixtures.h"
#include "support/in_process.h"
#include "support/invariants.h"
#include "support/run_tav.h"
#include "support/temp_dir.h"
#include "text/edit_journal.h"
#include "text/geometry.h"
#include "text/text_buffer.h"

namespace {

// What the editor held when it waited for a key.
struct Snapshot {
    std::string text;  // the document, end marker included
    std::uint16_t cursor = 0;
    std::int16_t top = 0;
    std::uint16_t modified = 0;
    test::Screen screen;
    std::string faults;  // the text model's, the screen's and the rows'
};

Snapshot take_snapshot(bool plain_cells) {
    Snapshot s;
    s.text.assign(reinterpret_cast<const char*>(tav::TextBuffer), tav::text_length);
    s.cursor = tav::cursor_offset;
    s.top = tav::top_line;
    s.modified = tav::modified;
    s.screen = test::screen_from_video_memory();
    s.faults = test::text_model_fault() + test::screen_fault() +
               (plain_cells ? std::string() : test::text_rows_fault());
    return s;
}

// Whether the text rows (pixel lines 0 to 179: rows 0 to 10 and the mark)
// of two screens are alike; the status row is left out.
bool same_text_rows(const test::Screen& a, const test::Screen& b) {
    const std::size_t end = test::Screen::at(0, test::row_y(tav::status_row));
    return std::equal(a.bits.begin(), a.bits.begin() + static_cast<std::ptrdiff_t>(end),
                      b.bits.begin());
}

std::vector<pc::Key> keys_of(const std::string& script) {
    hosts::KeyScript parsed;
    hosts::ScriptError error;
    EXPECT_TRUE(hosts::parse_key_script(script.data(), script.size(), parsed, error))
        << error.what << " at " << error.token;
    return parsed.keys;
}

// A drive with the blank-edged fixture font and 8 x 8 set (so that the rows
// can be held against a full redraw), a dictionary with かい /貝/, and the
// document DOC.TXT in the current directory.
class Session {
  public:
    // With `plain_cells`, the fixture font and set as they are, so that
    // test::row_text reads what a row shows (the rows are then not held
    // against a redraw).
    explicit Session(const std::string& document, bool plain_cells = false)
        : plain_cells_(plain_cells) {
        test::DriveFiles files;
        files.font =
            plain_cells ? test::fixture_font(6879) : test::blank_edged(test::fixture_font(6879));
        files.dictionary = {"\x82\xA9\x82\xA2 /\x8A\x4C/"};
        test::make_drive(dir_.file("c"), files);
        std::filesystem::create_directories(dir_.file("work"));
        test::write_file(
            dir_.file("charset.bin"),
            plain_cells ? test::fixture_charset() : test::blank_edged(test::fixture_charset()));
        // An empty document is a new one: the file does not exist yet.
        if (!document.empty()) test::write_file(dir_.file("work/DOC.TXT"), document);
        setenv("TAV_DRIVE_C", dir_.file("c").c_str(), 1);
        setenv("TAV_CHARSET", dir_.file("charset.bin").c_str(), 1);
        char cwd[4096];
        old_cwd_ = getcwd(cwd, sizeof cwd) ? cwd : "/";
        EXPECT_EQ(chdir(dir_.file("work").c_str()), 0);
    }
    ~Session() {
        EXPECT_EQ(chdir(old_cwd_.c_str()), 0);
        unsetenv("TAV_CHARSET");
        unsetenv("TAV_DRIVE_C");
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Runs the script, the desktop's clipboard holding `clipboard` (for the
    // Paste key); snapshots[k] is the state after k keys (0: after
    // start-up). `on_wait` (given the number of keys so far) runs at each
    // wait once the snapshot is taken. The status the run ended with.
    int run(const std::string& script, const std::string& clipboard = "",
            std::function<void(std::size_t)> on_wait = {}) {
        snapshots.clear();
        test::InProcessRun run;
        run.args = {"DOC.TXT"};
        run.keys = keys_of(script);
        run.on_wait = [this, on_wait, &clipboard] {
            snapshots.push_back(take_snapshot(plain_cells_));
            if (snapshots.size() == 1 && !clipboard.empty()) {
                pc::fill_clipboard(reinterpret_cast<const std::uint8_t*>(clipboard.data()),
                                   static_cast<std::uint32_t>(clipboard.size()));
            }
            if (on_wait) on_wait(snapshots.size() - 1);
        };
        return test::run_in_process(run);
    }

    std::string file() const { return test::read_file(dir_.file("work/DOC.TXT")); }

    std::vector<Snapshot> snapshots;

  private:
    test::TempDir dir_;
    bool plain_cells_;
    std::string old_cwd_;
};

// ---- edit, undo, redo ---------------------------------------------------------

struct UndoCase {
    const char* name;
    std::string document;
    const char* before;  // keys that lead to the change (they change nothing)
    const char* change;  // keys of one change, one step of the journal
    std::string clipboard = "";
    const char* away = "";  // cursor keys after the change, before the undo
};

void PrintTo(const UndoCase& c, std::ostream* os) {
    *os << c.name;
}

std::string lines(int count, int length) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += std::string(static_cast<std::size_t>(length), static_cast<char>('a' + i % 26));
        text += "\r\n";
    }
    return text;
}

const std::string long_word = "\"" + std::string(90, 'x') + "\"";

// 39 double-byte characters: as many as a display line holds.
const std::string full_width_line = [] {
    std::string s;
    for (int i = 0; i < 39; ++i) s += "\x82\xA0";
    return s;
}();

const UndoCase undo_cases[] = {
    {"typed_word", "abc\r\ndef", "F10 Right", "\"xyz\""},
    {"typed_word_and_its_space", "abc", "F10", "\"xy \""},
    {"enter_splits_a_line", "abcdef\r\nxyz", "F10 Right Right Right", "Enter"},
    {"enter_on_row_10_scrolls", lines(20, 5),
     "F10 Down Down Down Down Down Down Down Down Down "
     "Down Right",
     "Enter"},
    {"typing_wraps_a_full_line", std::string(77, 'a'), "F10 End", "\"x\""},
    // 90 letters typed as one word at the end of a line of 70: over three
    // display lines.
    {"long_word_wraps_twice", std::string(70, 'a') + "\r\nb", "F10 End", long_word.c_str()},
    {"backspace_joins_lines", "abc\r\ndef", "F10 Down", "BS"},
    {"backspace_takes_a_double_byte_character", test::sjis("あいう"), "Right Right", "BS"},
    {"backspace_at_the_start_of_a_wrapped_line", std::string(80, 'a'), "Down", "BS"},
    {"delete_takes_a_double_byte_character", test::sjis("あいう"), "Right", "Del"},
    {"delete_joins_lines", "ab\r\ncd", "End", "Del"},
    {"delete_a_tab", "a\tb\r\nc", "Right", "Del"},
    {"cut_line", "l1\r\nl2\r\nl3", "Down Right", "C-d"},
    {"cut_wrapped_piece", std::string(77, 'a') + "bc", "", "C-d"},
    {"paste_line", "l1\r\nl2", "C-c Down", "C-v"},
    {"composition_committed", "ab", "Right", "\"kana\" Enter"},
    {"conversion_committed", "ab", "Right", "\"kai\" Space Enter"},
    {"desktop_paste", "ab\r\ncd", "Down", "Paste", test::sjis("一\r\n二\r\n三")},
    {"desktop_paste_below_the_screen", lines(8, 3), "C-e", "Paste", lines(9, 4)},
    // The letter pairs with the lead byte standing alone before the end
    // marker: undo takes it out of the middle of that character.
    {"typed_after_a_lone_lead_byte_at_the_end", "ab\x82", "F10 C-e", "\"x\""},
    // From a line start to the middle of a line below the screen: the
    // mark goes to that column, none is left at the row's start.
    {"desktop_paste_below_the_screen_ends_mid_line", lines(8, 3), "C-e", "Paste",
     lines(9, 4) + "xyz"},
    // 73 letters and a Tab that does not fit: the end of the wrapped
    // line and the start of the next are one offset, the cursor shown at
    // either; undo shows it where it stood.
    {"typed_at_the_end_of_a_wrapped_line", std::string(73, 'a') + "\tb\r\nc", "F10 End", "\"x\""},
    {"typed_at_the_start_of_the_line_after_a_wrap", std::string(73, 'a') + "\tb\r\nc", "F10 Down",
     "\"x\""},
    // 39 double-byte characters fill the display line: the CR LF that
    // Enter puts at its end stands alone on the next line, the cursor on
    // the line after that.
    {"enter_at_the_end_of_a_full_wrapped_line", full_width_line + "bc", "F10 End", "Enter"},
    {"undo_scrolls_back_up_to_the_change", lines(30, 5), "F10 Down Right", "\"x\"", "", "C-e"},
    {"undo_scrolls_down_to_the_change", lines(30, 5), "F10 C-e Up", "BS", "", "C-t"},
};

class EditUndoRedo : public ::testing::TestWithParam<UndoCase> {};

TEST_P(EditUndoRedo, UndoGivesBackTheTextBeforeAndRedoTheTextAfter) {
    const UndoCase& c = GetParam();
    Session session(c.document);
    const std::size_t before = keys_of(c.before).size();
    const std::size_t changed = before + keys_of(c.change).size();
    const std::size_t away = keys_of(c.away).size();
    const std::string script =
        std::string(c.before) + " " + c.change + " " + c.away + " C-z C-y C-z";
    const int status = session.run(script, c.clipboard);
    EXPECT_EQ(status, 2);
    const std::vector<Snapshot>& s = session.snapshots;
    ASSERT_EQ(s.size(), changed + away + 4);
    const Snapshot& original = s[before];
    const Snapshot& edited = s[changed];
    ASSERT_NE(edited.text, original.text) << "the change changed nothing";
    EXPECT_EQ(original.modified, 0);
    EXPECT_EQ(edited.modified, 1);

    // Undone, redone, undone again.
    for (std::size_t k = changed + away + 1; k < s.size(); ++k) {
        const bool redone = k == changed + away + 2;
        const Snapshot& want = redone ? edited : original;
        const Snapshot& got = s[k];
        const char* what = redone ? "after redo" : "after undo";
        EXPECT_EQ(got.text, want.text) << what;
        EXPECT_EQ(got.cursor, want.cursor) << what;
        EXPECT_EQ(got.modified, want.modified) << what;
        EXPECT_EQ(got.faults, "") << what;
        // Where the change scrolled the text, undo leaves the screen where
        // the change is; otherwise the rows are those of before.
        if (got.top == want.top) {
            EXPECT_TRUE(same_text_rows(got.screen, want.screen)) << what;
        }
    }
    for (const Snapshot& snapshot : s) EXPECT_EQ(snapshot.faults, "");
}

INSTANTIATE_TEST_SUITE_P(Cases, EditUndoRedo, ::testing::ValuesIn(undo_cases),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

TEST(UndoScreen, AChangeOffTheRowsIsShownNearTheMiddle) {
    // 40 lines of five letters and the empty last line; the change is
    // undone from the other end of the text.
    struct {
        const char* name;
        std::string keys;
        std::int16_t top;  // line on row 0 after the undo
    } cases[] = {
        {"above", "F10 Down Down Down Down Down Down Down Down Right \"x\" C-e C-z", 3},
        {"above_on_the_first_page", "F10 Down Right \"x\" C-e C-z", 0},
        {"below", "F10 C-e Up Up Up Up Up Up Up Up Up Up Up Up Up Up Up Up Up Up Up Up BS C-t C-z",
         14},
        {"below_near_the_end", "F10 C-e Up Up \"x\" C-t C-z", 30},
    };
    for (auto& c : cases) {
        Session session(lines(40, 5));
        EXPECT_EQ(session.run(c.keys), 2) << c.name;
        const Snapshot& last = session.snapshots.back();
        EXPECT_EQ(last.text, lines(40, 5) + "\r\n") << c.name;
        EXPECT_EQ(last.top, c.top) << c.name;
        EXPECT_EQ(last.faults, "") << c.name;
    }
}

// ---- what one step holds ---------------------------------------------------------

struct StepCase {
    const char* name;
    const char* keys;                          // in direct input, from an empty document
    std::vector<std::string> after_each_undo;  // the document proper after 1, 2, ... Ctrl+Z
};

void PrintTo(const StepCase& c, std::ostream* os) {
    *os << c.name;
}

const StepCase step_cases[] = {
    {"a_space_ends_a_word", "\"ab cd\"", {"ab ", ""}},
    {"a_cursor_move_ends_a_word", "\"ab\" Left \"c\"", {"ab", ""}},
    {"moving_back_to_the_end_ends_it_too", "\"ab\" Left Right \"c\"", {"ab", ""}},
    {"each_backspace_is_a_step", "\"abc\" BS BS", {"ab", "abc", ""}},
    {"enter_is_a_step_of_its_own", "\"ab\" Enter \"cd\"", {"ab\r\n", "ab", ""}},
    {"each_delete_is_a_step", "\"abc\" Home Del Del", {"bc", "abc", ""}},
    {"a_tab_ends_a_word", "\"ab\" Tab \"c\"", {"ab\t", ""}},
};

class OneStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(OneStep, EachUndoTakesBackOneStep) {
    const StepCase& c = GetParam();
    Session session("");
    std::string script = std::string("F10 ") + c.keys;
    for (std::size_t i = 0; i < c.after_each_undo.size(); ++i) script += " C-z";
    EXPECT_EQ(session.run(script), 2);
    const std::size_t first_undo = session.snapshots.size() - c.after_each_undo.size();
    for (std::size_t i = 0; i < c.after_each_undo.size(); ++i) {
        EXPECT_EQ(session.snapshots[first_undo + i].text, c.after_each_undo[i] + "\r\n")
            << "after " << i + 1 << " undo";
    }
    EXPECT_EQ(session.snapshots.back().modified, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, OneStep, ::testing::ValuesIn(step_cases),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

// ---- modified and saving -------------------------------------------------------

TEST(UndoAndSaving, ModifiedFollowsTheSavedTextAndASaveKeepsTheJournal) {
    Session session("ab");
    // Typed, saved, typed again; undone past the save and redone to it.
    EXPECT_EQ(session.run("F10 \"x\" F2 \"y\" \"z\" C-z C-z C-y C-y"), 2);
    const std::vector<Snapshot>& s = session.snapshots;
    ASSERT_EQ(s.size(), 10u);
    EXPECT_EQ(s[4].text, "xab\r\n");
    EXPECT_EQ(s[4].modified, 0);  // saved
    EXPECT_EQ(s[5].modified, 1);  // z typed after the save: a step of its own
    EXPECT_EQ(s[6].text, "xab\r\n");
    EXPECT_EQ(s[6].modified, 0);  // back at the saved text
    EXPECT_EQ(s[7].text, "ab\r\n");
    EXPECT_EQ(s[7].modified, 1);  // before the save
    EXPECT_EQ(s[8].text, "xab\r\n");
    EXPECT_EQ(s[8].modified, 0);
    EXPECT_EQ(s[9].text, "xzab\r\n");
    EXPECT_EQ(s[9].modified, 1);
    EXPECT_EQ(session.file(), "xab");
}

TEST(UndoAndSaving, UndoneBackToTheLoadedTextQuitsWithoutAsking) {
    Session session("ab");
    // F3 asks nothing, so the run ends with the editor's own status 0 and
    // the file as it was.
    EXPECT_EQ(session.run("F10 \"xy\" Enter BS Del C-z C-z C-z C-z F3"), 0);
    EXPECT_EQ(session.file(), "ab");
    // Redone, the text differs again and F3 asks (the keys then run out).
    EXPECT_EQ(session.run("F10 \"xy\" C-z C-y F3"), 2);
    EXPECT_EQ(session.snapshots.back().modified, 1);
}

TEST(UndoAndSaving, ANewChangeAfterUndoDropsTheRedoAndTheWayBackToTheSave) {
    Session session("ab");
    // Saved with x typed; undone to the loaded text and changed there: the
    // saved text can no longer be reached, so nothing is unmodified.
    EXPECT_EQ(session.run("F10 \"x\" F2 \"y\" C-z \"q\" C-y C-z C-z"), 2);
    const std::vector<Snapshot>& s = session.snapshots;
    ASSERT_EQ(s.size(), 10u);
    EXPECT_EQ(s[5].text, "ab\r\n");
    EXPECT_EQ(s[7].text, "qab\r\n");  // Ctrl+Y had nothing to redo
    EXPECT_EQ(s[7].modified, 1);
    EXPECT_EQ(s[8].text, "ab\r\n");
    EXPECT_EQ(s[8].modified, 1);  // not the saved "xab"
    EXPECT_EQ(s[9].text, "ab\r\n");
}

// ---- the journal's bounds --------------------------------------------------------

constexpr const char* nothing_to_undo =
    "\x82\xb1\x82\xea\x88\xc8\x8f\xe3\x8c\xb3\x82\xc9\x96\xdf"
    "\x82\xb9\x82\xdc\x82\xb9\x82\xf1";  // これ以上元に戻せません

void blank_status_row() {
    const int top = test::row_y(tav::status_row);
    for (int y = top; y < top + tav::row_height; ++y) {
        for (int x = 0; x < 640; x += 8) pc::video_memory[pc::video_offset(x, y)] = 0;
    }
}

std::string repeated(const std::string& keys, int times) {
    std::string script;
    for (int i = 0; i < times; ++i) script += keys + " ";
    return script;
}

TEST(JournalBounds, TheLast100ChangesAreKeptAndTheEndIsSaidOnce) {
    Session session("", true);
    // 101 changes (Enter each), 101 undos, then once more.
    const std::string script =
        "F10 " + repeated("Enter", 101) + repeated("C-z", tav::journal_steps + 1) + "C-z";
    std::size_t blanked_after = 0;
    EXPECT_EQ(session.run(script, "",
                          [&](std::size_t keys) {
                              // Once the message is there, the status row is
                              // blanked to see whether it is drawn again.
                              if (test::row_text(session.snapshots.back().screen,
                                                 tav::status_row) == nothing_to_undo) {
                                  blank_status_row();
                                  blanked_after = keys;
                              }
                          }),
              2);
    const std::vector<Snapshot>& s = session.snapshots;
    const std::size_t last_undo = 1 + 101 + tav::journal_steps;  // snapshot after the 100th
    ASSERT_EQ(s.size(), last_undo + 3);
    EXPECT_EQ(s[last_undo].text, "\r\n\r\n");  // the first change stays
    EXPECT_EQ(s[last_undo].modified, 1);
    EXPECT_NE(test::row_text(s[last_undo].screen, tav::status_row), nothing_to_undo);
    EXPECT_EQ(s[last_undo + 1].text, "\r\n\r\n");
    EXPECT_EQ(test::row_text(s[last_undo + 1].screen, tav::status_row), nothing_to_undo);
    EXPECT_EQ(blanked_after, last_undo + 1);  // drawn once: not again by the last Ctrl+Z
    EXPECT_EQ(s[last_undo + 2].text, "\r\n\r\n");
}

TEST(JournalBounds, The8192BytesOfChangedTextAreKeptAndOlderStepsGo) {
    // Three pastes of 3000 bytes: 9000 bytes, so the first one goes.
    std::string block;
    for (int i = 0; i < 3000 / 30; ++i)
        block += std::string(28, static_cast<char>('a' + i % 26)) + "\r\n";
    Session session("", true);
    EXPECT_EQ(session.run("Paste Paste Paste C-z C-z C-z C-y", block), 2);
    const std::vector<Snapshot>& s = session.snapshots;
    ASSERT_EQ(s.size(), 8u);
    EXPECT_EQ(s[3].text.size(), 9002u);
    EXPECT_EQ(s[4].text, block + block + "\r\n");
    EXPECT_EQ(s[5].text, block + "\r\n");
    EXPECT_EQ(s[6].text, block + "\r\n");  // the first paste can no longer be undone
    EXPECT_EQ(test::row_text(s[6].screen, tav::status_row), nothing_to_undo);
    EXPECT_EQ(s[7].text, block + block + "\r\n");
    for (const Snapshot& snapshot : s) EXPECT_EQ(snapshot.faults, "");
}

TEST(JournalBounds, AChangeLargerThanTheJournalEmptiesIt) {
    const std::string big = lines(300, 28);  // 9000 bytes
    Session session("", true);
    EXPECT_EQ(session.run("F10 \"ab\" Paste C-z C-y", big), 2);
    const std::vector<Snapshot>& s = session.snapshots;
    ASSERT_EQ(s.size(), 7u);
    EXPECT_EQ(s[4].text, "ab" + big + "\r\n");
    EXPECT_EQ(s[5].text, s[4].text);  // nothing to undo: "ab" lies before the paste
    EXPECT_EQ(s[5].modified, 1);
    EXPECT_EQ(test::row_text(s[5].screen, tav::status_row), nothing_to_undo);
    EXPECT_EQ(s[6].text, s[4].text);
}

// ---- inside the composition and the conversion ----------------------------------

TEST(UndoWhileComposing, CtrlZAndCtrlYAreIgnoredAndTheKanaGoOn) {
    struct {
        const char* keys;
        std::string text;  // after the keys
    } cases[] = {
        // か composed, Ctrl+Z and Ctrl+Y ignored, then committed.
        {"\"ka\" C-z C-y Enter", test::sjis("かab") + "\r\n"},
        // 貝 shown, the conversion goes on through Ctrl+Z and commits.
        {"\"kai\" Space C-z C-y Enter", test::sjis("貝ab") + "\r\n"},
    };
    for (const auto& c : cases) {
        Session session("ab");
        EXPECT_EQ(session.run(c.keys), 2);
        EXPECT_EQ(session.snapshots.back().text, c.text) << c.keys;
        // The commit is then one step: undone, the text is as loaded.
        EXPECT_EQ(session.run(std::string(c.keys) + " C-z"), 2);
        EXPECT_EQ(session.snapshots.back().text, "ab\r\n") << c.keys;
        EXPECT_EQ(session.snapshots.back().modified, 0) << c.keys;
    }
}

TEST(UndoWhileComposing, EachCommitUndoneLeavesTheCursorWhereItWent) {
    // Typing on after a conversion commits it and starts a composition
    // inside the same key: each commit is a step, and undone the cursor
    // stands where that commit went in.
    struct {
        const char* keys;
        std::string text;
        std::uint16_t cursor;
    } cases[] = {
        {"Right \"kai\" Space \"ka\" Enter C-z", test::sjis("a貝b") + "\r\n", 3},
        {"Right \"kai\" Space \"ka\" Enter C-z C-z", "ab\r\n", 1},
        {"Right \"kai\" Space \"ka\" Enter C-z C-z C-y", test::sjis("a貝b") + "\r\n", 3},
        {"Right \"kai\" Space \"kai\" Space Enter C-z", test::sjis("a貝b") + "\r\n", 3},
    };
    for (const auto& c : cases) {
        Session session("ab");
        EXPECT_EQ(session.run(c.keys), 2);
        const Snapshot& last = session.snapshots.back();
        EXPECT_EQ(last.text, c.text) << c.keys;
        EXPECT_EQ(last.cursor, c.cursor) << c.keys;
        EXPECT_EQ(last.faults, "") << c.keys;
    }
}

// ---- Delete --------------------------------------------------------------------

TEST(DeleteKey, TakesTheCharacterAtTheCursorAndNothingAtTheEnd) {
    struct {
        std::string document;
        const char* keys;
        std::string text;  // after the keys, end marker included
    } cases[] = {
        {"ab", "C-e Del", "ab\r\n"},
        {"", "Del", "\r\n"},
        {test::sjis("あいう"), "Right Del", test::sjis("あう") + "\r\n"},
        {"ab\r\ncd", "End Del", "abcd\r\n"},
        {"ab\r\n", "Down Del", "ab\r\n\r\n"},  // the empty last line: the end marker stays
        // End of a wrapped line: the cursor stands at the next line's
        // first character (77 a, then b c), which goes.
        {std::string(77, 'a') + "bc", "End Del", std::string(77, 'a') + "c\r\n"},
    };
    for (const auto& c : cases) {
        Session session(c.document);
        EXPECT_EQ(session.run(c.keys), 2);
        const Snapshot& last = session.snapshots.back();
        EXPECT_EQ(last.text, c.text) << c.keys;
        EXPECT_EQ(last.modified, last.text == c.document + "\r\n" ? 0 : 1) << c.keys;
        EXPECT_EQ(last.faults, "") << c.keys;
    }
}

}  // namespace
