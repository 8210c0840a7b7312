#pragma once
// Where the language modules put their texts: the controls of the main window and of the
// dialogs by system name. A control that does not exist is skipped; a test can have the
// skipped targets reported to it, since a misspelt name would otherwise fail unseen.
#include <QString>
#include <functional>
#include <string>

namespace kv::texts {

// Captions and tooltips of the main window's controls ("Label17", 23).
void caption(const char* name, int index, const QString& text);
void tooltip(const char* name, int index, const QString& text);
QString tooltip_of(const char* name, int index);
inline void caption(const char* name, const QString& text) {
  caption(name, -1, text);
}
inline void tooltip(const char* name, const QString& text) {
  tooltip(name, -1, text);
}

// The tab control: shows tab `tab` (as a user's change of tab does, with its checks) and
// names it.
void select_tab(int tab, const QString& caption);

// The same for the controls of another window, found by its registered name (the window is
// created when it is not loaded); an empty control name addresses the window's caption.
void form_caption(const char* window, const char* name, int index, const QString& text);
void form_tooltip(const char* window, const char* name, int index, const QString& text);
QString form_tooltip_of(const char* window, const char* name, int index);
void form_hide(const char* window);

// The main window's caption; `title` is then taken from it.
void main_caption(const QString& text);
void status_bar_tooltip(const QString& text);

// The build number of `versionrom` (0 while it is empty), which the texts follow.
int texts_build();

// The prompts of the two value dialogs (creates them hidden).
void value_prompts(const QString& serial_prompt, const QString& spi_prompt);
// The parameter-file write dialog's texts.
void write_dialog(const QString& caption, const QString& button, const QString& label);

// A UTF-8 text of the tables as the program's Windows-1252 bytes.
std::string bytes(const QString& text);

// Told of every assignment that found no target of a kind that takes it: the window and the
// control ("frmMain: Label17(23)"). None by default.
using MissedTarget = std::function<void(const QString& target)>;
void set_missed_target_recorder(MissedTarget recorder);
void reset_text_targets();

}  // namespace kv::texts
