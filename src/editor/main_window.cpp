#include "editor/main_window.h"

#include <QCloseEvent>
#include <QDate>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStatusBar>
#include <QStyleOptionTabWidgetFrame>
#include <QTabWidget>
#include <QTime>
#include <QTimer>

#include "editor/editor_behaviour.h"
#include "editor/main_window_design.h"
#include "forms/control_table.h"
#include "forms/form_instance.h"
#include "link/modisp.h"
#include "platform/end_program.h"
#include "platform/msg_strings.h"
#include "platform/program.h"
#include "platform/window_port.h"

namespace kv {
namespace {

// The tab control: its pages start below the tab strip, while the design counts the
// positions on a page from the tab control's corner.
class TabControl final : public QTabWidget {
 public:
  using QTabWidget::QTabWidget;
  // Where a page's top left corner lies inside the tab control.
  QPoint page_offset() const {
    QStyleOptionTabWidgetFrame option;
    initStyleOption(&option);
    return style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, this).topLeft();
  }
};

// A small program icon, drawn here: the lit lamp on a blue square.
QIcon program_icon() {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(20, 70, 160));
  painter.drawRoundedRect(QRectF(0.5, 0.5, 15.0, 15.0), 3.0, 3.0);
  painter.setBrush(QColor(0, 200, 0));
  painter.drawEllipse(QRectF(4.0, 4.0, 8.0, 8.0));
  return QIcon(pixmap);
}

struct LampNames {
  const char* lit;
  const char* unlit;
};

LampNames lamp_names(Lamp lamp) {
  switch (lamp) {
    case Lamp::Module:
      return {"LED_KVvorhanden", "LED_KVnvorhanden"};
    case Lamp::Code:
      return {"LED_ROMvorhanden", "LED_ROMnvorhanden"};
    case Lamp::Parameters:
      return {"LED_EEPvorhanden", "LED_EEPnvorhanden"};
  }
  return {"", ""};
}

FormInstance<FrmMain>& instance() {
  // The editor's handlers belong to the window from its first moment on.
  static FormInstance<FrmMain> form([](FrmMain& window) { install_editor_behaviour(window); });
  return form;
}

}  // namespace

FrmMain::FrmMain() {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QStringLiteral("%1  %2").arg(QString::fromUtf8(kProgramName),
                                              QString::fromUtf8(kMakerWebAddress)));
  setWindowIcon(program_icon());

  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("frmMain.client"));
  setCentralWidget(client);

  auto* tabs = new TabControl(client);
  tabs_ = tabs;
  tabs->setObjectName(QStringLiteral("SSTab1"));
  tabs->setGeometry(twips_rect(0, 0, kSSTab1Width, kSSTab1Height));
  ControlBuilder builder(client);
  builder.add(tabs);
  for (int tab = 0; tab < 4; ++tab) {
    auto* page = new QWidget;
    page->setObjectName(tab_page_name(tab));
    tabs->addTab(page, QString::fromUtf8(kTabCaptions[tab]));
  }
  const QPoint offset = tabs->page_offset();
  for (int tab = 0; tab < 4; ++tab)
    builder.add_container(tab_page_name(tab), tabs->widget(tab), -offset);
  builder.build(editor_tabs_design());
  builder.build(programmer_tab_design());
  builder.finish();
  // The keyboard goes from the tab strip through the shown page in reading order.
  QWidgetList order{tabs};
  for (int tab = 0; tab < 4; ++tab) order.append(reading_order(tabs->widget(tab)));
  set_tab_order(order);

  timer1_ = new QTimer(this);
  timer1_->setObjectName(QStringLiteral("Timer1"));
  timer1_->setInterval(1000);
  builder.add(timer1_);

  build_status_bar();
  builder.add(status_bar_);
  keep_controls(builder);

  watch_tab_surface();

  current_tab_ = tabs_->currentIndex();
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
    previous_tab_ = current_tab_;
    current_tab_ = index;
    emit SSTab1_Click(previous_tab_);
  });

  // The client area; nothing moves or resizes with the frame but the status bar, which
  // stays along the bottom.
  resize(twips_to_pixels(kFrmMainWidth), twips_to_pixels(kFrmMainHeight));
}

FrmMain::~FrmMain() = default;

void FrmMain::build_status_bar() {
  status_bar_ = new QStatusBar(this);
  status_bar_->setObjectName(QStringLiteral("sbStatusBar"));
  status_bar_->setFixedHeight(twips_to_pixels(kStatusBarHeight));
  status_bar_->setSizeGripEnabled(false);
  setStatusBar(status_bar_);

  auto panel = [this](int number, int width_twips) {
    auto* label = new QLabel(status_bar_);
    label->setObjectName(control_name("sbStatusBar.Panels", number));
    label->setTextFormat(Qt::PlainText);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setFixedWidth(twips_to_pixels(width_twips));
    label->setIndent(3);
    return label;
  };
  QLabel* text = panel(1, kStatusTextPanelWidth);
  text->setText(QString::fromUtf8(kMakerWebAddress));
  text->setToolTip(text->text());
  date_panel_ = panel(2, kStatusClockPanelWidth);
  time_panel_ = panel(3, kStatusClockPanelWidth);
  date_panel_->setAlignment(Qt::AlignCenter);
  time_panel_->setAlignment(Qt::AlignCenter);
  status_bar_->addWidget(text);
  status_bar_->addPermanentWidget(date_panel_);
  status_bar_->addPermanentWidget(time_panel_);

  // The date and time panels keep their own clock, apart from Timer1.
  clock_ = new QTimer(this);
  clock_->setObjectName(QStringLiteral("sbStatusBar.clock"));
  clock_->setInterval(1000);
  connect(clock_, &QTimer::timeout, this, &FrmMain::update_clock);
  clock_->start();
  update_clock();

  // QStatusBar reports no double click: catch it here. A double click on a panel reaches
  // the bar too, since the panels do not take mouse events.
  status_bar_->installEventFilter(this);
}

void FrmMain::update_clock() {
  date_panel_->setText(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
  time_panel_->setText(QTime::currentTime().toString(QStringLiteral("HH:mm")));
}

void FrmMain::watch_tab_surface() {
  // The tab strip and the pages belong to the tab control. A mouse that merely moves is
  // reported only to widgets that track it, so they all track it and report here.
  tab_surface_ = {tabs_, tabs_->tabBar()};
  for (int tab = 0; tab < tabs_->count(); ++tab) {
    QWidget* page = tabs_->widget(tab);
    if (!tab_surface_.contains(page->parentWidget())) tab_surface_.append(page->parentWidget());
    tab_surface_.append(page);
  }
  for (QWidget* surface : tab_surface_) {
    surface->setMouseTracking(true);
    surface->installEventFilter(this);
  }
}

bool FrmMain::on_tab_surface(const QWidget* watched, QPoint position) const {
  if (watched == tabs_->tabBar()) return true;
  // The tab control and the page stack hand a move on their children to them; a control
  // placed on a page that passes a move on is not the tab control either.
  return watched->childAt(position) == nullptr;
}

bool FrmMain::eventFilter(QObject* watched, QEvent* event) {
  if (watched == status_bar_ && event->type() == QEvent::MouseButtonDblClick) {
    emit sbStatusBar_DblClick();
    return true;
  }
  if (event->type() == QEvent::MouseMove) {
    auto* surface = qobject_cast<QWidget*>(watched);
    if (surface != nullptr && tab_surface_.contains(surface)) {
      const auto* move = static_cast<QMouseEvent*>(event);
      const QPoint local = move->position().toPoint();
      if (on_tab_surface(surface, local)) {
        const QPoint at = surface->mapTo(tabs_, local);
        int shift = 0;
        if (move->modifiers() & Qt::ShiftModifier) shift |= 1;
        if (move->modifiers() & Qt::ControlModifier) shift |= 2;
        if (move->modifiers() & Qt::AltModifier) shift |= 4;
        int button = 0;
        if (move->buttons() & Qt::LeftButton) button |= 1;
        if (move->buttons() & Qt::RightButton) button |= 2;
        if (move->buttons() & Qt::MiddleButton) button |= 4;
        emit SSTab1_MouseMove(button, shift, at.x() * 15, at.y() * 15);
      }
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void FrmMain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (shown_before_) return;
  shown_before_ = true;
  // Centred on the screen when first shown.
  if (const QScreen* s = screen(); s != nullptr) {
    QRect frame = frameGeometry();
    frame.moveCenter(s->availableGeometry().center());
    move(frame.topLeft());
  }
}

void FrmMain::closeEvent(QCloseEvent* event) {
  // Closing in the middle of a module operation would leave the module with part of its
  // code or parameters: the close waits until the operation is over, and until the user has
  // confirmed an outcome that is shown. An operation that waits for its user before it
  // writes anything stops instead: its open dialog goes, and nothing is written.
  if (module_busy() || outcomes_shown > 0) {
    event->ignore();
    close_when_idle();
    show_close_waits();
    cancel_user_wait();
    return;
  }
  int16_t cancel = 0;
  in_window_event([this, &cancel] { run_unload(cancel); });
  if (cancel != 0)
    event->ignore();
  else
    event->accept();
}

void FrmMain::close_when_idle() {
  if (close_wait_ != nullptr) return;
  close_wait_ = new QTimer(this);
  close_wait_->setObjectName(QStringLiteral("closeWait"));
  close_wait_->setInterval(100);
  connect(close_wait_, &QTimer::timeout, this, [this] {
    if (module_busy() || outcomes_shown > 0) {
      // The operation may have written the label meanwhile (the code update's parameter
      // write reads the module's identity again).
      show_close_waits();
      return;
    }
    close_wait_->deleteLater();
    close_wait_ = nullptr;
    close();
  });
  close_wait_->start();
}

void FrmMain::show_close_waits() {
  // The close box does nothing else that the user could see until the operation is over:
  // the module's status label says that the program ends then. The notice passes through
  // the label and leaves the size of its column as the status lines gave it.
  WindowPort& w = kv::window();  // the port, not the widget's own window
  if (w.caption("LB_KVInfo") != msg().msg_ende_nach_vorgang)
    w.set_progress_caption("LB_KVInfo", msg().msg_ende_nach_vorgang);
}

void FrmMain::run_unload(int16_t& cancel) {
  // Until the start-up module installs the unload procedure (leave programming mode,
  // close the port, end the program), closing the window just closes it.
  if (unload_) unload_(cancel);
}

void FrmMain::set_lamp(Lamp lamp, bool on) {
  const LampNames names = lamp_names(lamp);
  auto* lit = control<QWidget>(names.lit);
  auto* unlit = control<QWidget>(names.unlit);
  if (lit == nullptr || unlit == nullptr) return;
  // Show the new picture first, so the pair never shows no lamp at all.
  (on ? lit : unlit)->setHidden(false);
  (on ? unlit : lit)->setHidden(true);
}

bool FrmMain::lamp(Lamp lamp) const {
  const QWidget* lit = control<QWidget>(lamp_names(lamp).lit);
  return lit != nullptr && !lit->isHidden();
}

OutcomeShown::OutcomeShown() {
  ++frmMain().outcomes_shown;
}
OutcomeShown::~OutcomeShown() {
  --frmMain().outcomes_shown;
}

FrmMain& frmMain() {
  return instance().get();
}

bool frmMain_loaded() {
  return instance().loaded();
}

void unload_frmMain() {
  instance().unload();
}

}  // namespace kv
