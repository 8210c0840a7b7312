#pragma once
// The language modules: ModSprache_de (German) and ModSprache_uk (English). Each brings the
// windows' texts into line with the chosen language and with the firmware build of the
// module (`versionrom`), and fills `title` and the msg_ strings that the rest of the
// program shows.
//
// Who applies them: the start procedure, while it waits for the start dialog's OK, once
// when the wait begins and again whenever the box "English" changes (splash_texte_de while
// the box is clear, splash_texte_uk otherwise), then once after the start dialog
// (apply_main_texts); the parameter read applies the main texts again at its end. Nothing
// else applies texts.
namespace kv {

void splash_texte_de();
void splash_texte_uk();
void main_texte_de();
void main_texte_uk();

// The main texts of the chosen language: main_texte_uk when `lang` is 1, else main_texte_de.
void apply_main_texts();

}  // namespace kv
