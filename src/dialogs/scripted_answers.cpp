#include "dialogs/scripted_answers.h"

namespace kv {

ScriptedAnswers& scripted_answers() {
  static ScriptedAnswers answers;
  return answers;
}

void reset_scripted_answers() {
  scripted_answers() = ScriptedAnswers{};
}

}  // namespace kv
