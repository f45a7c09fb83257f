/*
 * Raw terminal bytes are decoded into KeyEvents. decodeBytes adds the events for complete keys and
 * holds an unfinished sequence in the decoder until the next call. decodeTimeout, called after a
 * silence, settles whatever is held, and decoderHasPartial reports whether bytes are still held.
 * The table covers function and navigation keys in several terminal forms, Esc against Alt,
 * sequences split across reads, dropped mouse reports and control strings, and UTF-8 mapped to
 * code page 437. A random test limits how much the decoder can hold.
 */
#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace vireo {

// Key events in failure messages: "{down vk=88 char=120 alt}".
void PrintTo(const KeyEvent& key, std::ostream* out) {
    *out << '{' << (key.keyDown ? "down" : "up") << " vk=" << key.virtualKey
         << " char=" << int{key.asciiChar} << (key.altDown ? " alt" : "")
         << (key.inputClosed ? " closed" : "") << '}';
}

namespace {

// Short forms for expected events. Special keys have a virtual key and character 0, and typed
// bytes come from characterKey. The three constants are keys that carry both a virtual key and
// their control character.
KeyEvent fKey(int n) { return specialKey(functionKey(n)); }
KeyEvent key(int virtualKey) { return specialKey(virtualKey); }
KeyEvent typed(std::uint8_t c) { return characterKey(c); }
const KeyEvent kEsc = KeyEvent{true, VkEscape, 27, false};
const KeyEvent kBackspace = KeyEvent{true, VkBackspace, 8, false};
const KeyEvent kEnter = KeyEvent{true, VkEnter, 13, false};
// alt takes its event by value and returns a changed copy, so the constants keep altDown false.
KeyEvent alt(KeyEvent key) {
    key.altDown = true;
    return key;
}

std::vector<KeyEvent> fKeys(int first, int last) {
    std::vector<KeyEvent> keys;
    for (int n = first; n <= last; ++n) keys.push_back(fKey(n));
    return keys;
}

// reads lists the bytes of each decodeBytes call in order. silenceAfter adds one decodeTimeout,
// and heldAfter is what decoderHasPartial must report at the end.
struct DecodeCase {
    const char* name;
    std::vector<std::string> reads;  // each one decodeBytes call, as the bytes arrive
    bool silenceAfter;               // decodeTimeout after the last read
    std::vector<KeyEvent> expected;
    bool heldAfter = false;  // bytes still held waiting at the end
    friend void PrintTo(const DecodeCase& c, std::ostream* out) { *out << c.name; }
};

class KeyDecoderTable : public ::testing::TestWithParam<DecodeCase> {};

// All reads go to one decoder, so a later read completes a sequence that an earlier one began.
// heldAfter is checked after the reads and any timeout.
TEST_P(KeyDecoderTable, DecodesBytesIntoKeys) {
    const DecodeCase& c = GetParam();
    KeyDecoder decoder;
    std::vector<KeyEvent> events;
    for (const std::string& read : c.reads)
        decodeBytes(decoder, reinterpret_cast<const std::uint8_t*>(read.data()), read.size(),
                    events);
    if (c.silenceAfter) decodeTimeout(decoder, events);
    EXPECT_EQ(events, c.expected);
    EXPECT_EQ(decoderHasPartial(decoder), c.heldAfter);
}

// The reads decide the meaning of Esc. "\x1bx" in one read is Alt+x, but "\x1b" then "x" in
// separate reads gives Esc and x. A lone Esc stays held until a silence turns it into kEsc.
INSTANTIATE_TEST_SUITE_P(
    Table, KeyDecoderTable,
    ::testing::Values(
        // Function keys in every form terminals send them.
        DecodeCase{"XtermF1ToF4", {"\x1bOP\x1bOQ\x1bOR\x1bOS"}, false, fKeys(1, 4)},
        DecodeCase{"XtermF5ToF12",
                   {"\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~"},
                   false,
                   fKeys(5, 12)},
        DecodeCase{"Vt220F1ToF4", {"\x1b[11~\x1b[12~\x1b[13~\x1b[14~"}, false, fKeys(1, 4)},
        DecodeCase{
            "LinuxConsoleF1ToF5", {"\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E"}, false, fKeys(1, 5)},
        DecodeCase{"ModifierFormsKeepTheirKey",
                   {"\x1b[1;2P\x1b[1;5S\x1b[15;5~\x1b[24;2~\x1bO5Q\x1b[1;3A"},
                   false,
                   {fKey(1), fKey(4), fKey(5), fKey(12), fKey(2), key(VkUp)}},
        DecodeCase{"AltDigitsAreFunctionKeys",
                   {"\x1b"
                    "1\x1b"
                    "2\x1b"
                    "3\x1b"
                    "4\x1b"
                    "5\x1b"
                    "6\x1b"
                    "7\x1b"
                    "8\x1b"
                    "9\x1b"
                    "0\x1b-\x1b="},
                   false,
                   fKeys(1, 12)},
        // Navigation keys.
        DecodeCase{"ArrowsBothForms",
                   {"\x1b[A\x1b[B\x1b[C\x1b[D\x1bOA\x1bOD"},
                   false,
                   {key(VkUp), key(VkDown), key(VkRight), key(VkLeft), key(VkUp), key(VkLeft)}},
        DecodeCase{
            "HomeEndInsertDelete",
            {"\x1b[H\x1b[F\x1b[1~\x1b[4~\x1b[2~\x1b[3~"},
            false,
            {key(VkHome), key(VkEnd), key(VkHome), key(VkEnd), key(VkInsert), key(VkDelete)}},
        DecodeCase{"PageUpPageDown", {"\x1b[5~\x1b[6~"}, false, {key(33), key(34)}},
        // Single bytes with a meaning of their own.
        DecodeCase{"CtrlSIsPause", {"\x13"}, false, {KeyEvent{true, 19, 0, false}}},
        DecodeCase{"DelAndCtrlHAreBackspace", {"\x7f\x08"}, false, {kBackspace, kBackspace}},
        DecodeCase{"CrAndLfAreEnter", {"\r\n"}, false, {kEnter, kEnter}},
        DecodeCase{"LettersAsTyped",
                   {"rR"},
                   false,
                   {KeyEvent{true, 'R', 'r', false}, KeyEvent{true, 'R', 'R', false}}},
        DecodeCase{"TabAndCtrlC", {"\t\x03"}, false, {typed(9), typed(3)}},
        // Esc alone, and sequences that arrive in pieces.
        DecodeCase{"LoneEscWaitsForSilence", {"\x1b"}, false, {}, true},
        DecodeCase{"LoneEscAfterSilence", {"\x1b"}, true, {kEsc}},
        DecodeCase{"EscThenRestOfSequenceLater", {"\x1b", "[15~"}, false, {fKey(5)}},
        DecodeCase{"SequenceSplitInTheMiddle", {"\x1b[1", "5;2", "~"}, false, {fKey(5)}},
        DecodeCase{"Ss3Split", {"\x1bO", "P"}, false, {fKey(1)}},
        DecodeCase{"LinuxFormSplit", {"\x1b[", "[B"}, false, {fKey(2)}},
        DecodeCase{"EscThenKeyInTheNextRead", {"\x1b", "x"}, false, {kEsc, typed('x')}},
        DecodeCase{"EscThenEscInTheNextRead", {"\x1b", "\x1b"}, true, {kEsc, kEsc}},
        // Esc and a key in one read: the key with Alt, as the console reports it.
        DecodeCase{"AltLetter", {"\x1bx\x1bR"}, false, {alt(typed('x')), alt(typed('R'))}},
        DecodeCase{"AltKeysOfTheirOwn",
                   {"\x1b\x7f\x1b\r\x1b\x13\x1b\xc3\xa9"},
                   false,
                   {alt(kBackspace), alt(kEnter), alt(key(VkPause)), alt(typed(0x82))}},
        DecodeCase{"AltEsc", {"\x1b\x1b"}, false, {alt(kEsc)}},
        DecodeCase{"AltArrow", {"\x1b\x1b[A"}, false, {alt(key(VkUp))}},
        DecodeCase{"AltWithTheLetterOfAControlString",
                   {"\x1bP", "\x1b]"},
                   false,
                   {alt(typed('P')), alt(typed(']'))}},
        DecodeCase{"EscOThenNoFinalIsAltO", {"\x1bO\x7f"}, false, {alt(typed('O')), kBackspace}},
        DecodeCase{
            "UnfinishedSequenceAfterSilenceIsAltBracket", {"\x1b["}, true, {alt(typed('['))}},
        DecodeCase{"LongerUnfinishedSequenceAfterSilenceIsDropped", {"\x1b[15;"}, true, {}},
        // Sequences that are no key are dropped whole; the keys around them stay.
        DecodeCase{"UnknownSequencesDropped",
                   {"a\x1b[200~\x1b[99~\x1b[?1;2cb\x1b[Z\x1bOM"},
                   false,
                   {typed('a'), typed('b')}},
        DecodeCase{"RxvtShiftAndCtrlFormsKeepTheirKey",
                   {"\x1b[23$\x1b[15^\x1b[2$\x1b[24@"},
                   false,
                   {fKey(11), fKey(5), key(VkInsert), fKey(12)}},
        // Mouse reports are no keys, whatever their three raw bytes hold (from 32 up to
        // 255, UTF-8 look-alikes too) and however they are split across reads.
        DecodeCase{"X10MouseReportsDropped",
                   {"a\x1b[M !!b\x1b[M#\x7f\xff"
                    "c\x1b[M\xc3\xa9\xe2"
                    "d"},
                   false,
                   {typed('a'), typed('b'), typed('c'), typed('d')}},
        DecodeCase{
            "X10MouseReportAcrossReads", {"\x1b", "[M", " ", "\xc3", "\xa9x"}, false, {typed('x')}},
        DecodeCase{"X10MouseReportHeldUntilComplete", {"\x1b[M 5"}, false, {}, true},
        DecodeCase{"UnfinishedMouseReportAfterSilenceIsDropped", {"\x1b[M 5"}, true, {}},
        DecodeCase{"ControlByteBreaksOffAMouseReport", {"\x1b[M \rx"}, false, {kEnter, typed('x')}},
        DecodeCase{"SgrMouseReportsDropped",
                   {"a\x1b[<0;10;5M\x1b[<0;10;5mb\x1b[<35;223;100M", "\x1b[<64;1", "2;3", "Mc"},
                   false,
                   {typed('a'), typed('b'), typed('c')}},
        DecodeCase{"ControlStringsDropped",
                   {"a\x1b]0;title\x07"
                    "b\x1b]11;rgb:0000/0000/0000\x1b\\c\x1bP1$r0m\x1b\\d"
                    "\x1b_apc\x1b\\e"},
                   false,
                   {typed('a'), typed('b'), typed('c'), typed('d'), typed('e')}},
        DecodeCase{"ControlStringAcrossReads",
                   {"\x1b]11;rgb:00", "00/0000\x1b", "\\x"},
                   false,
                   {typed('x')}},
        DecodeCase{
            "ControlStringEndedByAnotherSequence", {"\x1b]unfinished\x1b[A"}, false, {key(VkUp)}},
        DecodeCase{"ControlStringEndedByASequenceInTheNextRead",
                   {"\x1b]unfinished", "\x1b[A"},
                   false,
                   {key(VkUp)}},
        DecodeCase{"ControlStringCancelledByCan", {"\x1bPq\x18z"}, false, {typed('z')}},
        DecodeCase{"UnendedControlStringEndsAtSilence", {"\x1b]garbage"}, true, {}},
        DecodeCase{"ControlStringHeldUntilSilence", {"\x1b]garbage"}, false, {}, true},
        // Typed non-ASCII characters become their code page 437 byte, or '?'.
        DecodeCase{"Utf8ToCodePage", {"\xc3\xa9\xe2\x96\x88"}, false, {typed(0x82), typed(0xDB)}},
        DecodeCase{"Utf8SplitAcrossReads", {"\xe2\x95", "\x91"}, false, {typed(0xBA)}},
        DecodeCase{"Utf8NotInCodePage", {"\xe2\x82\xac"}, false, {typed('?')}},
        DecodeCase{"BrokenUtf8", {"\xff\xc3x"}, false, {typed('?'), typed('?'), typed('x')}},
        DecodeCase{"OverlongUtf8", {"\xe0\x83\xa9"}, false, {typed('?')}},
        DecodeCase{"UnfinishedUtf8AfterSilence", {"\xe2\x95"}, true, {typed('?')}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Random bytes, biased towards Esc and the bytes that follow it, in reads of random length:
// the decoder holds only the start of one key at a time, and after a silence nothing.
TEST(KeyDecoder, RandomBytesAreNeverHeldForLong) {
    // A fixed seed with a linear congruential step makes the byte stream the same on every run;
    // each value keeps the top 24 of the 32 state bits.
    std::uint32_t state = 12345;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    // About two thirds of the bytes come from this string and the rest are random. Esc appears
    // twice in it, so it is drawn twice as often.
    const std::string favourites = "\x1b\x1b[O]P\\\x07~$;0123456789\xc3\xa9";
    KeyDecoder decoder;
    std::vector<KeyEvent> events;
    for (int read = 0; read < 20000; ++read) {
        std::string bytes(1 + next() % 12, '\0');
        for (char& b : bytes)
            b = next() % 3 ? favourites[next() % favourites.size()] : static_cast<char>(next());
        decodeBytes(decoder, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                    events);
        // However the reads split, the decoder never holds more than 40 bytes, and after any
        // timeout it holds none.
        ASSERT_LE(decoder.buffered.size(), 40u) << read;
        if (next() % 8 == 0) {
            decodeTimeout(decoder, events);
            ASSERT_FALSE(decoderHasPartial(decoder));
        }
    }
    // Every event produced is a key press, never a release or a closed-input event.
    for (const KeyEvent& event : events) EXPECT_TRUE(event.keyDown);
}

// F1, Page Down, Up and Ctrl-S all carry asciiChar 0, unlike the kEsc, kBackspace and kEnter
// constants, which carry their control characters.
TEST(KeyDecoder, SpecialKeysCarryNoCharacter) {
    KeyDecoder decoder;
    std::vector<KeyEvent> events;
    const std::string bytes = "\x1bOP\x1b[6~\x1b[A\x13";
    decodeBytes(decoder, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), events);
    ASSERT_EQ(events.size(), 4u);
    for (const KeyEvent& event : events) {
        EXPECT_TRUE(event.keyDown);
        EXPECT_EQ(event.asciiChar, 0);
        EXPECT_FALSE(event.inputClosed);
    }
}

}  // namespace
}  // namespace vireo
