#pragma once
// The few text rules of the system's original runtime that the program relies on:
// a leading number read from a text, a number written with a sign place, 1-based
// substrings. They live here once; field checks, transfer and dialogs all use them.
#include <cstdint>
#include <string>

namespace kv {

// Leading decimal number of a text: leading blanks, tabs and line feeds are skipped,
// an optional sign, digits, an optional fraction and exponent. 0 when there is none.
double Val(const std::string& text);

// A number as text with its sign place: " 12", "-3". Whole numbers have no fraction.
std::string Str(double value);
std::string Str(int64_t value);

// 1-based substring of at most len characters (all the rest when len is negative).
std::string Mid(const std::string& text, int64_t start, int64_t len = -1);
std::string Left(const std::string& text, int64_t len);
std::string Right(const std::string& text, int64_t len);
std::string LCase(std::string text);
std::string Trim(const std::string& text);

// Whole number rounded the way the original runtime converts to an integer:
// halves go to the even neighbour.
int64_t CLng(double value);

}  // namespace kv
