// The user's file form for recovery copies: a table of the UTF-8 of every
// Shift-JIS character, filled once from convert_out's own conversion, and
// the line ends and byte-order mark of the form.
#include "tav_edit/recovery_form.h"

#include <array>
#include <cstring>

#include "hosts/shared/shift_jis_chars.h"
#include "hosts/shared/typed_chars.h"
#include "text/sjis_codes.h"

namespace tav_edit {

namespace {

constexpr std::size_t trail_count = 0xFC - 0x40 + 1;  // trail bytes 0x40..0xFC
constexpr std::size_t lead_count = (0x9F - 0x81 + 1) + (0xFC - 0xE0 + 1);
constexpr std::size_t half_width_count = 0xDF - 0xA1 + 1;  // katakana 0xA1..0xDF

// The UTF-8 of one character: up to four bytes, 0 of them when it has none.
struct Utf8Form {
    std::array<std::uint8_t, 4> bytes{};
    std::uint8_t length = 0;
};

hosts::FileForm prepared;                                      // the form in use
std::array<Utf8Form, lead_count * trail_count> double_byte{};  // by lead, then trail
std::array<Utf8Form, half_width_count> half_width{};           // 0xA1..0xDF

std::size_t lead_index(std::uint8_t b) {
    return b <= 0x9F ? b - 0x81u : (0x9F - 0x81 + 1) + (b - 0xE0u);
}

Utf8Form form_of(const char* sjis, std::size_t n) {
    Utf8Form form;
    std::string utf8;
    if (hosts::utf8_of_shift_jis_char(sjis, n, utf8) && !utf8.empty() &&
        utf8.size() <= form.bytes.size()) {
        std::memcpy(form.bytes.data(), utf8.data(), utf8.size());
        form.length = static_cast<std::uint8_t>(utf8.size());
    }
    return form;
}

bool put(std::uint8_t* out, std::size_t size, std::size_t& k, const std::uint8_t* bytes,
         std::size_t n) {
    if (k + n > size) return false;
    std::memcpy(out + k, bytes, n);
    k += n;
    return true;
}

}  // namespace

void prepare_recovery_form(const hosts::FileForm& form) {
    prepared = form;
    if (form.encoding != hosts::Encoding::utf8) return;
    for (std::size_t lead = 0; lead < 0x100; ++lead) {
        if (!tav::is_lead_byte(static_cast<std::uint8_t>(lead))) continue;
        for (std::size_t trail = 0x40; trail <= 0xFC; ++trail) {
            if (!tav::is_trail_byte(static_cast<std::uint8_t>(trail))) continue;
            const std::array<char, 2> sjis = {static_cast<char>(lead), static_cast<char>(trail)};
            double_byte[lead_index(static_cast<std::uint8_t>(lead)) * trail_count + trail - 0x40] =
                form_of(sjis.data(), sjis.size());
        }
    }
    for (std::size_t b = 0xA1; b <= 0xDF; ++b) {
        const char sjis = static_cast<char>(b);
        half_width[b - 0xA1] = form_of(&sjis, 1);
    }
    // The codes the file holds in Windows' form are kept in it, as a save
    // writes them.
    for (std::size_t i = 0; i < hosts::windows_forms.size(); ++i) {
        if ((form.windows_forms >> i & 1) == 0) continue;
        const hosts::WindowsForm& windows = hosts::windows_forms[i];
        Utf8Form& entry =
            double_byte[lead_index(static_cast<std::uint8_t>(windows.code >> 8)) * trail_count +
                        (windows.code & 0xFF) - 0x40];
        entry.length = static_cast<std::uint8_t>(
            hosts::encode_utf8(windows.windows, reinterpret_cast<char*>(entry.bytes.data())));
    }
}

// The same walk as convert_out: CR LF as the form's line end, a whole
// double-byte character or one byte at a time.
std::size_t encode_for_recovery(const std::uint8_t* text, std::size_t n, std::uint8_t* out,
                                std::size_t size) {
    static constexpr std::uint8_t lf[] = {'\n'};
    static constexpr std::uint8_t crlf[] = {'\r', '\n'};
    std::size_t k = 0;
    const bool utf8 = prepared.encoding == hosts::Encoding::utf8;
    const auto* mark = reinterpret_cast<const std::uint8_t*>(hosts::utf8_byte_order_mark.data());
    if (utf8 && prepared.byte_order_mark &&
        !put(out, size, k, mark, hosts::utf8_byte_order_mark.size()))
        return k;
    for (std::size_t i = 0; i < n;) {
        const std::uint8_t b = text[i];
        if (b == '\r' && i + 1 < n && text[i + 1] == '\n') {
            const bool lf_ends = prepared.line_ends == hosts::LineEnds::lf;
            if (!put(out, size, k, lf_ends ? lf : crlf, lf_ends ? 1 : 2)) return k;
            i += 2;
            continue;
        }
        const bool pair = tav::is_lead_byte(b) && i + 1 < n && tav::is_trail_byte(text[i + 1]);
        const std::size_t length = pair ? 2 : 1;
        const Utf8Form* form = nullptr;
        if (utf8 && pair)
            form = &double_byte[lead_index(b) * trail_count + text[i + 1] - 0x40];
        else if (utf8 && b >= 0xA1 && b <= 0xDF)
            form = &half_width[b - 0xA1];
        const bool converted = form != nullptr && form->length > 0;
        if (!(converted ? put(out, size, k, form->bytes.data(), form->length)
                        : put(out, size, k, text + i, length)))
            return k;
        i += length;
    }
    return k;
}

bool decode_recovered(const std::string& bytes, std::string& text, std::string& reason) {
    if (bytes.empty()) {
        text.clear();
        return true;
    }
    hosts::FormChoice choice;
    choice.encoding_given = true;
    choice.encoding = prepared.encoding;
    choice.line_ends_given = true;
    choice.line_ends = prepared.line_ends;
    hosts::FileForm form;
    return hosts::convert_in(bytes, choice, form, text, reason);
}

}  // namespace tav_edit
