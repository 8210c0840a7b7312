#pragma once
// The program's name: the application name of the settings store, the title of its
// windows and message boxes.
namespace kv {

inline constexpr const char* kProgramName = "KV-Programmer";

}  // namespace kv
