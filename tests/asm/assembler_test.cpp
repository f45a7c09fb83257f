// Sources and the ROM text they assemble to; every kind of error with its place and
// message; the listing.
#include "asm/assembler.h"

#include <gtest/gtest.h>

#include <string>

namespace vireo {
namespace {

// The ROM lines without their CR LF, joined with blanks: short to write in a table.
std::string romLines(const AssembledProgram& program) {
    // Each ROM line ends in CR LF, so `end` finds every line's pair and `at` steps 2 past it:
    // "M0000=0007\r\nM0001=abcd\r\n" becomes "M0000=0007 M0001=abcd", and an empty ROM text gives
    // "".
    std::string text = formatRomText(program);
    std::string joined;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        if (!joined.empty()) joined += ' ';
        joined += text.substr(at, end - at);
        at = end + 2;
    }
    return joined;
}

// Each diagnostic goes on its own line under the name "p.asm", so "" means the program had no
// errors, and a mismatch shows every message.
std::string allErrors(const AssembledProgram& program) {
    std::string text;
    for (const AsmError& e : program.errors) text += formatDiagnostic("p.asm", e) + "\n";
    return text;
}

// `name` labels a failing case; `rom` is the expected output of romLines, and it is "" when no
// words are defined.
struct SourceCase {
    const char* name;
    std::string source;
    const char* rom;
};

TEST(Assembler, SourcesGiveTheirRomLines) {
    // Worked values: the forward label is 3 because JMP takes words 0-1 and NOP word 2; BASE+2-1
    // is $100+2-1 = $101; 10 - -5 is 15 ($000f), and -1 is stored as $ffff; in the word list `end`
    // is 5, one past the five words; `a + b` is 1 + 1 = 2 because both labels name the second NOP;
    // the ROM lists only defined words, sorted by address whatever the order of the .org blocks.
    const SourceCase cases[] = {
        {"one-word instruction", "NOP", "M0000=0000"},
        {"two-word instruction", "LDA $1234", "M0000=0001 M0001=1234"},
        {"mnemonics in any case, decimal", "lDa 4660\nhlt", "M0000=0001 M0001=1234 M0002=00ff"},
        {"character operand", "LDAN 'A'", "M0000=0005 M0001=0041"},
        {"escapes", "LDAN '\\''\n.string \"\\\"\\\\\\n\\r\\t\\0\\x7F\\xfe\"",
         "M0000=0005 M0001=0027 M0002=0022 M0003=005c M0004=000a M0005=000d M0006=0009 "
         "M0007=0000 M0008=007f M0009=00fe"},
        {"forward label", "JMP end\nNOP\nend: HLT", "M0000=003b M0001=0003 M0002=0000 M0003=00ff"},
        {"only the defined words", ".org $10\nNOP\n.org $20\nHLT", "M0010=0000 M0020=00ff"},
        {"in address order", ".org $20\nHLT\n.org $10\nNOP", "M0010=0000 M0020=00ff"},
        {"equ and arithmetic", ".equ BASE $100\nLDA BASE+2-1", "M0000=0001 M0001=0101"},
        {"equ with a comma, from a label above", "a: NOP\n.equ B, a + 1\n.word B",
         "M0000=0000 M0001=0001"},
        {"negative values", "LDAN -1\n.word -32768, 10 - -5, --3",
         "M0000=0005 M0001=ffff M0002=8000 M0003=000f M0004=0003"},
        {"word list with labels and characters", "here: .word 1, here, 'z', $FFFF, end\nend:",
         "M0000=0001 M0001=0000 M0002=007a M0003=ffff M0004=0005"},
        {"vectors", ".org $FFFA\n.word 1, 2, 3, 4, 5, 6",
         "Mfffa=0001 Mfffb=0002 Mfffc=0003 Mfffd=0004 Mfffe=0005 Mffff=0006"},
        {"comments, blank lines, CR LF, tabs",
         "NOP ; first\r\n\r\n\t; only a comment\r\n\tHLT\t\r\n", "M0000=0000 M0001=00ff"},
        {"label alone on its line", ".org $400\nstart:\n  NOP\n.org $FFFF\n.word start",
         "M0400=0000 Mffff=0400"},
        {"two labels on one line", "NOP\na: b: NOP\n.word a + b",
         "M0000=0000 M0001=0000 M0002=0002"},
        {"a label on an .org line names the new address", "x: .org $40\n.word x", "M0040=0040"},
        {"semicolon inside a string", ".string \";\" ; comment", "M0000=003b"},
        {"directives in any case", ".ORG 5\n.Word 7", "M0005=0007"},
        {"the last word of memory", ".org $FFFF\nHLT", "Mffff=00ff"},
        {"a byte above 127 in a string", ".string \"\xe9\"", "M0000=00e9"},
        {"labels are case-sensitive", "a: NOP\nA: NOP\n.word a, A",
         "M0000=0000 M0001=0000 M0002=0000 M0003=0001"},
        {"empty source", "", ""},
    };
    for (const SourceCase& c : cases) {
        const AssembledProgram program = assemble(c.source);
        // Errors are compared first, so a failing source reports its diagnostics rather than only
        // a wrong ROM.
        EXPECT_EQ(allErrors(program), "") << c.name;
        EXPECT_EQ(romLines(program), c.rom) << c.name;
    }
}

TEST(Assembler, RomTextEndsEveryLineWithCrLf) {
    // LDXN assembles to opcode $0007 followed by its operand, and both lines, the last one
    // included, end in CR LF.
    EXPECT_EQ(formatRomText(assemble("LDXN $ABCD")), "M0000=0007\r\nM0001=abcd\r\n");
}

// An empty `error` means the source must assemble with no error at all, as in the raw-tab case.
struct ErrorCase {
    std::string source;
    const char* error;  // the first error, "line:column: message"
};

TEST(Assembler, ErrorsNameTheirLineColumnAndProblem) {
    const ErrorCase cases[] = {
        // Mnemonics and operands.
        {"  FOO", "1:3: unknown mnemonic 'FOO'"},
        {"NOP\nloop NOP", "2:1: unknown mnemonic 'loop'"},
        {"LDA", "1:4: LDA needs an operand"},
        {"ldan ; no value", "1:6: LDAN needs an operand"},
        {"NOP 5", "1:5: NOP takes no operand"},
        {"LDA 5 6", "1:7: expected the end of the line after the operand, found a number"},
        {"LDA +", "1:6: expected a value, found the end of the line"},
        {"LDA ,", "1:5: expected a value, found ','"},
        {"5", "1:1: expected a label, a mnemonic or a directive, found a number"},
        // Symbols.
        {"JMP nowhere", "1:5: undefined symbol 'nowhere'"},
        {"a: NOP\n  a: NOP", "2:3: label 'a' is already defined at line 1"},
        {"a: NOP\n.equ a 1", "2:1: symbol 'a' is already defined at line 1"},
        {".org later\nlater: NOP", "1:6: symbol 'later' is not defined above this line"},
        {".equ A B\n.equ B 1", "1:8: symbol 'B' is not defined above this line"},
        // Values beyond 16 bits.
        {"LDAN $10000", "1:6: number does not fit in 16 bits"},
        {"LDAN 99999999999999999999999", "1:6: number does not fit in 16 bits"},
        {"LDAN 65535+1", "1:6: value 65536 does not fit in 16 bits"},
        {".word 0, -32769", "1:10: value -32769 does not fit in 16 bits"},
        {".equ BIG 40000\n.word BIG+BIG", "2:7: value 80000 does not fit in 16 bits"},
        {".equ BIG 70000", "1:10: number does not fit in 16 bits"},
        {".org -1", "1:6: .org address -1 lies outside $0000-$ffff"},
        // Layout.
        {".org 0\nNOP\nNOP\n.org 1\nHLT",
         "5:1: address $0001 is already filled by line 3 (overlapping .org regions)"},
        {".org $FFFF\nLDA 0", "2:1: the program runs past $ffff"},
        {".org $FFFE\n.string \"abc\"", "2:1: the program runs past $ffff"},
        // Directives.
        {".foo 1", "1:1: unknown directive '.foo'"},
        {". org", "1:1: expected a directive name after '.'"},
        {".string 5", "1:9: .string needs a text in double quotes, found a number"},
        {".string \"a\" \"b\"",
         "1:13: expected the end of the line after the string, found a string"},
        {".equ 5 5", "1:6: .equ needs a name, found a number"},
        {".equ X", "1:7: .equ needs a value"},
        {".word 1,", "1:9: expected a value, found the end of the line"},
        {".org 1 2", "1:8: expected the end of the line after the address, found a number"},
        // Numbers, characters and strings.
        {"LDAN 12ab", "1:8: bad digit 'a' in a decimal number"},
        {"LDAN $12g", "1:9: bad digit 'g' in a hexadecimal number"},
        {"LDAN $", "1:6: expected hexadecimal digits after '$'"},
        {".string \"abc", "1:9: unterminated string"},
        {".string \"abc\\", "1:13: unterminated string"},
        {"LDAN 'a", "1:6: unterminated character constant"},
        {"LDAN '", "1:6: unterminated character constant"},
        {"LDAN ''", "1:6: empty character constant"},
        {"LDAN 'ab'", "1:6: character constant holds more than one character"},
        {"LDAN '\xc3\xa9'", "1:6: character constant holds more than one character"},
        {".string \"\\q\"", "1:10: unknown escape: \\ followed by 'q'"},
        {".string \"\\x4\"", "1:10: \\x needs two hexadecimal digits"},
        {".string \"a\x02\"", "1:11: control character \\x02 in a string (write it as an escape)"},
        {"LDAN '\t'", ""},  // a raw tab is allowed
        // Junk.
        {std::string("\x01NOP"), "1:1: unexpected character \\x01"},
        {std::string("NOP\0", 4), "1:4: unexpected character \\x00"},
        {"NOP \xc3\xa9", "1:5: unexpected character \\xc3"},
        {"NOP # comment", "1:5: unexpected character '#'"},
        {"NOP\rHLT", "1:4: unexpected character \\x0d"},
        {std::string(5000, 'x'), "1:4097: line is longer than 4096 characters"},
    };
    for (const ErrorCase& c : cases) {
        const AssembledProgram program = assemble(c.source);
        const std::string first =
            program.errors.empty() ? "" : formatDiagnostic("p.asm", program.errors[0]);
        // A non-empty expectation gains the "p.asm:" prefix that formatDiagnostic puts first; only
        // the first error is compared, so later follow-on errors do not matter.
        EXPECT_EQ(first, c.error[0] ? "p.asm:" + std::string(c.error) : "") << c.source;
    }
}

TEST(Assembler, EveryErrorIsReportedInLineOrder) {
    const AssembledProgram program = assemble("JMP nowhere\nFOO\nLDA\nx: NOP\nx: NOP\n");
    EXPECT_EQ(allErrors(program),
              "p.asm:1:5: undefined symbol 'nowhere'\n"
              "p.asm:2:1: unknown mnemonic 'FOO'\n"
              "p.asm:3:4: LDA needs an operand\n"
              "p.asm:5:1: label 'x' is already defined at line 4\n");
    EXPECT_FALSE(program.tooManyErrors);
}

TEST(Assembler, StopsAfterTooManyErrors) {
    std::string source;
    // Each "FOO" line gives one error, three times the cap in all; only kMaxErrors are kept, and
    // tooManyErrors records that the cap was reached.
    for (int i = 0; i < 3 * kMaxErrors; ++i) source += "FOO\n";
    const AssembledProgram program = assemble(source);
    EXPECT_EQ(program.errors.size(), static_cast<std::size_t>(kMaxErrors));
    EXPECT_TRUE(program.tooManyErrors);
}

TEST(Assembler, BinaryJunkIsReportedNeverCrashes) {
    std::string junk;
    // 167 is odd, so i * 167 + 13 runs through all 256 byte values in every 256 steps: the 4096
    // bytes hold each value 16 times, NUL and the control bytes included.
    for (int i = 0; i < 4096; ++i) junk += static_cast<char>((i * 167 + 13) % 256);
    const AssembledProgram program = assemble(junk);
    // Some error is all that is required; reaching this check at all shows the junk did not crash
    // the assembler.
    EXPECT_FALSE(program.errors.empty());
}

TEST(Assembler, ListingShowsAddressWordsAndSourceLine) {
    const std::string source =
        "; a comment\n"
        "        .equ COUNT 3\n"
        "        .org $0400\n"
        "start:  LDXN COUNT     ; count\n"
        "loop:\n"
        "        DEX\n"
        "msg:    .string \"abcdefg\"\n"
        "        .org $FFFF\n"
        "        .word start\n";
    const AssembledProgram program = assemble(source);
    ASSERT_EQ(allErrors(program), "");
    // Words go three to a listing line, and further lines carry only an address: "abcdefg" at
    // $0403 fills $0403-$0405, $0406-$0408 and $0409. A label-only line shows its address and no
    // words, an .equ shows "=" and its value, and comment and .org lines show no address. `loop`
    // is $0402 because LDXN COUNT takes two words.
    EXPECT_EQ(formatListing(program, source),
              "                      ; a comment\r\n"
              "      =0003                   .equ COUNT 3\r\n"
              "                              .org $0400\r\n"
              "0400  0007 0003       start:  LDXN COUNT     ; count\r\n"
              "0402                  loop:\r\n"
              "0402  0032                    DEX\r\n"
              "0403  0061 0062 0063  msg:    .string \"abcdefg\"\r\n"
              "0406  0064 0065 0066\r\n"
              "0409  0067\r\n"
              "                              .org $FFFF\r\n"
              "ffff  0400                    .word start\r\n");
}

TEST(Assembler, AByteOrderMarkAtTheStartIsSkipped) {
    const std::string mark = "\xEF\xBB\xBF";
    const std::string source = "start: LDAN 'A'\r\n HLT\r\n";
    // The same source with and without the three-byte mark must give the same errors (none), the
    // same ROM text and the same listing; each listing is given the source text it was assembled
    // from.
    const AssembledProgram marked = assemble(mark + source);
    EXPECT_EQ(allErrors(marked), "");
    EXPECT_EQ(formatRomText(marked), formatRomText(assemble(source)));
    EXPECT_EQ(formatListing(marked, mark + source), formatListing(assemble(source), source));
    // Columns on the first line count from after the mark.
    EXPECT_EQ(allErrors(assemble(mark + "FOO\n")), "p.asm:1:1: unknown mnemonic 'FOO'\n");
    // Only at the very start: elsewhere the bytes are no text of a source.
    EXPECT_EQ(allErrors(assemble("NOP\n" + mark + "NOP\n")),
              "p.asm:2:1: unexpected character \\xef\n");
}

}  // namespace
}  // namespace vireo
