#include "console/key_decoder.h"

#include <string_view>

#include "console/cp437.h"

namespace vireo {

namespace {

constexpr std::uint8_t kEsc = 0x1B;
// An escape sequence longer than this without its final byte is garbage, not a key.
constexpr std::size_t kLongestSequence = 32;

// How much of the buffer one step consumed, and whether it needs more bytes first.
struct Step {
    std::size_t consumed = 0;  // 0: incomplete, wait for more bytes (or the timeout)
};

// The key of an SS3 sequence "ESC O [modifier] final", and of a CSI sequence with the
// same final letter.
int finalLetterKey(char final) {
    switch (final) {
        case 'P': return functionKey(1);
        case 'Q': return functionKey(2);
        case 'R': return functionKey(3);
        case 'S': return functionKey(4);
        case 'A': return VkUp;
        case 'B': return VkDown;
        case 'C': return VkRight;
        case 'D': return VkLeft;
        case 'H': return VkHome;
        case 'F': return VkEnd;
        default: return VkNone;
    }
}

// The key of a CSI sequence "ESC [ params final"; VkNone for sequences that are no key.
int csiKey(std::string_view params, char final) {
    // Only the first parameter counts: "1;5" (a modifier) and "15;2" keep their key.
    int first = 0;
    bool hasFirst = false;
    for (char c : params) {
        if (c < '0' || c > '9') break;
        first = first * 10 + (c - '0');
        hasFirst = true;
        if (first > 1000) return VkNone;
    }
    if (!params.empty() && (params[0] < '0' || params[0] > '9')) return VkNone;  // "<", "?" ...
    // "~" ends the numbered keys; rxvt ends them with "$", "^" and "@" when Shift, Ctrl or
    // both are held, and the key stays the key, as in the modifier forms.
    if (final != '~' && final != '$' && final != '^' && final != '@') return finalLetterKey(final);
    if (!hasFirst) return VkNone;
    switch (first) {
        case 1:
        case 7: return VkHome;
        case 2: return VkInsert;
        case 3: return VkDelete;
        case 4:
        case 8: return VkEnd;
        case 5: return VkPageUp;
        case 6: return VkPageDown;
        case 11:
        case 12:
        case 13:
        case 14:
        case 15: return functionKey(first - 10);  // F1-F5
        case 17:
        case 18:
        case 19:
        case 20:
        case 21: return functionKey(first - 11);  // F6-F10
        case 23:
        case 24: return functionKey(first - 12);  // F11, F12
        default: return VkNone;
    }
}

KeyEvent withAlt(KeyEvent key) {
    key.altDown = true;
    return key;
}

void emitSpecial(std::vector<KeyEvent>& out, int virtualKey) {
    if (virtualKey != VkNone) out.push_back(specialKey(virtualKey));
}

// A mouse report of the X10 form, "ESC [ M" and three raw bytes (button, column, row),
// each 32 or more and any byte up to 255: no key, dropped whole. A byte below 32 among
// them breaks it off, and that byte is read as what it is.
Step skipMouseReport(std::string_view bytes) {
    constexpr std::size_t kReportLength = 6;
    for (std::size_t i = 3; i < kReportLength; ++i) {
        if (i >= bytes.size()) return {};
        if (static_cast<std::uint8_t>(bytes[i]) < 0x20) return {i};
    }
    return {kReportLength};
}

// "ESC [ ..." at the start of `bytes` (at least "ESC [" present). Mouse reports are no
// key: the X10 form above, and the SGR form "ESC [ < b ; x ; y M" (or "m"), which the
// rule for sequences that are no key drops.
Step decodeCsi(std::string_view bytes, std::vector<KeyEvent>& out) {
    if (bytes.size() < 3) return {};
    if (bytes[2] == 'M') return skipMouseReport(bytes);
    if (bytes[2] == '[') {  // linux console: ESC [ [ A .. E are F1 .. F5
        if (bytes.size() < 4) return {};
        char c = bytes[3];
        if (c >= 'A' && c <= 'E') emitSpecial(out, functionKey(c - 'A' + 1));
        return {4};
    }
    std::size_t i = 2;
    while (i < bytes.size()) {
        auto c = static_cast<std::uint8_t>(bytes[i]);
        if ((c >= 0x40 && c <= 0x7E) || c == '$') {  // a final byte ("$": rxvt's Shift keys)
            emitSpecial(out, csiKey(bytes.substr(2, i - 2), static_cast<char>(c)));
            return {i + 1};
        }
        if (c < 0x20 || c > 0x3F) return {i};  // broken off: drop what came so far
        ++i;
    }
    if (bytes.size() > kLongestSequence) return {bytes.size()};
    return {};
}

// "ESC O ..." at the start of `bytes` (at least "ESC O" present).
Step decodeSs3(std::string_view bytes, std::vector<KeyEvent>& out) {
    std::size_t i = 2;
    while (i < bytes.size() && ((bytes[i] >= '0' && bytes[i] <= '9') || bytes[i] == ';')) ++i;
    if (i >= bytes.size()) return {};
    auto final = static_cast<std::uint8_t>(bytes[i]);
    if (final < 0x40 || final > 0x7E) {  // no SS3 key after all: Alt+O, then the rest
        out.push_back(withAlt(characterKey('O')));
        return {2};
    }
    emitSpecial(out, finalLetterKey(static_cast<char>(final)));
    return {i + 1};
}

// The length of the UTF-8 sequence that `lead` starts, 0 when it starts none.
std::size_t utf8Length(std::uint8_t lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// A typed non-ASCII character: its code page 437 byte, or '?' when the code page lacks it.
Step decodeUtf8(std::string_view bytes, std::vector<KeyEvent>& out) {
    auto lead = static_cast<std::uint8_t>(bytes[0]);
    std::size_t length = utf8Length(lead);
    if (length == 0) {
        out.push_back(characterKey('?'));
        return {1};
    }
    char32_t codePoint = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= bytes.size()) return {};
        auto c = static_cast<std::uint8_t>(bytes[i]);
        if ((c & 0xC0) != 0x80) {  // cut short: the lead byte alone is a bad character
            out.push_back(characterKey('?'));
            return {i};
        }
        codePoint = (codePoint << 6) | (c & 0x3F);
    }
    constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    int glyph = codePoint >= smallest[length] ? unicodeToCp437(codePoint) : -1;
    out.push_back(characterKey(glyph >= 0x80 ? static_cast<std::uint8_t>(glyph) : '?'));
    return {length};
}

// The key a single byte other than Esc makes.
KeyEvent keyOfByte(std::uint8_t b) {
    switch (b) {
        case 0x13: return specialKey(VkPause);  // Ctrl+S
        case 8:
        case 127: return KeyEvent{true, VkBackspace, 8, false};
        case 13:
        case 10: return KeyEvent{true, VkEnter, 13, false};
        default: return characterKey(b >= 0x80 ? '?' : b);
    }
}

// The second byte of the strings a terminal may send that are no key (OSC, DCS, SOS, PM,
// APC); each runs to BEL or ST (Esc \).
bool startsControlString(std::uint8_t b) {
    return b == ']' || b == 'P' || b == 'X' || b == '^' || b == '_';
}

Step decodeOne(KeyDecoder& decoder, std::string_view bytes, std::vector<KeyEvent>& out,
               bool altAllowed);

// Esc and the bytes of one more key in the same read: that key with Alt. Within it, an Esc
// that starts no sequence is the Esc key itself (Alt+Esc).
Step decodeAlt(KeyDecoder& decoder, std::string_view bytes, std::vector<KeyEvent>& out) {
    const std::size_t first = out.size();
    const Step inner = decodeOne(decoder, bytes.substr(1), out, false);
    if (inner.consumed == 0) return {};
    for (std::size_t i = first; i < out.size(); ++i) out[i].altDown = true;
    return {inner.consumed + 1};
}

// "Esc ..." at the start of `bytes`.
Step decodeEscape(KeyDecoder& decoder, std::string_view bytes, std::vector<KeyEvent>& out,
                  bool altAllowed) {
    if (bytes.size() < 2) {
        if (altAllowed) return {};  // the rest of a sequence may follow in the next read
        out.push_back(characterKey(kEsc));
        return {1};
    }
    auto next = static_cast<std::uint8_t>(bytes[1]);
    if (next == '[') return decodeCsi(bytes, out);
    if (next == 'O') return decodeSs3(bytes, out);
    if (!altAllowed) {
        out.push_back(characterKey(kEsc));
        return {1};
    }
    // A control string has more bytes after its start in the same read; Esc and the
    // letter alone are that letter with Alt.
    if (startsControlString(next) && bytes.size() > 2) {
        decoder.inControlString = true;
        return {2};
    }
    if (int key = altFunctionKey(next); key != VkNone) {
        out.push_back(specialKey(key));
        return {2};
    }
    return decodeAlt(decoder, bytes, out);
}

// One key (or one dropped sequence) from the start of `bytes`.
Step decodeOne(KeyDecoder& decoder, std::string_view bytes, std::vector<KeyEvent>& out,
               bool altAllowed) {
    auto b = static_cast<std::uint8_t>(bytes[0]);
    if (b == kEsc) return decodeEscape(decoder, bytes, out, altAllowed);
    if (b >= 0x80) return decodeUtf8(bytes, out);
    out.push_back(keyOfByte(b));
    return {1};
}

// Inside a control string: everything up to its end is dropped. BEL and ST end it, CAN
// and SUB cancel it, and any other Esc ends it and starts what follows.
Step skipControlString(KeyDecoder& decoder, std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<std::uint8_t>(bytes[i]);
        if (c == 0x07 || c == 0x18 || c == 0x1A) {
            decoder.inControlString = false;
            return {i + 1};
        }
        if (c != kEsc) continue;
        if (i + 1 == bytes.size()) return {i};  // held: ST may be split across reads
        decoder.inControlString = false;
        return {bytes[i + 1] == '\\' ? i + 2 : i};
    }
    return {bytes.size()};
}

}  // namespace

void decodeBytes(KeyDecoder& decoder, const std::uint8_t* bytes, std::size_t count,
                 std::vector<KeyEvent>& out) {
    if (count == 0) return;
    // An Esc held alone from an earlier read: a byte in a read of its own is no Alt
    // modifier but a key of its own; only the rest of a sequence continues the Esc.
    if (decoder.buffered == "\x1b" && !decoder.inControlString && bytes[0] != '[' &&
        bytes[0] != 'O') {
        out.push_back(characterKey(kEsc));
        decoder.buffered.clear();
    }
    decoder.buffered.append(reinterpret_cast<const char*>(bytes), count);
    std::string_view rest = decoder.buffered;
    while (!rest.empty()) {
        if (decoder.inControlString) {
            rest.remove_prefix(skipControlString(decoder, rest).consumed);
            if (decoder.inControlString) break;  // it goes on in the next read
            continue;
        }
        const Step step = decodeOne(decoder, rest, out, true);
        if (step.consumed == 0) break;
        rest.remove_prefix(step.consumed);
    }
    decoder.buffered.erase(0, decoder.buffered.size() - rest.size());
}

bool decoderHasPartial(const KeyDecoder& decoder) {
    return !decoder.buffered.empty() || decoder.inControlString;
}

void decodeTimeout(KeyDecoder& decoder, std::vector<KeyEvent>& out) {
    // Only the start of one key can be held: a lone Esc, Esc and one byte, an unfinished
    // sequence or control string, or an unfinished UTF-8 character.
    std::string held = std::move(decoder.buffered);
    decoder.buffered.clear();
    const bool inString = decoder.inControlString;
    decoder.inControlString = false;
    if (held.empty() || inString) return;
    if (static_cast<std::uint8_t>(held[0]) != kEsc) {
        out.push_back(characterKey('?'));
        return;
    }
    if (held.size() == 1) {
        out.push_back(characterKey(kEsc));
    } else if (held.size() == 2) {  // "Esc [" or "Esc O" that went no further: Alt+[, Alt+O
        const auto second = static_cast<std::uint8_t>(held[1]);
        out.push_back(withAlt(second == kEsc ? characterKey(kEsc) : keyOfByte(second)));
    }
    // Anything longer is a sequence broken off: dropped.
}

}  // namespace vireo
