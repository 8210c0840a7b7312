#pragma once
#include <functional>
#include <string>

namespace kv {

// Plays a .wav file of the working folder asynchronously when the setting `speaker` is 1;
// otherwise nothing. A missing file or a machine without an audio device stays silent.
void play_wav(std::string file);

// Who actually plays a cue. The program plays it through the sound system; tests
// install a recorder. The player is called only when `speaker` is 1.
using SoundPlayer = std::function<void(const std::string& file)>;
void set_sound_player(SoundPlayer player);
void reset_sound_player();

}  // namespace kv
