// What the module commands cost beyond their link calls. Through the virtual programmer box
// paced at 38400 baud (ATmega644), the read command, the write command and a whole code
// update run with the real main window (offscreen), every dialog answered at once; each is
// followed by the same link calls made directly (with the update's prescribed 3 s pause),
// alternating the two. The ratio command/direct is the commands' own cost.
//
// Usage: commands_bench [--quick] [rounds]   (--quick: 16 KB code instead of 60 KB)
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "commands/code_file_dialog.h"
#include "commands/module_commands.h"
#include "commands/programmer_tab.h"
#include "dialogs/frm_values.h"
#include "dialogs/scripted_answers.h"
#include "editor/main_window.h"
#include "files/kvb_file.h"
#include "fixture.h"
#include "images/eeprom_map.h"
#include "images/module_values.h"
#include "images/version_selection.h"
#include "link/modisp.h"
#include "platform/end_program.h"
#include "platform/folders.h"
#include "platform/serial.h"
#include "platform/settings.h"
#include "platform/sound.h"
#include "platform/wait.h"
#include "startup/main_window_port.h"
#include "startup/shared_state.h"
#include "support/box_launcher.h"
#include "texts/texts.h"

namespace {

using Clock = std::chrono::steady_clock;
struct Ended {};

double seconds(const std::function<void()>& run) {
  const auto t0 = Clock::now();
  run();
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

void load_code() {
  kv::set_next_file_answer("v1-02j-27.kvb");
  kv::CBut_ROMfromFi_Click();
}

// The link calls of each command, made directly.
void direct_read() {
  auto& mb = kv::modBuffer();
  kv::init_isp();
  kv::peev1_02_ini(mb.versionrom);
  kv::EEPread();
  kv::ReadRomString(mb.romcalibstart + 1, 5);
}
void direct_write() {
  kv::init_isp();
  kv::EEPwrite();
  const int32_t spi = *kv::pee().pee_spi;
  kv::EEPreadByte(spi + 1);
  kv::EEPreadByte(spi);
}
void direct_update() {
  kv::init_isp();
  kv::WaitMs(3000);
  kv::romwrite();
  direct_write();
  kv::QuitProgramming();
}

}  // namespace

int main(int argc, char* argv[]) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  bool quick = false;
  int rounds = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quick") == 0)
      quick = true;
    else
      rounds = std::max(1, std::atoi(argv[i]));
  }
  QTemporaryDir dir;
  kv::set_settings_file(dir.filePath(QStringLiteral("settings.ini")).toStdString());
  kv::set_working_folder(dir.path().toStdString());
  kv::reset_shared_state();
  kv::set_sound_player([](const std::string&) {});
  kv::set_program_ender([](int) { throw Ended{}; });
  kv::frmMain();
  kv::attach_window(&kv::main_window_port());
  kv::connect_programmer_tab();
  kv::main_texte_de();
  kv::scripted_answers().only_scripted = true;
  // The value dialogs are answered with their prefilled text as soon as they are up.
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [] {
    if (auto* dialog = qobject_cast<kv::ValueDialog*>(QApplication::activeModalWidget()))
      if (dialog->isVisible()) dialog->CBut_ok->click();
  });
  answer.start(5);

  kvfixture::CodeFileOptions code;
  code.cpu = kvfixture::Cpu::ATmega644;
  code.code_length = quick ? 16384 : 61440;
  code.calib.version = "v1-02j-27";
  kv::peev1_02_ini("v1-02j-27");
  code.eeprom = kvfixture::eeprom_image({2048, *kv::pee().pee_endmarke, 5});
  kv::reset_pee();
  kvfixture::write_scrambled(dir.filePath(QStringLiteral("v1-02j-27.kvb")).toStdString(),
                             kvfixture::code_file(code));
  kvfixture::write_scrambled(dir.filePath(QStringLiteral("15123.kvb")).toStdString(),
                             kvfixture::backup_file(code), code.code_length);
  kvtest::BoxLauncher box(
      {.cpu = 644, .pace = true, .flash = kvfixture::flash_memory(code), .eeprom = code.eeprom});
  if (!box.start()) {
    std::fprintf(stderr, "cannot start the box: %s\n", box.error().c_str());
    return 1;
  }
  kv::init_isp();
  kv::peev1_02_ini(kv::modBuffer().versionrom);
  kv::romread();
  kv::module_values().ispi = "7261";

  double read_cmd = 0, read_direct = 0, write_cmd = 0, write_direct = 0, update_cmd = 0,
         update_direct = 0;
  const auto update_command = [] {
    load_code();
    kv::set_next_msg_answer(kv::MsgAnswer::Ok);
    kv::set_next_msg_answer(kv::MsgAnswer::Left);
    kv::set_next_box_answer(kv::MessageBoxAnswer::Ok);
    return seconds([] {
      try {
        kv::CBut_ROMtoKV_Click();
      } catch (const Ended&) {
      }
    });
  };
  const auto update_links = [] {
    load_code();
    const std::string caption = kv::window().caption("CBut_ROMtoKV");
    const double s = seconds(direct_update);
    // romwrite leaves its last percentage on the button, which the command puts back.
    kv::window().set_caption("CBut_ROMtoKV", caption);
    return s;
  };
  // Odd rounds make the direct calls first, so neither side always finds the module as the
  // other left it.
  for (int i = 0; i < rounds; ++i) {
    const bool direct_first = i % 2 == 1;
    if (direct_first) read_direct += seconds(direct_read);
    read_cmd += seconds(kv::CBut_EEPfromKV_Click);
    if (!direct_first) read_direct += seconds(direct_read);
    if (direct_first) write_direct += seconds(direct_write);
    write_cmd += seconds(kv::CBut_EEPtoKV_Click);
    if (!direct_first) write_direct += seconds(direct_write);
    if (direct_first) update_direct += update_links();
    update_cmd += update_command();
    if (!direct_first) update_direct += update_links();
  }
  std::printf("| command (%s) | command s | direct link calls s | command/direct |\n",
              quick ? "16 KB code" : "60 KB code");
  std::printf("|---|---|---|---|\n");
  std::printf("| read parameters | %.2f | %.2f | %.3f |\n", read_cmd / rounds, read_direct / rounds,
              read_cmd / read_direct);
  std::printf("| write parameters | %.2f | %.2f | %.3f |\n", write_cmd / rounds,
              write_direct / rounds, write_cmd / write_direct);
  std::printf("| code update | %.2f | %.2f | %.3f |\n", update_cmd / rounds, update_direct / rounds,
              update_cmd / update_direct);
  if (kv::scripted_answers().unanswered != 0)
    std::printf("(%d windows left unanswered)\n", kv::scripted_answers().unanswered);
  kv::set_mscomm(nullptr);
  return 0;
}
