// The text of a prompt on the status row: appending whole characters up to
// its room and taking back the last one. Drawing it, with the composition
// after it, is the composition's show_composition.
#include "input/text_prompt.h"

#include <cstring>

#include "input/composition.h"
#include "text/sjis_codes.h"

namespace tav {

TextPrompt* active_prompt = nullptr;

void prompt_append(TextPrompt& prompt, const std::uint8_t* s) {
    const std::size_t n = whole_characters(s, std::strlen(reinterpret_cast<const char*>(s)),
                                           prompt_text_room - prompt.length);
    std::memcpy(prompt.text.data() + prompt.length, s, n);
    prompt.length = static_cast<std::uint16_t>(prompt.length + n);
    prompt.text[prompt.length] = 0;
}

void prompt_remove_last(TextPrompt& prompt) {
    // The last character starts where the walk by characters from the
    // start last stood: a trail byte may look like a lead byte.
    std::uint16_t last = 0;
    for (std::uint16_t at = 0; at < prompt.length;) {
        last = at;
        at = static_cast<std::uint16_t>(at + (is_lead_byte(prompt.text[at]) ? 2 : 1));
    }
    prompt.length = last;
    prompt.text[last] = 0;
}

}  // namespace tav
