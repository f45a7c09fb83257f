// Number texts used on screens and in files: lower-case hexadecimal, zero-filled.
#pragma once

#include <cstdint>
#include <string>

namespace vireo {

// Lower-case hexadecimal, zero-filled to at least four digits ("00ff" for 255).
std::string toHex4(int value);
// Five zero-filled decimal digits ("08191").
std::string toDec5(std::uint16_t value);
// "$hhhh [ddddd]", the usual form of a 16-bit value.
std::string hexDec(std::uint16_t value);

// Writes the same texts into a caller's buffer without allocating; each returns the
// number of characters written (4, 5, 13 and 8).
int formatHex4(char* out, std::uint16_t value);
int formatDec5(char* out, std::uint16_t value);
int formatHexDec(char* out, std::uint16_t value);
// The same texts appended to a string.
void appendHex4(std::string& out, std::uint16_t value);
void appendDec5(std::string& out, std::uint16_t value);
void appendHexDec(std::string& out, std::uint16_t value);

// The low 16 bits of a typed number: where a 16-bit quantity is meant, only they count.
inline std::uint16_t low16(int value) {
    return static_cast<std::uint16_t>(static_cast<unsigned>(value) & 0xFFFFu);
}

// Eight zero-filled lower-case hexadecimal digits of a 32-bit value ("0000001a").
int formatHex8(char* out, std::uint32_t value);

}  // namespace vireo
