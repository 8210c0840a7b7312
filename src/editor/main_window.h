#pragma once
// frmMain, the program's main window: the tab control SSTab1 with the three editor tabs
// and the Programmer tab, the status bar, the timer Timer1, the window's public values.
// The window holds no behaviour of its own; the handlers of the other modules connect to
// its controls, which they find by system name through control<T>().
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/window_port.h"

class QStatusBar;
class QTabWidget;
class QTimer;
class QLabel;

namespace kv {

class FrmMain final : public QMainWindow {
  Q_OBJECT

 public:
  FrmMain();
  ~FrmMain() override;

  // A control (or the tab control, status bar, timer, a tab page) by its system name;
  // nullptr when there is none.
  QObject* find_control(const QString& name) const { return controls_.value(name); }
  const QHash<QString, QObject*>& controls() const { return controls_; }

  QTabWidget* SSTab1() const { return tabs_; }
  QStatusBar* sbStatusBar() const { return status_bar_; }
  QTimer* Timer1() const { return timer1_; }

  // The tab shown before the last change of tab (QTabWidget does not report it).
  int previous_tab() const { return previous_tab_; }

  // The lamp pairs: lights one picture of the pair and hides the other.
  void set_lamp(Lamp lamp, bool on);
  bool lamp(Lamp lamp) const;

  // The unload procedure that runs when the window is closed or the program ends through
  // it (set by the start-up module). It may set cancel to keep the window open.
  using UnloadProcedure = std::function<void(int16_t& cancel)>;
  void set_unload_procedure(UnloadProcedure procedure) { unload_ = std::move(procedure); }
  void run_unload(int16_t& cancel);

  // Public values of the window: empty when it is created.
  std::string saved_caption;      // a command button's caption while it shows a percentage
  int32_t copy_index = 0;         // loop counter of the code update's copies
  std::string spi_pending_value;  // a SIM PIN typed in TxTspi that the module has not got

 signals:
  // SSTab1 shows another tab; passes the tab shown before.
  void SSTab1_Click(int previous_tab);
  // A double click anywhere on the status bar.
  void sbStatusBar_DblClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void build_status_bar();
  void update_clock();

  QHash<QString, QObject*> controls_;
  QTabWidget* tabs_ = nullptr;
  QStatusBar* status_bar_ = nullptr;
  QLabel* date_panel_ = nullptr;
  QLabel* time_panel_ = nullptr;
  QTimer* timer1_ = nullptr;
  QTimer* clock_ = nullptr;
  int current_tab_ = 0;
  int previous_tab_ = 0;
  bool shown_before_ = false;
  UnloadProcedure unload_;
};

// The one main window, created on first use.
FrmMain& frmMain();
bool frmMain_loaded();
// Destroys the window (tests, and the program's orderly end).
void unload_frmMain();

// A control of the main window by system name, "Label17(5)" for array elements;
// nullptr when there is none or it is of another kind.
template <class T>
T* control(const QString& name) {
  return qobject_cast<T*>(frmMain().find_control(name));
}
template <class T>
T* control(const char* name) {
  return control<T>(QString::fromUtf8(name));
}
template <class T>
T* control(const char* name, int index) {
  return control<T>(QStringLiteral("%1(%2)").arg(QString::fromUtf8(name)).arg(index));
}

}  // namespace kv
