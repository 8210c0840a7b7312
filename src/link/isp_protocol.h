#pragma once
// The exchange between the program and the programmer box, shared by the link and the
// virtual programmer box: command characters, the box's identification answer and the
// AVR serial-programming instructions that the box passes on to the module.
#include <cstdint>

namespace kv::isp {

// The first 8 characters that a box answers to the identification command "ww".
inline constexpr char kIdentAnswer[] = "KVISP2.1";
inline constexpr int kIdentAnswerLength = 8;

inline constexpr char kCmdIdentify = 'w';          // sent twice
inline constexpr char kCmdLeaveProgramming = 'q';  // sent five times
inline constexpr char kCmdEnterProgramming = 'i';  // answer: echo "i" and 3 signature bytes
inline constexpr char kCmdInstruction = 'c';  // followed by 4 instruction bytes, 5 answer bytes

// AVR serial-programming instructions (first byte).
inline constexpr uint8_t kChipErase = 0xAC;  // AC 80 00 00
inline constexpr uint8_t kChipEraseByte2 = 0x80;
inline constexpr uint8_t kReadFlashLow = 0x20;
inline constexpr uint8_t kReadFlashHigh = 0x28;
inline constexpr uint8_t kLoadPageLow = 0x40;
inline constexpr uint8_t kLoadPageHigh = 0x48;
inline constexpr uint8_t kWritePage = 0x4C;
inline constexpr uint8_t kReadEeprom = 0xA0;
inline constexpr uint8_t kWriteEeprom = 0xC0;

// Signatures of the module's processors: 1E 95 02 ATmega32, 1E 95 01 ATmega323,
// 1E 96 xx ATmega644.
inline constexpr uint8_t kSignatureVendor = 0x1E;

}  // namespace kv::isp
