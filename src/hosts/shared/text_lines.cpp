// The display lines of a text the hosts are to give the editor, counted by
// the editor's own layout.
#include "hosts/shared/text_lines.h"

#include <cstdint>

#include "text/text_buffer.h"

namespace hosts {

bool fits_line_table(const std::string& text, std::string& reason) {
    const std::string marked = text + "\r\n";
    if (tav::fits_line_table(reinterpret_cast<const std::uint8_t*>(marked.data()),
                             static_cast<std::uint16_t>(marked.size())))
        return true;
    reason = "needs more than the " + std::to_string(tav::last_table_line + 1) +
             " display lines the editor holds";
    return false;
}

}  // namespace hosts
