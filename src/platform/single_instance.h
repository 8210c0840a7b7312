#pragma once
// One running instance of the program: a lock file in the user's runtime folder (or the
// temporary folder where there is none). The first instance holds it for its whole run, and
// every end of the program (end_program) removes it; a lock left by a process that is gone
// without an end of its own, a later start takes over.
#include <string>

namespace kv {

// True when another running instance holds the lock; otherwise this instance takes it.
bool another_instance_running();

// Tests keep the lock in a folder of their own and let go of it between runs.
void set_instance_lock_file(std::string path);
std::string instance_lock_file();
void release_instance_lock();

}  // namespace kv
