#include "commands/programmer_tab.h"

#include <QPushButton>

#include "commands/code_file_dialog.h"
#include "commands/module_commands.h"
#include "commands/parameter_file_dialogs.h"
#include "editor/main_window.h"
#include "forms/window_registry.h"
#include "platform/end_program.h"

namespace kv {

void register_command_windows() {
  register_window("frmROMfromFi", &frmROMfromFi);
  register_window("frmEEPfromFi", &frmEEPfromFi);
  register_window("frmEEPtoFi", &frmEEPtoFi);
}

void connect_programmer_tab() {
  register_command_windows();
  FrmMain& main = frmMain();
  const struct {
    const char* button;
    void (*handler)();
  } commands[] = {
      {"CBut_EEPfromKV", CBut_EEPfromKV_Click}, {"CBut_EEPtoKV", CBut_EEPtoKV_Click},
      {"CBut_EEPfromFi", CBut_EEPfromFi_Click}, {"CBut_EEPtoFi", CBut_EEPtoFi_Click},
      {"CBut_ROMfromFi", CBut_ROMfromFi_Click}, {"CBut_ROMtoKV", CBut_ROMtoKV_Click},
  };
  for (const auto& command : commands)
    if (auto* button = main.control<QPushButton>(command.button))
      QObject::connect(button, &QPushButton::clicked, &main,
                       [handler = command.handler] { in_window_event(handler); });
}

}  // namespace kv
