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

void reset_scripted_answers() {
  scripted_answers() = ScriptedAnswers{};
}

}  // namespace kv
