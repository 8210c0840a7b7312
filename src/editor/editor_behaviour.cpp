#include "editor/editor_behaviour.h"

#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <functional>

#include "editor/field_enabling.h"
#include "editor/field_families.h"
#include "editor/frm_direkt_sms.h"
#include "editor/inactivity_close.h"
#include "editor/main_window.h"
#include "editor/phone_list.h"
#include "editor/sim_pin.h"
#include "platform/end_program.h"

namespace kv {
namespace {

// Runs a text field's check when it loses the focus to another control of the window.
// Focus lost because another window became active or a popup opened is no leaving of the
// field. Catching the focus change itself, not the end of an edit, also checks a field
// left unchanged.
class FocusLossWatcher final : public QObject {
 public:
  using QObject::QObject;

  void watch(QLineEdit* edit, std::function<void()> handler) {
    handlers_.insert(edit, std::move(handler));
    edit->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::FocusOut) return false;
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return false;
    // A box that is being destroyed is no longer a line edit; nothing is left to check.
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit == nullptr || !frmMain_loaded()) return false;
    const auto it = handlers_.constFind(edit);
    if (it != handlers_.constEnd()) (*it)();
    return false;
  }

 private:
  QHash<QObject*, std::function<void()>> handlers_;
};

// Enter in a text box runs its handler; the key itself goes on to the box.
class EnterKeyWatcher final : public QObject {
 public:
  EnterKeyWatcher(QObject* parent, std::function<void()> handler)
      : QObject(parent), handler_(std::move(handler)) {}

 protected:
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) handler_();
    }
    return false;
  }

 private:
  std::function<void()> handler_;
};

}  // namespace

void install_editor_behaviour(FrmMain& window) {
  auto* watcher = new FocusLossWatcher(&window);
  for (const QString& name : checked_fields())
    if (auto* edit = window.control<QLineEdit>(name))
      watcher->watch(edit, [name] { field_LostFocus(name); });

  using FlagHandler = void (*)(int);
  const std::pair<const char*, FlagHandler> flag_boxes[] = {{"CB_r1", &CB_r1_Click},
                                                            {"CB_r2", &CB_r2_Click},
                                                            {"CB_r3", &CB_r3_Click},
                                                            {"CB_r4", &CB_r4_Click}};
  for (int i = 0; i < 6; ++i) {
    if (auto* edit = window.control<QLineEdit>("Txtr", i))
      watcher->watch(edit, [i] { Txtr_LostFocus(i); });
    for (const auto& [name, handler] : flag_boxes)
      if (auto* box = window.control<QCheckBox>(name, i))
        QObject::connect(box, &QCheckBox::toggled, &window, [handler, i] { handler(i); });
  }

  for (const QString& name : exclusion_boxes())
    if (auto* box = window.control<QCheckBox>(name))
      QObject::connect(box, &QCheckBox::toggled, &window, [name] { exclusion_Click(name); });

  // The SIM PIN handler may ask a question and then change the PIN through the module:
  // it runs after the focus change or the key has been handled.
  if (auto* spi = window.control<QLineEdit>(QStringLiteral("TxTspi"))) {
    watcher->watch(spi, [&window] { QTimer::singleShot(0, &window, [] { TxTspi_LostFocus(); }); });
    spi->installEventFilter(new EnterKeyWatcher(
        spi, [&window] { QTimer::singleShot(0, &window, [] { TxTspi_KeyPress(13); }); }));
  }
  if (auto* upi = window.control<QLineEdit>(QStringLiteral("TxTupi")))
    watcher->watch(upi, [] { TxTupi_LostFocus(); });

  if (auto* up = window.control<QCheckBox>(QStringLiteral("CBup")))
    QObject::connect(up, &QCheckBox::toggled, &window, [] { CBup_Click(); });
  if (auto* scroll = window.control<QScrollBar>(QStringLiteral("VScroll_rn")))
    QObject::connect(scroll, &QScrollBar::valueChanged, &window, [] { VScroll_rn_Change(); });

  if (auto* direct_sms = window.control<QPushButton>("CBut_e1", 0))
    QObject::connect(direct_sms, &QPushButton::clicked, &window, [] { CBut_e1_Click(0); });

  QObject::connect(window.Timer1(), &QTimer::timeout, &window,
                   [] { in_window_event(Timer1_Timer); });
  QObject::connect(&window, &FrmMain::SSTab1_MouseMove, &window, &SSTab1_MouseMove);

  QObject::connect(&window, &FrmMain::SSTab1_Click, &window,
                   [](int previous) { SSTab1_Click(previous); });
}

}  // namespace kv
