#include "dialogs/scripted_answers.h"

namespace kv {

ScriptedAnswers& scripted_answers() {
  static ScriptedAnswers answers;
  return answers;
}

std::optional<FileAnswer> next_file_answer(const QString& dialog) {
  ScriptedAnswers& script = scripted_answers();
  script.shown_file_dialogs.push_back(dialog);
  if (!script.file.empty()) {
    FileAnswer answer = script.file.front();
    script.file.pop_front();
    return answer;
  }
  if (!script.only_scripted) return std::nullopt;
  ++script.unanswered;
  return FileAnswer{{}, FileDialogButton::Cancel};
}

void tell_shown(const QString& text) {
  // The hook runs as a copy of its own: one that clears or replaces itself (a test that acts
  // on the first such message only) would otherwise destroy the closure it is running in.
  const std::function<void(const QString&)> hook = scripted_answers().on_shown;
  if (hook) hook(text);
}

void reset_scripted_answers() {
  scripted_answers() = ScriptedAnswers{};
}

}  // namespace kv
