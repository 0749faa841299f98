// A prompt on the status row that takes a line of text as the document
// takes it: its label, the text typed into it so far and, while a
// composition runs inside it, the composition after that text. While a
// prompt is active, a composition or conversion commits into the prompt's
// text instead of the document.
#pragma once

#include <array>
#include <cstdint>

namespace tav {

constexpr std::uint16_t prompt_text_room = 40;  // bytes of text a prompt holds

struct TextPrompt {
    const char* label = "";                                 // Shift-JIS, zero-terminated
    std::array<std::uint8_t, prompt_text_room + 1> text{};  // whole characters, zero-terminated
    std::uint16_t length = 0;                               // bytes in text
};

// The prompt that typed and composed text goes into; none (nullptr) while
// text goes into the document.
extern TextPrompt* active_prompt;

// Appends the whole characters of the zero-terminated `s` that fit in the
// prompt's room; the rest is dropped.
void prompt_append(TextPrompt& prompt, const std::uint8_t* s);
// Takes away the prompt's last character (both bytes of a double-byte one).
void prompt_remove_last(TextPrompt& prompt);

}  // namespace tav
