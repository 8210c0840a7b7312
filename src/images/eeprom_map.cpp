#include "images/eeprom_map.h"

#include <array>
#include <initializer_list>
#include <utility>

#include "images/modbuffer.h"
#include "images/module_values.h"
#include "platform/msg_strings.h"
#include "platform/window_port.h"

namespace kv {
namespace {

using Field = EepAddress PeeAddresses::*;
using P = PeeAddresses;

// ---------------------------------------------------------------------------------------
// The blocks that every layout shares.

constexpr int32_t kNameSlotBytes = 11;
// The name slots from address 1 in slot order; the last one exists in build 27 only.
constexpr std::array<Field, 19> kNameSlots = {
    &P::pee_name_e1, &P::pee_name_e2,  &P::pee_name_e3,   &P::pee_name_w1,      &P::pee_name_w2,
    &P::pee_name_gp, &P::pee_name_e4,  &P::pee_name_ti,   &P::pee_name_te,      &P::pee_name_ak,
    &P::pee_name_vs, &P::pee_name_eq,  &P::pee_name_x133, &P::pee_name_station, &P::pee_name_a1,
    &P::pee_name_a2, &P::pee_name_aus, &P::pee_name_an,   &P::pee_name_x199};

// The input block from F: runs of six fields, one per input or analog signal.
struct Run {
  std::array<Field, 6> fields;
  int32_t offset;  // of the first field from F
  int32_t step;    // bytes per field
};
constexpr Run kInputBlock[] = {
    {{&P::pee_fr_e1, &P::pee_fr_e2, &P::pee_fr_e3, &P::pee_fr_w1, &P::pee_fr_w2, &P::pee_fr_gp},
     0,
     1},
    {{&P::pee_flags_e1, &P::pee_flags_e2, &P::pee_flags_e3, &P::pee_flags_w1, &P::pee_flags_w2,
      &P::pee_flags_gp},
     6,
     1},
    {{&P::pee_flags_e4, &P::pee_flags_ti, &P::pee_flags_te, &P::pee_flags_ak, &P::pee_flags_vs,
      &P::pee_flags_eq},
     20,
     1},
    {{&P::pee_ug_e4, &P::pee_ug_ti, &P::pee_ug_te, &P::pee_ug_ak, &P::pee_ug_vs, &P::pee_ug_eq},
     28,
     2},
    {{&P::pee_og_e4, &P::pee_og_ti, &P::pee_og_te, &P::pee_og_ak, &P::pee_og_vs, &P::pee_og_eq},
     44,
     2},
    {{&P::pee_mi_e4, &P::pee_mi_ti, &P::pee_mi_te, &P::pee_mi_ak, &P::pee_mi_vs, &P::pee_mi_eq},
     60,
     2},
    {{&P::pee_ma_e4, &P::pee_ma_ti, &P::pee_ma_te, &P::pee_ma_ak, &P::pee_ma_vs, &P::pee_ma_eq},
     76,
     2},
};

// The phone entries of the older layouts, one field each.
constexpr std::array<Field, 9> kPhoneEntryFields = {&P::pee_r1, &P::pee_r2, &P::pee_r3,
                                                    &P::pee_r4, &P::pee_r5, &P::pee_r6,
                                                    &P::pee_r7, &P::pee_r8, &P::pee_r9};

// The head of the status block, offsets 0 to 166 from E, the same in every build that has
// the field. The end marker and the tail after offset 166 differ by layout.
struct HeadField {
  Field field;
  int32_t offset;
  int32_t from_build;
};
constexpr HeadField kStatusHead[] = {
    {&P::pee_ec, 0, 0},
    {&P::pee_spi, 1, 0},
    {&P::pee_ez, 3, 0},
    {&P::pee_sz, 5, 0},
    {&P::pee_tsz, 7, 0},
    {&P::pee_upi, 9, 0},
    {&P::pee_progstart, 14, 0},
    {&P::pee_warmstart, 16, 0},
    {&P::pee_wshutdown, 18, 0},
    {&P::pee_wpsteht, 20, 0},
    {&P::pee_wempfangsprobleme, 22, 0},
    {&P::pee_wnoint, 24, 0},
    {&P::pee_modemerror1, 26, 0},
    {&P::pee_modemerror2, 28, 0},
    {&P::pee_modemerror3, 30, 0},
    {&P::pee_empfangsprobleme, 32, 0},
    {&P::pee_err_sms_senden, 34, 0},
    {&P::pee_ti_offset, 54, 0},
    {&P::pee_te_offset, 56, 0},
    {&P::pee_adc_ds, 106, 0},
    {&P::pee_simleer, 114, 9},
    {&P::pee_el, 115, 9},
    {&P::pee_er, 121, 9},
    {&P::pee_nspi, 133, 0},
    {&P::pee_guthaben, 135, 9},
    {&P::pee_cent_pro_sms, 137, 9},
    {&P::pee_guthabenwarnung, 138, 9},
    {&P::pee_pu, 140, 10},
    {&P::pee_up, 141, 10},
    {&P::pee_rf, 142, 10},
    {&P::pee_et, 143, 11},
    {&P::pee_etz, 155, 11},
};

// ---------------------------------------------------------------------------------------
// One layout: its anchors, its phone table and the tail of its status block.

using Offset = std::optional<int32_t>;  // from E; empty: the build has no such field

struct Layout {
  int32_t build;  // the build whose layout this is; decides which head fields exist
  bool name_slot19;
  int32_t F;            // pee_fr_e1
  int32_t r1;           // first phone entry
  int32_t entry_bytes;  // kShortPhoneEntryBytes or kPhoneEntryBytes
  int32_t entries;      // 4, 7 or 9 entries with a field each, or the list
  int32_t E;            // pee_ec
  Offset endmarke;      // in the head up to build 12, at the end of the tail from build 14
  Offset ds0, ds1, db1, db2, db3, dbz, email_adr;
  Offset e4x;  // pee_e4x0; the other three follow 2 bytes apart
  Offset datenlogger;
  Offset imp;  // pee_imp1; the other two follow 2 bytes apart
};

// The newest layout in full; every older one as its differences from the one above it.
constexpr Layout kMap27 = {.build = 27,
                           .name_slot19 = true,
                           .F = 216,
                           .r1 = 345,
                           .entry_bytes = kPhoneEntryBytes,
                           .entries = kPhoneListEntries,
                           .E = 1512,
                           .endmarke = 533,
                           .ds0 = 204,
                           .ds1 = 297,
                           .db1 = 390,
                           .db2 = 421,
                           .db3 = 452,
                           .dbz = 483,
                           .email_adr = 485,
                           .e4x = 517,
                           .datenlogger = 525,
                           .imp = 527};

// Build 25: no name slot 19, the input block 11 lower.
constexpr Layout kMap25 = [] {
  Layout m = kMap27;
  m.build = 25;
  m.name_slot19 = false;
  m.F = 205;
  return m;
}();

// Build 24: no S0 impulse resolutions.
constexpr Layout kMap24 = [] {
  Layout m = kMap25;
  m.build = 24;
  m.imp.reset();
  m.endmarke = 527;
  return m;
}();

// Build 23: no data logger.
constexpr Layout kMap23 = [] {
  Layout m = kMap24;
  m.build = 23;
  m.datenlogger.reset();
  m.endmarke = 525;
  return m;
}();

// Build 22: nine phone entries with a field each instead of the list; the status block
// follows them directly.
constexpr Layout kMap22 = [] {
  Layout m = kMap23;
  m.build = 22;
  m.entries = 9;
  m.E = 534;
  return m;
}();

// Build 21: no e4 scaling values.
constexpr Layout kMap21 = [] {
  Layout m = kMap22;
  m.build = 21;
  m.e4x.reset();
  m.endmarke = 517;
  return m;
}();

// Build 17: no third direct command; one ring-count byte.
constexpr Layout kMap17 = [] {
  Layout m = kMap21;
  m.build = 17;
  m.db3.reset();
  m.dbz = 452;
  m.email_adr = 453;
  m.endmarke = 485;
  return m;
}();

// Build 16: one direct command, no ring count; the e-mail address right after it.
constexpr Layout kMap16 = [] {
  Layout m = kMap17;
  m.build = 16;
  m.db2.reset();
  m.dbz.reset();
  m.email_adr = 421;
  m.endmarke = 453;
  return m;
}();

// Build 14: seven phone entries of 16 bytes; no direct command, no e-mail address.
constexpr Layout kMap14 = [] {
  Layout m = kMap16;
  m.build = 14;
  m.entry_bytes = kShortPhoneEntryBytes;
  m.entries = 7;
  m.E = 457;
  m.db1.reset();
  m.email_adr.reset();
  m.endmarke = 390;
  return m;
}();

// Build 12: the phone block 26 higher, a shorter tail, the end marker inside the head.
constexpr Layout kMap12 = [] {
  Layout m = kMap14;
  m.build = 12;
  m.r1 = 371;
  m.E = 483;
  m.ds0 = 190;
  m.ds1 = 283;
  m.endmarke = 36;
  return m;
}();

// Build 11: four phone entries; no direct SMS.
constexpr Layout kMap11 = [] {
  Layout m = kMap12;
  m.build = 11;
  m.entries = 4;
  m.E = 435;
  m.ds0.reset();
  m.ds1.reset();
  return m;
}();

// Build 10: no trigger times and time units (they are head fields from build 11).
constexpr Layout kMap10 = [] {
  Layout m = kMap11;
  m.build = 10;
  return m;
}();

// Build 9: the input and phone blocks higher; no power-up, user-PIN and number flags.
constexpr Layout kMap09 = [] {
  Layout m = kMap10;
  m.build = 9;
  m.F = 247;
  m.r1 = 413;
  m.E = 495;
  return m;
}();

// Build 8: no SIM status, counts, reset times and prepaid values.
constexpr Layout kMap08 = [] {
  Layout m = kMap09;
  m.build = 8;
  m.F = 238;
  m.r1 = 404;
  m.E = 483;
  return m;
}();

void set_run(PeeAddresses& p, std::initializer_list<Field> fields, int32_t first, int32_t step) {
  int32_t address = first;
  for (Field f : fields) {
    p.*f = address;
    address += step;
  }
}

void set_tail(PeeAddresses& p, Field field, int32_t E, const Offset& offset) {
  if (offset) p.*field = E + *offset;
}

// Gives every field of the layout its address; the others stay as they are.
void apply(const Layout& m, PeeAddresses& p) {
  for (size_t k = 0; k < kNameSlots.size(); ++k) {
    if (k == kNameSlots.size() - 1 && !m.name_slot19) break;  // slot 19
    p.*kNameSlots[k] = 1 + kNameSlotBytes * static_cast<int32_t>(k);
  }

  for (const Run& run : kInputBlock)
    for (size_t j = 0; j < run.fields.size(); ++j)
      p.*run.fields[j] = m.F + run.offset + run.step * static_cast<int32_t>(j);

  if (m.entries == kPhoneListEntries) {
    p.pee_r1 = m.r1;
    p.pee_rflags = m.r1 + kPhoneListEntries * m.entry_bytes;
  } else {
    for (int32_t k = 0; k < m.entries; ++k)
      p.*kPhoneEntryFields[static_cast<size_t>(k)] = m.r1 + m.entry_bytes * k;
  }

  for (const HeadField& h : kStatusHead)
    if (m.build >= h.from_build) p.*h.field = m.E + h.offset;

  set_tail(p, &P::pee_endmarke, m.E, m.endmarke);
  set_tail(p, &P::pee_ds0, m.E, m.ds0);
  set_tail(p, &P::pee_ds1, m.E, m.ds1);
  set_tail(p, &P::pee_db1, m.E, m.db1);
  set_tail(p, &P::pee_db2, m.E, m.db2);
  set_tail(p, &P::pee_db3, m.E, m.db3);
  set_tail(p, &P::pee_dbz, m.E, m.dbz);
  set_tail(p, &P::pee_email_adr, m.E, m.email_adr);
  if (m.e4x) set_run(p, {&P::pee_e4x0, &P::pee_e4x1, &P::pee_e4x2, &P::pee_e4x3}, m.E + *m.e4x, 2);
  set_tail(p, &P::pee_datenlogger, m.E, m.datenlogger);
  if (m.imp) set_run(p, {&P::pee_imp1, &P::pee_imp2, &P::pee_imp3}, m.E + *m.imp, 2);
}

constexpr const Layout* kLayouts[] = {&kMap08, &kMap09, &kMap10, &kMap11, &kMap12,
                                      &kMap14, &kMap16, &kMap17, &kMap21, &kMap22,
                                      &kMap23, &kMap24, &kMap25, &kMap27};

// Where a module of build 8 or older keeps its second PIN word when it has no copy of the
// SIM PIN at the usual place; no other field of that layout lies there.
constexpr int32_t kSpareNspi08 = 1008;

LiveEepromReader& live_reader() {
  static LiveEepromReader reader;
  return reader;
}

uint8_t read_live(int32_t address) {
  return live_reader() ? live_reader()(address) : 0;
}

}  // namespace

Pee& pee() {
  static Pee map;
  return map;
}

void reset_pee() {
  pee() = Pee{};
}

void peev1_02_Null() {
  static_cast<PeeAddresses&>(pee()) = PeeAddresses{};
}

void peev1_02_08ini() {
  apply(kMap08, pee());
  // The second PIN word: a module whose words at pee_spi and pee_nspi differ keeps it at
  // the spare address, unless its EEPROM counts as erased. All four bytes are read every
  // time, in this order.
  Pee& p = pee();
  const int32_t spi = *p.pee_spi;
  const int32_t nspi = *p.pee_nspi;
  const uint8_t a0 = read_live(spi);
  const uint8_t b0 = read_live(nspi);
  const uint8_t a1 = read_live(spi + 1);
  const uint8_t b1 = read_live(nspi + 1);
  const bool erased = module_values().eep_erased.value_or(false);
  if ((a0 != b0 || a1 != b1) && !erased) p.pee_nspi = kSpareNspi08;
}

void peev1_02_09ini() {
  apply(kMap09, pee());
}
void peev1_02_10ini() {
  apply(kMap10, pee());
}
void peev1_02_11ini() {
  apply(kMap11, pee());
}
void peev1_02_12ini() {
  apply(kMap12, pee());
}

void peev1_02_14ini() {
  apply(kMap14, pee());
  // The older module model has a GPS row where the newer one has another signal. The
  // English text table puts its own texts back when it is applied.
  if (modBuffer().hw != "KV80p") return;
  WindowPort& w = window();
  w.set_caption("Label17(5)", kGpsRowTexts.caption);
  w.set_tooltip("Label17(5)", kGpsRowTexts.caption_tooltip);
  w.set_tooltip("Txtgp", kGpsRowTexts.name_tooltip);
  w.set_tooltip("CBgp_oe", kGpsRowTexts.flag_tooltip);
}

void peev1_02_16ini() {
  apply(kMap16, pee());
}
void peev1_02_17ini() {
  apply(kMap17, pee());
}
void peev1_02_21ini() {
  apply(kMap21, pee());
}
void peev1_02_22ini() {
  apply(kMap22, pee());
}
void peev1_02_23ini() {
  apply(kMap23, pee());
}
void peev1_02_24ini() {
  apply(kMap24, pee());
}
void peev1_02_25ini() {
  apply(kMap25, pee());
}
void peev1_02_27ini() {
  apply(kMap27, pee());
}

std::optional<PeeAddresses> layout_addresses(int layout) {
  for (const Layout* m : kLayouts) {
    if (m->build != layout) continue;
    PeeAddresses p;
    apply(*m, p);
    return p;
  }
  return std::nullopt;
}

int32_t eeplen_for_map() {
  const EepAddress& email = pee().pee_email_adr;
  return email && *email <= 987 ? 1023 : 2047;
}

void set_live_eeprom_reader(LiveEepromReader reader) {
  live_reader() = std::move(reader);
}
void reset_live_eeprom_reader() {
  live_reader() = nullptr;
}

}  // namespace kv
