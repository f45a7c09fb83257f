// Turns the bytes a terminal sends into key events: xterm, VT220/rxvt, linux console and
// modifier forms of the function keys, Alt+digit alternatives, Alt with any other key
// (Esc and the key's bytes in one read), and a lone Esc after a short silence. Also:
// Ctrl+S is Pause/Break, DEL and Ctrl+H are Backspace, CR and LF are Enter, typed UTF-8
// characters become their code page 437 byte ('?' when it has none), and escape sequences,
// mouse reports and control strings (OSC, DCS ...) that are no key are consumed whole and
// dropped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/key_event.h"

namespace vireo {

struct KeyDecoder {
    std::string buffered;          // bytes of a key not yet complete
    bool inControlString = false;  // inside an OSC, DCS, SOS, PM or APC string: dropped
};

// Feeds the bytes of one read; appends every complete key event to `out`.
void decodeBytes(KeyDecoder& decoder, const std::uint8_t* bytes, std::size_t count,
                 std::vector<KeyEvent>& out);
// True when bytes are held waiting for the rest of a key, or a control string is open.
bool decoderHasPartial(const KeyDecoder& decoder);
// Called after about 50 ms of silence: a held lone Esc becomes Esc, a held Esc and one byte
// that key with Alt, an unfinished sequence or control string is dropped.
void decodeTimeout(KeyDecoder& decoder, std::vector<KeyEvent>& out);

}  // namespace vireo
