// The link's processor table against the processors' data sheets and the signature rule:
// 1E 96 xx is an ATmega644, 1E 95 01 an ATmega323, any other 1E 95 xx an ATmega32.
#include "link/processors.h"

#include <gtest/gtest.h>

#include "link/modisp.h"

namespace {

TEST(Processors, SignatureSizesAndCalibrationStart) {
  struct Case {
    uint8_t family, part;
    int32_t cpu, flash, eeprom, calib_start;
  };
  const Case cases[] = {
      {0x95, 0x02, 32, 32768, 1024, 42},  {0x95, 0x01, 323, 32768, 1024, 40},
      {0x95, 0x07, 32, 32768, 1024, 42},  {0x96, 0x09, 644, 65536, 2048, 56},
      {0x96, 0x02, 644, 65536, 2048, 56},
  };
  for (const Case& c : cases) {
    const kv::Processor* p = kv::processor_by_signature(c.family, c.part);
    ASSERT_NE(p, nullptr) << int(c.family) << " " << int(c.part);
    EXPECT_EQ(p->cpu, c.cpu);
    EXPECT_EQ(p->flash_bytes, c.flash);
    EXPECT_EQ(p->eeprom_bytes, c.eeprom);
    EXPECT_EQ(p->calib_start, c.calib_start);
    EXPECT_EQ(p->page_words, 64);  // the link writes a page after every 64th word
    EXPECT_EQ(kv::flash_size(c.cpu), c.flash);
    EXPECT_EQ(kv::eeprom_size(c.cpu), c.eeprom);
  }
  EXPECT_EQ(kv::processor_by_signature(0x94, 0x02), nullptr);
  EXPECT_EQ(kv::processor_by_signature(0x97, 0x01), nullptr);
  EXPECT_EQ(kv::processor(0), nullptr);
  EXPECT_EQ(kv::flash_size(0), 0);
  EXPECT_EQ(kv::eeprom_size(168), 0);
}

}  // namespace
