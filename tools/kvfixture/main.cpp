// kvfixture: writes one synthetic module file. Usage: kvfixture --help
#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>
#include <stdexcept>

#include "demo_module.h"
#include "fixture.h"
#include "images/eeprom_map.h"
#include "images/version_selection.h"

namespace {

int fail(const std::string& why) {
  std::fprintf(stderr, "kvfixture: %s\n", why.c_str());
  return 2;
}

std::optional<int32_t> number(const QCommandLineParser& parser, const QString& name) {
  if (!parser.isSet(name)) return std::nullopt;
  bool ok = false;
  const int value = parser.value(name).toInt(&ok);
  if (!ok) throw std::invalid_argument("--" + name.toStdString() + " needs a whole number");
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCommandLineParser parser;
  parser.setApplicationDescription(
      "Writes a synthetic module file.\n"
      "Kinds: code (code file), backup (backup file), parameter (parameter file),\n"
      "old (code file of the old layout), all scrambled as .kvb files;\n"
      "flash, eeprom (raw memory images for the virtual programmer box).");
  parser.addHelpOption();
  parser.addPositionalArgument("kind", "code, backup, parameter, old, flash or eeprom");
  parser.addPositionalArgument("output", "the file to write");
  parser.addOptions({
      {"cpu", "atmega32, atmega323 or atmega644 (atmega32)", "cpu", "atmega32"},
      {"version", "firmware version text (v1-02j-27)", "text", "v1-02j-27"},
      {"serial", "serial number (15123)", "digits", "15123"},
      {"hw", "hardware id, QTR-62 or QTR-61 (QTR-62)", "text", "QTR-62"},
      {"time", "time stamp text (17.12.2026 04:00:00)", "text", "17.12.2026 04:00:00"},
      {"tag", "calibration block tag (170)", "n"},
      {"code-length", "code part length R (32768)", "n"},
      {"eeprom-size", "EEPROM image size (the processor's)", "n"},
      {"end-marker",
       "address of the end marker 0xCD, 0xAB, or \"map\" for the version's own address", "address"},
      {"seed", "pattern seed of the EEPROM image (0)", "n"},
      {"demo",
       "the EEPROM image is the demo module's set-up, laid out by the version's address "
       "map, instead of the pattern (it has its own end marker)"},
      {"filler", "0xFF bytes after the trailer (1)", "n"},
      {"image-offset", "old layout: offset S of the EEPROM image (1024)", "n"},
      {"length", "old layout: file length (4096)", "n"},
  });
  parser.process(app);
  const QStringList args = parser.positionalArguments();
  if (args.size() != 2) return fail("give a kind and an output file (see --help)");
  const std::string kind = args[0].toStdString();
  const std::string output = args[1].toStdString();

  try {
    const auto cpu = kvfixture::cpu_from_name(parser.value("cpu").toStdString());
    if (!cpu) return fail("unknown processor " + parser.value("cpu").toStdString());

    kvfixture::EepromOptions eeprom;
    eeprom.size = number(parser, "eeprom-size").value_or(kvfixture::eeprom_size(*cpu));
    if (parser.value("end-marker") == QLatin1String("map")) {
      // Where the firmware of this version keeps its end marker, as the program reads it.
      const auto map = kv::address_map_of(parser.value("version").toStdString());
      if (!map || !map->pee_endmarke) return fail("the version has no address map");
      eeprom.end_marker = *map->pee_endmarke;
    } else {
      eeprom.end_marker = number(parser, "end-marker");
    }
    eeprom.seed = static_cast<uint8_t>(number(parser, "seed").value_or(0));

    kvfixture::CodeFileOptions code;
    code.cpu = *cpu;
    code.calib.version = parser.value("version").toStdString();
    code.calib.serial = parser.value("serial").toStdString();
    code.calib.hardware = parser.value("hw").toStdString();
    code.calib.timestamp = parser.value("time").toStdString();
    code.calib.tag = static_cast<uint8_t>(number(parser, "tag").value_or(170));
    code.code_length = number(parser, "code-length").value_or(code.code_length);
    code.filler = number(parser, "filler").value_or(code.filler);
    code.eeprom = parser.isSet("demo")
                      ? kvfixture::demo_eeprom(parser.value("version").toStdString(), eeprom.size)
                      : kvfixture::eeprom_image(eeprom);

    bool written = false;
    if (kind == "code") {
      written = kvfixture::write_scrambled(output, kvfixture::code_file(code));
    } else if (kind == "backup") {
      written = kvfixture::write_scrambled(output, kvfixture::backup_file(code), code.code_length);
    } else if (kind == "parameter") {
      written = kvfixture::write_scrambled(
          output, kvfixture::parameter_file(code.eeprom, code.calib.version));
    } else if (kind == "old") {
      kvfixture::OldLayoutOptions old;
      old.cpu = *cpu;
      old.version = code.calib.version;
      old.eeprom = code.eeprom;
      old.image_offset = number(parser, "image-offset").value_or(old.image_offset);
      old.length = number(parser, "length").value_or(old.length);
      written = kvfixture::write_scrambled(output, kvfixture::old_layout_file(old));
    } else if (kind == "flash") {
      written = kvfixture::write_raw(output, kvfixture::flash_memory(code));
    } else if (kind == "eeprom") {
      written = kvfixture::write_raw(output, code.eeprom);
    } else {
      return fail("unknown kind " + kind);
    }
    if (!written) {
      std::fprintf(stderr, "kvfixture: cannot write %s\n", output.c_str());
      return 1;
    }
  } catch (const std::invalid_argument& e) {
    return fail(e.what());
  }
  return 0;
}
