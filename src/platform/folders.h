#pragma once
#include <string>

namespace kv {

// The current working folder, captured at start; every bare file name of the program
// (code, parameter and backup files, sounds) refers to it.
std::string working_folder();
void set_working_folder(std::string folder);

// The program's own folder: captures and the phone-number table go there.
std::string program_folder();
void set_program_folder(std::string folder);

// The path of a bare name in the working folder (a name with a folder stays as it is).
std::string in_working_folder(const std::string& name);
std::string in_program_folder(const std::string& name);

}  // namespace kv
