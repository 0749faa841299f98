// The whole editor running in the benchmark's process on the emulated PC,
// as a coroutine: it runs on its own stack until it waits for a key, then
// control comes back here. So the time and the instructions between two
// key reads are exactly the system's code for one key, with nothing of the
// benchmark's own in between.
#pragma once

#include <cstdint>
#include <string>

#include "platform/keyboard.h"

namespace bench {

// Runs start-up (tav_main) with `document` as its argument until the
// editor first waits for a key. Any earlier session is abandoned and every
// part's state reset first. False when the editor ended instead.
bool start_editor(const std::string& document);

// Gives the editor one key and runs it until it waits for the next one.
// False when the editor ended (F3) instead.
bool send_key(pc::Key key);

bool editor_running();
int exit_status();  // of the last session that ended

// What the last start_editor or send_key cost, from the moment the editor
// resumed to the moment it waited again: nanoseconds of wall time.
std::int64_t last_run_ns();

// While set, callgrind counts instructions during every later start_editor
// and send_key (only there). measure() runs a procedure from the
// benchmark's side while the editor waits, timed and counted the same way.
void set_collecting(bool on);
std::int64_t measure(void (*procedure)());

// Glyph reads of FONT.14 and reads of JISYO.DIC during the measured runs
// since the last call (tav::font_file_reads, tav::dictionary_reads).
struct ReadCounts {
    std::uint32_t font = 0;
    std::uint32_t dictionary = 0;
};
ReadCounts take_measured_reads();

}  // namespace bench
