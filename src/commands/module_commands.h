#pragma once
// The module commands of the Programmer tab: read the parameters from the module, write
// them to it, and update its firmware with the loaded code. Each is the click handler of
// its button. A command does not start while another module operation runs (the
// module-busy guard), and holds the guard for its whole run.
#include <cstdint>

namespace kv {

// CBut_EEPfromKV: reads the module's EEPROM into the image and, when it is valid for a
// served firmware, fills the editor from it.
void CBut_EEPfromKV_Click();

// CBut_EEPtoKV: the editor's values (unless the module's EEPROM counts as erased) and the
// SIM PIN into the image, the image into the module, the stored PIN read back.
void CBut_EEPtoKV_Click();

// The parameter write itself, as the button and the code update run it. Result: 1 when
// the module confirmed every byte, 0 after a failed write, -1 (kWriteRefused) when nothing
// was sent: no programmer box answered, the module behind it is not the run's, or the image
// belongs to another firmware (`versioneep`) than the one the module runs.
int32_t parameter_write();

// CBut_ROMtoKV: the code update.
void CBut_ROMtoKV_Click();

// The code update's error numbers. 2 also stands for a serial number other than the one in
// the module's flash. 5 and 7 are ours: 5, the code was programmed but the
// parameter write that follows it failed; 7, the module behind the box is not the run's
// (another module, or none answering), found before the dialogs or right before the erase.
enum CodeUpdateError : int32_t {
  kNoProgrammer = 1,
  kSerialOutOfRange = 2,
  kBackupFile = 3,
  kFlashTimeout = 4,
  kParameterWrite = 5,
  kNotConfirmed = 6,
  kOtherModule = 7,
};

}  // namespace kv
