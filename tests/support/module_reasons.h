#pragma once
// What the German texts say when the run's module is not behind the programmer box: another
// module, a box whose module does not answer, or no box at all.
namespace kvtest {

inline constexpr char kReasonAnotherModule[] =
    "Am Programmer steckt ein anderer KORVELINE als beim Programmstart. Bitte starten Sie das "
    "Programm mit diesem KORVELINE neu: beim Start wird seine Sicherungskopie angelegt, und "
    "seine Werte werden gelesen.";
inline constexpr char kReasonNoModule[] =
    "Am Programmer antwortet kein KORVELINE. Bitte stecken Sie den KORVELINE an, mit dem das "
    "Programm gestartet wurde.";
inline constexpr char kReasonNoBox[] =
    "Der Programmer wurde an keinem COM-Port gefunden. Bitte schließen Sie ihn mit dem "
    "KORVELINE an, mit dem das Programm gestartet wurde.";

}  // namespace kvtest
