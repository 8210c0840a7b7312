#include "platform/sound.h"

#include <QAudioDevice>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>
#include <map>
#include <memory>

#include "platform/folders.h"
#include "platform/settings.h"

namespace kv {
namespace {

void play_through_sound_system(const std::string& file) {
  const QString path = QString::fromStdString(in_working_folder(file));
  if (!QFileInfo(path).isFile()) return;
  if (QMediaDevices::audioOutputs().isEmpty()) return;
  // One effect per file, kept for the run: starting a cue again costs no file read.
  static std::map<QString, std::unique_ptr<QSoundEffect>> effects;
  auto& effect = effects[path];
  if (!effect) {
    effect = std::make_unique<QSoundEffect>();
    effect->setSource(QUrl::fromLocalFile(path));
  }
  effect->play();
}

SoundPlayer& player() {
  static SoundPlayer p = play_through_sound_system;
  return p;
}

}  // namespace

void set_sound_player(SoundPlayer p) {
  player() = std::move(p);
}
void reset_sound_player() {
  player() = play_through_sound_system;
}

void play_wav(std::string file) {
  if (settings_values().speaker != 1) return;
  if (player()) player()(file);
}

}  // namespace kv
