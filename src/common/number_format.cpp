/*
 * Writes numbers as fixed-width text: lower-case hexadecimal of four or eight digits and
 * zero-filled decimal of five. Each format* function fills a caller's buffer from its last digit
 * backward, without a terminating null, and returns the count written. The append* and string
 * helpers wrap them with a stack buffer.
 */
#include "common/number_format.h"

#include <cstdio>

namespace vireo {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

}  // namespace

// Takes the low nibble for each position from the right, so 255 becomes "00ff".
int formatHex4(char* out, std::uint16_t value) {
    for (int i = 3; i >= 0; --i) {
        out[i] = kHexDigits[value & 0xF];
        value = static_cast<std::uint16_t>(value >> 4);
    }
    return 4;
}

int formatHex8(char* out, std::uint32_t value) {
    for (int i = 7; i >= 0; --i) {
        out[i] = kHexDigits[value & 0xF];
        value >>= 4;
    }
    return 8;
}

int formatDec5(char* out, std::uint16_t value) {
    for (int i = 4; i >= 0; --i) {
        out[i] = static_cast<char>('0' + value % 10);
        value = static_cast<std::uint16_t>(value / 10);
    }
    return 5;
}

// Fixed offsets: '$' at 0, hex digits 1-4, '[' at 6, decimal digits 7-11, ']' at 12.
int formatHexDec(char* out, std::uint16_t value) {
    out[0] = '$';
    formatHex4(out + 1, value);
    out[5] = ' ';
    out[6] = '[';
    formatDec5(out + 7, value);
    out[12] = ']';
    return 13;
}

void appendHex4(std::string& out, std::uint16_t value) {
    char buffer[4];
    out.append(buffer, static_cast<std::size_t>(formatHex4(buffer, value)));
}

void appendDec5(std::string& out, std::uint16_t value) {
    char buffer[5];
    out.append(buffer, static_cast<std::size_t>(formatDec5(buffer, value)));
}

void appendHexDec(std::string& out, std::uint16_t value) {
    char buffer[13];
    out.append(buffer, static_cast<std::size_t>(formatHexDec(buffer, value)));
}

// snprintf pads to four digits but never truncates, so values above $ffff print with more digits.
std::string toHex4(int value) {
    char buffer[16];
    int length = std::snprintf(buffer, sizeof buffer, "%04x", static_cast<unsigned>(value));
    return std::string(buffer, static_cast<std::size_t>(length));
}

std::string toDec5(std::uint16_t value) {
    char buffer[5];
    return std::string(buffer, static_cast<std::size_t>(formatDec5(buffer, value)));
}

std::string hexDec(std::uint16_t value) {
    char buffer[13];
    return std::string(buffer, static_cast<std::size_t>(formatHexDec(buffer, value)));
}

}  // namespace vireo
