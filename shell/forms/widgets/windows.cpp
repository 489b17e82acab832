/*
 * Builds the windows of the desktop shell and connects their buttons, menus and toolbar to the
 * review functions in the vistra namespace. The main window owns the session, which it passes to
 * those functions, and hands them callbacks so they can report notices and progress without
 * knowing about widgets. A typical run loads a deck, asks for a run type, lets the user pick
 * discharges, starts KOR-W as a child process and then runs the check modules, whose reports open
 * in the view window. The path of the latest result is kept so the View and Print buttons have
 * something to act on. Dialogs and file choosers can be replaced through the seams given to the
 * constructor.
 */
#include "shell/forms/widgets/windows.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QStatusBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextStream>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "shell/forms/explain.h"
#include "shell/forms/jobcopy.h"

namespace vistra_ui {

namespace {
// QString::fromStdString reads the bytes as UTF-8, so text passed through here must be UTF-8 or
// plain ASCII.
QString q(const std::string& s) { return QString::fromStdString(s); }
QStringList qlines(const std::vector<std::string>& v) {
  QStringList l;
  for (const std::string& s : v) l << q(s);
  return l;
}
}  // namespace

// ---------------------------------------------------------------------------------------
// Printing window

PrintWindow::PrintWindow(QWidget* parent) : QDialog(parent) {
  setObjectName("frmPrinter");
  setWindowTitle("Printer");
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(new QLabel("Printing...", this));
  cancel_ = new QPushButton("Cancel", this);
  cancel_->setObjectName("cmdCancel");
  lay->addWidget(cancel_);
  // The click only sets a flag. The print loop tests it between lines, so the painter is always
  // ended by print() itself and not from inside a click handler.
  connect(cancel_, &QPushButton::clicked, this, [this] { cancel_pressed_ = true; });
}

// Draws the lines top to bottom and returns the number of pages started, including one that was
// cut short by Cancel. Zero means the painter could not begin on the printer. An empty list still
// gives 1, so callers can use zero as the failure test. The cancelled pointer may be null.
int PrintWindow::print(const std::vector<std::string>& lines, QPrinter& printer,
                       const std::function<void(int)>& after_line, bool* cancelled) {
  // The flag is cleared per call, so a Cancel from an earlier print does not stop this one.
  cancel_pressed_ = false;
  show();
  QPainter p;
  int pages = 0;
  if (!p.begin(&printer)) {
    hide();
    if (cancelled) *cancelled = false;
    return 0;
  }
  QFont f("Courier");
  f.setStyleHint(QFont::TypeWriter);
  f.setPointSize(9);
  p.setFont(f);
  const int h = p.fontMetrics().lineSpacing();
  const QRect page = p.viewport();
  // drawText takes a baseline, not a top edge, so the first line starts one line height down; at y
  // = 0 its text would lie above the page.
  int y = h;
  pages = 1;
  for (size_t i = 0; i < lines.size(); ++i) {
    // The test keeps one spare line height at the bottom for descenders. With h = 15 and a page
    // height of 100, baselines 15, 30, 45, 60 and 75 fit; the next is 90, and 90 + 15 = 105
    // exceeds 100, so that line goes to a new page at y = 15.
    if (y + h > page.height()) {
      printer.newPage();
      ++pages;
      y = h;
    }
    p.drawText(0, y, q(lines[i]));
    y += h;
    // The callback gets a count starting at 1, after the line is drawn and before events are
    // handled. A Cancel pressed from inside it therefore stops the loop on this same line.
    if (after_line) after_line(int(i) + 1);
    // This loop blocks the normal event loop, so without this call the Cancel click would not
    // arrive until printing was over.
    QCoreApplication::processEvents();
    if (cancel_pressed_) break;
  }
  p.end();
  hide();
  if (cancelled) *cancelled = cancel_pressed_;
  return pages;
}

// ---------------------------------------------------------------------------------------
// Run-type form

RunTypeForm::RunTypeForm(QWidget* parent, bool floodway, bool multiple,
                         std::function<void(const vistra::Notice&)> notice, std::function<void()> help)
    : QDialog(parent) {
  setObjectName("frmRunType");
  setWindowTitle("Select Discharge Menu");
  auto* lay = new QVBoxLayout(this);
  auto* title = new QLabel("Select Discharge Menu", this);
  title->setObjectName("lblTitle");
  lay->addWidget(title);
  static const char* const captions[3] = {"   Floodway Run", "   Single Profile Run", "   Multiple Profiles Run"};
  static const char* const notes[3][2] = {{"Uses two profiles, one with encroachment.", "Will not perform profile check."},
                                          {"Uses a single profile. ", "Will not perform floodway and profile checks."},
                                          {"Uses two to four profiles without encroachment. ", "Will only perform profile check."}};
  static const char* const names[3] = {"chkFloodway", "chkSingle", "chkMultiple"};
  for (int k = 0; k < 3; ++k) {
    boxes_[k] = new QCheckBox(captions[k], this);
    boxes_[k]->setObjectName(names[k]);
    lay->addWidget(boxes_[k]);
    lay->addWidget(new QLabel(QString(notes[k][0]) + "\n" + notes[k][1], this));
    // Makes the check boxes exclusive while still letting the user clear the ticked one, which
    // leaves none selected. The clicked signal comes from user clicks and not from setChecked, so
    // clearing the others does not call this handler again.
    connect(boxes_[k], &QCheckBox::clicked, this, [this, k](bool on) {
      if (on)
        for (int j = 0; j < 3; ++j)
          if (j != k) boxes_[j]->setChecked(false);
    });
  }
  boxes_[0]->setEnabled(floodway);
  boxes_[2]->setEnabled(multiple);
  auto* row = new QHBoxLayout;
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("cmdOK");
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("cmdCancel");
  auto* helpb = new QPushButton("Help", this);
  helpb->setObjectName("cmdHelp");
  row->addWidget(ok);
  row->addWidget(cancel);
  row->addWidget(helpb);
  lay->addLayout(row);
  // Takes the ticked box and stores its type before accept(), since the caller reads chosen_ as
  // soon as exec() returns. The types array must stay in the same order as the boxes. With nothing
  // ticked the notice is shown and the form stays open.
  connect(ok, &QPushButton::clicked, this, [this, notice] {
    static const vistra::RunType types[3] = {vistra::RunType::Floodway, vistra::RunType::Single, vistra::RunType::Multiple};
    for (int k = 0; k < 3; ++k)
      if (boxes_[k]->isChecked()) {
        chosen_ = types[k];
        accept();
        return;
      }
    notice(vistra::Notice{vistra::Icon::Exclamation, {}, {"Please first select type of run."}});
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(helpb, &QPushButton::clicked, this, [help] { help(); });
}

// ---------------------------------------------------------------------------------------
// View window

ViewWindow::ViewWindow(MainWindow* main) : QWidget(main), main_(main) {
  setObjectName("frmView");
  auto* outer = new QVBoxLayout(this);

  dframe_ = new QWidget(this);
  dframe_->setObjectName("fraDischarge");
  auto* d = new QGridLayout(dframe_);
  auto* title = new QLabel("Select Discharge Menu", dframe_);
  run_label_ = new QLabel(dframe_);
  run_label_->setObjectName("lblRunType");
  active_ = new QListWidget(dframe_);
  active_->setObjectName("lstActive");
  selected_ = new QListWidget(dframe_);
  selected_->setObjectName("lstSelected");
  d->addWidget(title, 0, 0, 1, 2);
  d->addWidget(run_label_, 1, 0, 1, 2);
  d->addWidget(active_, 2, 0, 4, 1);
  static const char* const names[4] = {"optDischarge0", "optDischarge1", "optDischarge2", "optDischarge3"};
  for (int k = 0; k < 4; ++k) {
    options_[k] = new QRadioButton(dframe_);
    options_[k]->setObjectName(names[k]);
    d->addWidget(options_[k], 2 + k, 1);
    // The selection object remembers which option is current, and the next click in the active
    // list is applied through it. The null test covers clicks when no selection exists.
    connect(options_[k], &QRadioButton::clicked, this, [this, k] {
      if (sel_) sel_->pick_option(k);
    });
  }
  d->addWidget(selected_, 2, 2, 4, 1);
  surcharge_label_ = new QLabel("Surcharge Value:", dframe_);
  surcharge_ = new QComboBox(dframe_);
  surcharge_->setObjectName("cboSurcharge");
  for (const std::string& e : vistra::Selection::surcharge_entries()) surcharge_->addItem(q(e));
  d->addWidget(surcharge_label_, 6, 0);
  d->addWidget(surcharge_, 6, 1);
  d->addWidget(new QLabel("Note: select discharges in an increasing order.", dframe_), 7, 0, 1, 3);
  ok_ = new QPushButton("OK", dframe_);
  ok_->setObjectName("cmdOK");
  auto* helpb = new QPushButton("Help", dframe_);
  auto* exitb = new QPushButton("Exit", dframe_);
  exitb->setObjectName("cmdExit");
  d->addWidget(ok_, 8, 0);
  d->addWidget(helpb, 8, 1);
  d->addWidget(exitb, 8, 2);
  connect(active_, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) {
    if (!sel_) return;
    // click_active returns the lines of a complaint, or nothing when there is none. The selected
    // list is redrawn in both cases, so it shows what the selection really holds.
    const auto msg = sel_->click_active(active_->row(it));
    if (!msg.empty()) main_->notice(vistra::Icon::Exclamation, msg);
    refresh_selected();
  });
  connect(selected_, &QListWidget::itemClicked, this,
          [this] { main_->notice(vistra::Icon::Exclamation, vistra::Selection::click_selected()); });
  connect(surcharge_, &QComboBox::activated, this, [this](int i) {
    if (sel_) sel_->choose_surcharge(i);
  });
  // Confirming is left to the main window because it needs the deck lines, the session and the
  // KOR-W process, none of which are held here.
  connect(ok_, &QPushButton::clicked, main_, [this] { main_->confirm_discharges(); });
  connect(helpb, &QPushButton::clicked, this, [this] { main_->show_help(true); });
  connect(exitb, &QPushButton::clicked, this, [this] {
    // Dropping the selection makes the other handlers and MainWindow::confirm_discharges() return
    // early, so an abandoned choice cannot start a run.
    sel_.reset();
    dframe_->hide();
    parentWidget()->close();
  });

  vframe_ = new QWidget(this);
  vframe_->setObjectName("fraView");
  auto* v = new QVBoxLayout(vframe_);
  edit_ = new QPlainTextEdit(vframe_);
  edit_->setObjectName("txtView");
  edit_->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont mono("Monospace");
  mono.setStyleHint(QFont::TypeWriter);
  edit_->setFont(mono);
  // Mouse events in a scrolling text widget go to its viewport, not to the widget itself, so the
  // filter that catches double clicks on message lines has to be installed there.
  edit_->viewport()->installEventFilter(main_);
  v->addWidget(edit_);
  auto* row = new QHBoxLayout;
  struct B {
    const char* text;
    std::function<void()> act;
  } buttons[] = {{"Copy", [this] { edit_->copy(); }},
                 {"Cut", [this] { edit_->cut(); }},
                 {"Delete", [this] { edit_->textCursor().removeSelectedText(); }},
                 {"Paste", [this] { edit_->paste(); }},
                 {"Print", [this] { main_->print_file(file_.toStdString()); }},
                 {"Exit", [this] {
                    // The surrounding subwindow closes only when exit_view() agrees. If the user
                    // cancels the save dialog or the save fails, the window stays open with the
                    // text intact.
                    if (exit_view()) parentWidget()->close();
                  }}};
  for (const B& b : buttons) {
    auto* pb = new QPushButton(b.text, vframe_);
    pb->setObjectName(QString("cmd") + b.text);
    connect(pb, &QPushButton::clicked, this, b.act);
    row->addWidget(pb);
  }
  v->addLayout(row);
  outer->addWidget(dframe_);
  outer->addWidget(vframe_);
  dframe_->hide();
}

// Loads a file into the viewer and returns whether it worked. The file is opened before anything
// on screen is changed, so an empty path or an unreadable file leaves the current panel, text and
// title as they were.
bool ViewWindow::show_file(const QString& path) {
  if (path.isEmpty()) {
    main_->notice(vistra::Notice{vistra::Icon::Exclamation, "Program - View/Print", {"No View file specified."}});
    return false;
  }
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
    main_->notice(vistra::Notice{vistra::Icon::Exclamation, "Program - View/Print", {"Error: opening view file."}});
    return false;
  }
  dframe_->hide();
  vframe_->show();
  // Bytes are decoded with the local 8-bit encoding, and exit_view() encodes with the same one
  // when saving. Change both together or non-ASCII characters will not survive a round trip.
  edit_->setPlainText(QString::fromLocal8Bit(f.readAll()));
  edit_->document()->setModified(false);
  file_ = path;
  parentWidget()->setWindowTitle(path + " Program - View/Print");
  return true;
}

// Starts a fresh selection for the given run type and resets each control to match it. The active
// list is filled in the order of list, because a clicked row number is passed to the selection as
// an index.
void ViewWindow::show_discharges(vistra::RunType type, const std::vector<vistra::Discharge>& list) {
  sel_ = std::make_unique<vistra::Selection>(type, list);
  vframe_->hide();
  dframe_->show();
  run_label_->setText(q(sel_->label()));
  active_->clear();
  for (const vistra::Discharge& d : list) active_->addItem(q(d.text()));
  for (int k = 0; k < 4; ++k) {
    // Only as many buttons as the selection has options are shown. With two options, buttons 0 and
    // 1 are visible and 2 and 3 are hidden.
    const bool on = size_t(k) < sel_->options().size();
    options_[k]->setVisible(on);
    // Qt does not let the checked button of an exclusive group be unchecked directly. Exclusivity
    // is switched off for the moment of clearing, otherwise a mark from the previous selection
    // would remain.
    options_[k]->setAutoExclusive(false);
    options_[k]->setChecked(false);
    options_[k]->setAutoExclusive(true);
    if (on) options_[k]->setText(q(sel_->options()[size_t(k)]));
  }
  surcharge_->setVisible(sel_->surcharge_shown());
  surcharge_label_->setVisible(sel_->surcharge_shown());
  // An index of -1 leaves the box blank, so a surcharge value from an earlier run is not displayed
  // as if it had been chosen for this one.
  surcharge_->setCurrentIndex(-1);
  refresh_selected();
  parentWidget()->setWindowTitle("Select Discharge Menu");
}

void ViewWindow::refresh_selected() {
  selected_->clear();
  if (!sel_) return;
  for (size_t k = 0; k < sel_->options().size(); ++k)
    selected_->addItem(sel_->chosen()[k] ? q(sel_->chosen()[k]->text()) : QString());
}

// Returns true when the viewer may be closed and false when the user should stay in it. Unmodified
// text passes straight through. Declining to save counts as permission to drop the edits, while an
// empty file name from the chooser means the user backed out.
bool ViewWindow::exit_view() {
  if (edit_->document()->isModified()) {
    const QFileInfo fi(file_);
    if (main_->ask({"The text in [" + fi.fileName() + "] has changed.", "Do you want to save the changes?"})) {
      const QString name = main_->choose_save();
      if (name.isEmpty()) return false;
      // QSaveFile writes to a temporary file and replaces the target only on commit(). A failed
      // write therefore leaves an existing file of that name unchanged, and commit() also reports
      // errors from the earlier write.
      QSaveFile out(name);
      bool ok = out.open(QIODevice::WriteOnly | QIODevice::Text);
      if (ok) {
        out.write(edit_->toPlainText().toLocal8Bit());
        ok = out.commit();
      }
      if (!ok) {
        main_->notice(vistra::Icon::Exclamation, {"The text could not be saved in " + name.toStdString() + ".",
                                                  out.errorString().toStdString()});
        return false;
      }
    }
    // Reached after a good save and after the user declined. Clearing the mark stops the same
    // question from being asked again for edits already dealt with.
    edit_->document()->setModified(false);
  }
  vframe_->hide();
  return true;
}

// ---------------------------------------------------------------------------------------
// Message box window

MessageWindow::MessageWindow(MainWindow* main) : QWidget(main) {
  setObjectName("frmMessage");
  text_ = new QPlainTextEdit(this);
  text_->setObjectName("txtMessage");
  text_->setReadOnly(true);
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  text_->viewport()->installEventFilter(main);
  exit_ = new QPushButton("Exit", this);
  exit_->setObjectName("cmdExit");
  print_ = new QPushButton("Print", this);
  print_->setObjectName("cmdPrint");
  hide_.setSingleShot(true);
  // The finished progress list stays readable for 2.5 seconds before the timeout clears and hides
  // it.
  hide_.setInterval(2500);
  connect(&hide_, &QTimer::timeout, this, [this] {
    text_->clear();  // the progress list is over
    parentWidget()->hide();
  });
  connect(exit_, &QPushButton::clicked, this, [this] {
    text_->clear();
    parentWidget()->hide();
  });
  connect(print_, &QPushButton::clicked, this, [this, main] {
    // The text goes through a work file because print_file() takes a path. This way message text
    // and report files share one printing path and the same error notices.
    const std::string path = main->session().work("vi2msg.txt");
    QSaveFile f(q(path));
    if (f.open(QIODevice::WriteOnly | QIODevice::Text)) {
      f.write(text_->toPlainText().toLocal8Bit() + "\n");
      f.commit();
    }
    main->print_file(path);
  });
}

// Places the children by proportion instead of using a layout. For a 400 by 200 window the text is
// at (10, 6) with size 380 by 160, the buttons have their top at 6 + 160 + 6 = 172, and their left
// edges are at 120 - 40 = 80 and 280 - 40 = 240.
void MessageWindow::resizeEvent(QResizeEvent*) {
  const int w = width(), h = height();
  text_->setGeometry(int(w * 0.025), int(h * 0.03), int(w * 0.95), int(h * 0.8));
  const int by = int(h * 0.03) + int(h * 0.8) + 6;
  exit_->setGeometry(int(w * 0.3) - 40, by, 80, 26);
  print_->setGeometry(int(w * 0.7) - 40, by, 80, 26);
}

void MessageWindow::progress(const std::vector<std::string>& titles) {
  titles_ = titles;
  // No title has index -1, so the list first appears with no arrow, before any step has begun.
  step(-1);
}

// Rebuilds the whole list with an arrow in front of title k, replacing whatever the window held,
// including explanations added earlier. An index outside the list simply marks nothing.
void MessageWindow::step(int k) {
  QStringList l;
  for (size_t i = 0; i < titles_.size(); ++i)
    l << (int(i) == k ? QString("-> ") : QString("   ")) + q(titles_[i]);
  text_->setPlainText(l.join('\n'));
  show();
  parentWidget()->show();
  // The check runs on the user interface thread, so the list would not repaint without this. User
  // input is held back so that a click cannot start another command in the middle of the check.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Appends the lines as one block, or returns false and adds nothing if the total would pass
// kMaxText. The caller is expected to tell the user when it is refused.
bool MessageWindow::add(const QStringList& lines) {
  const QString t = lines.join('\n');
  if (text_->toPlainText().size() + t.size() > kMaxText) return false;
  text_->appendPlainText(t);
  return true;
}

// ---------------------------------------------------------------------------------------
// Main window

MainWindow::MainWindow(Seams seams) : seams_(std::move(seams)) {
  setObjectName("frmMain");
  setWindowTitle("VISTRA Program");
  // File names are appended directly to this string elsewhere, so it has to end with a path
  // separator.
  shell_dir_ = vistra::own_dir();
  vistra::begin_session(s_);
  mdi_ = new QMdiArea(this);
  setCentralWidget(mdi_);
  view_ = new ViewWindow(this);
  view_sub_ = mdi_->addSubWindow(view_);
  // Both subwindows are created once and reused, and view_ and msg_ are kept for the life of the
  // main window. Closing one must only hide it; deletion on close would leave those pointers
  // dangling.
  view_sub_->setAttribute(Qt::WA_DeleteOnClose, false);
  view_sub_->resize(760, 520);
  view_sub_->hide();
  msg_ = new MessageWindow(this);
  msg_sub_ = mdi_->addSubWindow(msg_);
  msg_sub_->setAttribute(Qt::WA_DeleteOnClose, false);
  msg_sub_->setWindowTitle("Message Box");
  msg_sub_->resize(520, 340);
  msg_sub_->hide();
  status_ = new QLabel(this);
  status_->setObjectName("pnlStatus");
  tips_ = new QLabel(this);
  tips_->setObjectName("pnlTips");
  statusBar()->addWidget(status_, 3);
  statusBar()->addWidget(tips_, 1);
  tip_timer_.setSingleShot(true);
  tip_timer_.setInterval(600);
  connect(&tip_timer_, &QTimer::timeout, this, [this] { tips_->setText(pending_tip_); });
  build_menus();
  build_toolbar();
}

MainWindow::~MainWindow() {
  if (korw_) {
    // Disconnecting first keeps the process's finished and error handlers from running on a window
    // that is being destroyed. The wait, at most two seconds, lets the killed program go away
    // before the session is ended.
    korw_->disconnect(this);
    korw_->kill();
    korw_->waitForFinished(2000);
  }
  vistra::end_session(s_);
}

void MainWindow::closeEvent(QCloseEvent* e) {
  view_sub_->hide();
  view_->dframe_->hide();
  vistra::DeleteTempFiles(s_);
  e->accept();
}

// Builds the callbacks through which the review functions speak to the user. They capture this
// window, so they must not be kept beyond its lifetime.
vistra::Sinks MainWindow::sinks() {
  vistra::Sinks k;
  k.notice = [this](const vistra::Notice& n) { notice(n); };
  k.progress_titles = [this](const std::vector<std::string>& t) { msg_->progress(t); };
  k.progress_step = [this](int i) { msg_->step(i); };
  return k;
}

void MainWindow::notice(const vistra::Notice& n) {
  // When a seam is supplied it replaces the message box completely, so nothing blocks waiting for
  // an OK click. ask() and choose_save() follow the same pattern.
  if (seams_.notice) {
    seams_.notice(n);
    return;
  }
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  switch (n.icon) {
    case vistra::Icon::Information: icon = QMessageBox::Information; break;
    case vistra::Icon::Exclamation: icon = QMessageBox::Warning; break;
    case vistra::Icon::Critical: icon = QMessageBox::Critical; break;
    case vistra::Icon::Question: icon = QMessageBox::Question; break;
    default: break;
  }
  QMessageBox box(icon, n.title.empty() ? QString("VISTRA Program") : q(n.title), qlines(n.lines).join('\n'),
                  QMessageBox::Ok, this);
  box.exec();
}

bool MainWindow::ask(const QStringList& lines) {
  if (seams_.ask_yes_no) return seams_.ask_yes_no(lines);
  // Only an explicit Yes counts; dismissing the box with Escape is taken as No.
  return QMessageBox::question(this, "VISTRA Program", lines.join('\n'), QMessageBox::Yes | QMessageBox::No) ==
         QMessageBox::Yes;
}

QString MainWindow::choose_save() {
  if (seams_.save_file) return seams_.save_file();
  return QFileDialog::getSaveFileName(this, "Save", QString(), "ALL Files (*.*)");
}

void MainWindow::build_menus() {
  // Each entry gets an object name as well as a caption. The name is what code can search for, as
  // build_toolbar() does with mnuSTtb, so renaming one can break a lookup that the compiler will
  // not notice.
  auto item = [this](QMenu* m, const char* name, const char* caption, std::function<void()> f) {
    QAction* a = m->addAction(caption);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, [f] { f(); });
    return a;
  };
  auto sep = [](QMenu* m, const char* name) { m->addSeparator()->setObjectName(name); };
  auto menu = [this](QMenu* parent, const char* name, const char* caption) {
    // A null parent puts the menu on the menu bar; otherwise it becomes a submenu of the given
    // menu.
    QMenu* m = parent ? parent->addMenu(caption) : menuBar()->addMenu(caption);
    m->setObjectName(name);
    m->menuAction()->setObjectName(name);
    return m;
  };
  QMenu* file = menu(nullptr, "mnuFile", "&File");
  item(file, "mnuFileOpen", "&Open", [this] { open_deck(); });
  sep(file, "mnuFileS1");
  item(file, "mnuOpenExit", "&Exit", [this] { close(); });

  QMenu* edit = menu(nullptr, "mnuEdit", "&Edit");
  item(edit, "mnuEditMI2", "Run MIRO", [this] { edit_start(0); });
  sep(edit, "mnuEditS1");
  item(edit, "mnuEditKORW", "Run KOR-W", [this] { edit_start(1); });
  sep(edit, "mnuEditS2");
  item(edit, "mnuEditSKETA", "Run SKETA", [this] { edit_start(2); });
  sep(edit, "mnuEditS3");
  item(edit, "mnuEditVE2", "Run VETTA", [this] { edit_start(3); });

  QMenu* ck = menu(nullptr, "mnuCK", "&Checks");
  item(ck, "mnuCKDSC", "Select Discharge", [this] { select_discharge(); });
  sep(ck, "mnuCKS1");
  item(ck, "mnuCKnt", "NT", [this] { review(vistra::Module::NT); });
  item(ck, "mnuCKxsec", "XSEC", [this] { review(vistra::Module::XSEC); });
  item(ck, "mnuCKbr", "Bridge", [this] { review(vistra::Module::Bridge); });
  item(ck, "mnuCKfw", "Floodway", [this] { review(vistra::Module::Floodway); });
  sep(ck, "mnuCKs2");
  item(ck, "mnuCKcr", "Profile Check", [this] { review(vistra::Module::Profile); });

  QMenu* rpt = menu(nullptr, "mnuRPT", "&Reports");
  item(rpt, "mnuRPTnt", "NT", [this] { show_view_file(s_.nt_report); });
  item(rpt, "mnuRPTxsec", "XSEC", [this] { show_view_file(s_.xs_report); });
  item(rpt, "mnuRPTbr", "Bridge", [this] { show_view_file(s_.br_report); });
  item(rpt, "mnuRPTfw", "Floodway", [this] { show_view_file(s_.fl_report); });
  item(rpt, "mnuRPTcr", "Profile", [] {});
  item(rpt, "mnuRPTkw2", "KOR-W Input File", [this] { show_view_file(s_.input_name); });
  item(rpt, "mnuRPTve2", "KOR-W Output File", [this] { show_view_file(s_.listing_name); });
  item(rpt, "mnuRPTin", "VETTA Output File", [this] { show_view_file(s_.checker_report); });
  item(rpt, "mnuViewFile", "File", [this] {
    const QString f = seams_.open_file ? seams_.open_file("ALL Files (*.*)", 0)
                                       : QFileDialog::getOpenFileName(this, "File", QString(), "ALL Files (*.*)");
    if (!f.isEmpty()) show_view_file(f.toStdString());
  });

  QMenu* st = menu(nullptr, "mnuST", "&Setting");
  // The entry has no action of its own here. build_toolbar() later connects its toggled signal to
  // the toolbar's visibility.
  QAction* tb = item(st, "mnuSTtb", "Toolbar", [] {});
  tb->setCheckable(true);
  tb->setChecked(true);
  QMenu* bk = menu(st, "mnuSTbk", "Background");
  item(bk, "mnubgMain", "Main ", [this] { pick_colour(view_); });
  item(bk, "mnubgMSG", "View Box", [this] { pick_colour(view_->edit_); });
  item(bk, "mnubgView", "Message Box", [this] { pick_colour(msg_->text()); });
  QMenu* fonts = menu(st, "mnufont", "Fonts");
  item(fonts, "mnufontMSG", "View Box", [this] { pick_font(view_->edit_); });
  item(fonts, "mnufontView", "Message Box", [this] { pick_font(msg_->text()); });
  item(st, "mnuPrint", "Printer Setup", [this] {
    QPrinter p;
    QPrintDialog d(&p, this);
    d.exec();
  });

  QMenu* hp = menu(nullptr, "mnuHP", "&Help");
  item(hp, "mnuHPab", "About...", [this] {
    QMessageBox::about(this, "About VISTRA",
                       "VISTRA Program\nVRAX Automated KOR-W Review Program\n\n"
                       "Reviews KOR-W input and output files.");
  });
  item(hp, "mnuHLPhelp", "Help", [this] { show_help(false); });
}

void MainWindow::build_toolbar() {
  toolbar_ = addToolBar("Toolbar");
  toolbar_->setObjectName("pnlToolbar");
  // Without tracking, Qt sends mouse moves only while a button is held, and eventFilter() needs
  // plain moves over the bar to clear the tip.
  toolbar_->setMouseTracking(true);
  toolbar_->installEventFilter(this);
  struct B {
    const char* name;
    const char* tip;
    QStyle::StandardPixmap icon;
    std::function<void()> act;
  } buttons[] = {
      {"SSCommandOP", "Open", QStyle::SP_DialogOpenButton, [this] { open_deck(); }},
      {"SSCommandDS", "Discharge", QStyle::SP_FileDialogListView, [this] { select_discharge(); }},
      {"SSCommandNT", "NT", QStyle::SP_FileDialogContentsView, [this] { review(vistra::Module::NT); }},
      {"SSCommandXS", "XSEC", QStyle::SP_FileDialogDetailedView, [this] { review(vistra::Module::XSEC); }},
      {"SSCommandBR", "Bridge", QStyle::SP_DriveNetIcon, [this] { review(vistra::Module::Bridge); }},
      {"SSCommandFW", "Floodway", QStyle::SP_ArrowRight, [this] { review(vistra::Module::Floodway); }},
      {"SSCommandVW", "View", QStyle::SP_FileIcon, [this] { show_view_file(last_result_); }},
      {"SSCommandPS", "Print", QStyle::SP_DialogSaveButton, [this] { print_file(last_result_); }},
      {"SSCommandCR", "Profile", QStyle::SP_ArrowUp, [this] { review(vistra::Module::Profile); }},
  };
  for (const B& b : buttons) {
    auto* t = new QToolButton(toolbar_);
    t->setObjectName(b.name);
    t->setIcon(style()->standardIcon(b.icon));
    t->setText(b.tip);
    // eventFilter() reads this property when the pointer enters the button and shows it in the
    // status bar after a delay.
    t->setProperty("tip", b.tip);
    t->installEventFilter(this);
    connect(t, &QToolButton::clicked, this, b.act);
    toolbar_->addWidget(t);
  }
  // Depends on build_menus() having run; otherwise the lookup gives null and the connections below
  // fail.
  QAction* tb = findChild<QAction*>("mnuSTtb");
  connect(tb, &QAction::toggled, toolbar_, &QToolBar::setVisible);
  // Keeps the menu tick right when the bar is hidden by some other route than the menu. Together
  // with the connection above this forms a loop, which ends because nothing is sent once the two
  // states agree.
  connect(toolbar_, &QToolBar::visibilityChanged, tb, [tb](bool on) {
    if (tb->isChecked() != on) tb->setChecked(on);
  });
}

// Serves three kinds of watched object: toolbar buttons start the delayed tip, the bare toolbar
// cancels it, and the two text viewports turn a double click into an explanation. Everything but
// the handled double click is passed on, so the widgets keep their normal behaviour.
bool MainWindow::eventFilter(QObject* o, QEvent* e) {
  if (auto* b = qobject_cast<QToolButton*>(o); b && e->type() == QEvent::Enter) {
    pending_tip_ = b->property("tip").toString();
    // Starting the timer again restarts its 600 ms, so sweeping across several buttons shows only
    // the tip of the one the pointer rests on.
    tip_timer_.start();
  } else if (o == toolbar_ && (e->type() == QEvent::Enter || e->type() == QEvent::MouseMove)) {
    tip_timer_.stop();
    tips_->clear();
  } else if (e->type() == QEvent::MouseButtonDblClick) {
    for (QPlainTextEdit* t : {view_->edit_, msg_->text()})
      if (o == t->viewport()) {
        auto* me = static_cast<QMouseEvent*>(e);
        explain_line(t->cursorForPosition(me->position().toPoint()).block().text());
        // Consuming the event prevents the text widget from also selecting the word under the
        // pointer.
        return true;
      }
  }
  return QMainWindow::eventFilter(o, e);
}

void MainWindow::open_deck() {
  QString second = "KOR-W Input(*.dat)";
  const QString f = seams_.open_file
                        ? seams_.open_file("ALL Files (*.*);;KOR-W Input(*.dat)", 1)
                        : QFileDialog::getOpenFileName(this, "Open", QString(), "ALL Files (*.*);;KOR-W Input(*.dat)",
                                                       &second);
  if (f.isEmpty()) return;
  // Tested after the file dialog, so a user who cancels the choice does not get this notice. The
  // path is then made absolute, which keeps it valid whatever the working directory is later.
  if (korw_running()) {
    notice(vistra::Icon::Exclamation, {"KOR-W is still running. Please wait until it has ended."});
    return;
  }
  vistra::OpenInputFile(s_, QFileInfo(f).absoluteFilePath().toStdString(), sinks());
}

// First half of a KOR-W run. It prepares and reads the deck, checks its discharges, asks for the
// run type and opens the picker; confirm_discharges() continues when the user presses OK there.
// Each failed step ends the sequence.
void MainWindow::select_discharge() {
  if (s_.input_name.empty()) {
    notice(vistra::Icon::Information, {"No input file defined."});
    return;
  }
  if (!vistra::PrepareStructureFiles(s_, sinks())) return;
  if (!vistra::read_deck(s_.input_name, deck_lines_)) {
    notice(vistra::Icon::Exclamation, {"No input file selected."});
    return;
  }
  // Profiles from an earlier run are dropped before the new choice is made, so backing out of the
  // form leaves none selected.
  s_.profiles.clear();
  const vistra::DischargeCheck dc = vistra::discharge_precheck(deck_lines_);
  if (!dc.ok) {
    notice(vistra::Icon::Exclamation, dc.message);
    return;
  }
  RunTypeForm form(this, dc.floodway_allowed(), dc.multiple_allowed(), [this](const vistra::Notice& n) { notice(n); },
                   [this] { show_help(true); });
  if (form.exec() != QDialog::Accepted) return;
  view_->show_discharges(form.chosen(), dc.list);
  view_->show();
  view_sub_->show();
  view_sub_->raise();
}

// Second half of the run begun by select_discharge(), using the deck lines read there. It
// validates the picks, stores them in the session, prepares the run and launches KOR-W, in that
// order.
void MainWindow::confirm_discharges() {
  if (!view_->sel_) return;
  const vistra::Selection::Confirm c = view_->sel_->confirm(deck_lines_);
  // Notices are shown whether or not the choice was accepted, so a valid selection can still carry
  // remarks. Only c.ok decides whether to go on.
  for (const vistra::Notice& n : c.notices) notice(n);
  if (!c.ok) return;
  // The picker is not modal, so a run may already be going when OK is pressed. The test stands
  // before the session and the work files are touched.
  if (korw_running()) {
    notice(vistra::Icon::Exclamation, {"KOR-W is still running. Please wait until it has ended."});
    return;
  }
  const vistra::RunType type = view_->sel_->type();
  vistra::store_selection(s_, type, c);
  std::vector<int> chosen;
  for (const vistra::Discharge& d : c.discharges) chosen.push_back(d.profile);
  const bool multiple = type == vistra::RunType::Multiple;
  if (!(multiple ? vistra::RunMultipleProfiles(s_, deck_lines_, chosen, sinks())
                 : vistra::RunSingleOrFloodway(s_, deck_lines_, chosen, sinks())))
    return;
  last_result_ = multiple ? s_.tmp2_dat() : s_.tmp_dat();
  status_->setText(q("KOR-W Processing...    " + s_.input_name));
  // The process object is kept after it ends because korw_ still refers to it, both here and in
  // the destructor.
  korw_ = start(vistra::korw_work_command(s_, multiple, shell_dir_), "KOR-W", true);
  // Connecting after the launch loses nothing, since finished is delivered later from the event
  // loop. It also runs after the handler made in start(), so the status text is already updated
  // when korwFinished is emitted.
  if (korw_) connect(korw_, &QProcess::finished, this, [this](int code) { emit korwFinished(code); });
}

// Launches a prepared command. An empty program name means it was not found. An attached process
// is returned as a child of this window, and the pointer says only that the launch was requested.
// A detached launch returns null even on success, so its result cannot be used as a test.
QProcess* MainWindow::start(const vistra::Command& c, const QString& what, bool keep, bool detached) {
  if (c.program.empty()) {
    notice(vistra::Icon::Exclamation, {"Cannot find the program " + what.toStdString() + "."});
    return nullptr;
  }
  QStringList args;
  for (const std::string& a : c.args) args << q(a);
  if (detached) {
    // The editor and the plotting program are the reviewer's own windows: they outlive the shell.
    QProcess d;
    d.setProgram(q(c.program));
    d.setArguments(args);
    d.setWorkingDirectory(q(c.cwd));
    d.setStandardInputFile(QProcess::nullDevice());
    if (!d.startDetached()) {
      notice(vistra::Icon::Exclamation, {"The program " + what.toStdString() + " could not be started."});
      return nullptr;
    }
    status_->setText(what + " started.");
    return nullptr;
  }
  auto* p = new QProcess(this);
  p->setProgram(q(c.program));
  p->setArguments(args);
  p->setWorkingDirectory(q(c.cwd));
  p->setStandardInputFile(QProcess::nullDevice());
  // Output is discarded rather than piped. Nothing here reads it, and QProcess would otherwise
  // collect it in memory.
  p->setStandardOutputFile(QProcess::nullDevice());
  p->setStandardErrorFile(QProcess::nullDevice());
  connect(p, &QProcess::errorOccurred, this, [this, p, what](QProcess::ProcessError err) {
    // Only a failed start is handled here, because no finished signal follows it. A crash does
    // produce finished and is reported there, so handling it here as well would show two notices.
    if (err == QProcess::FailedToStart) {
      status_->clear();
      notice(vistra::Icon::Exclamation, {"The program " + what.toStdString() + " could not be started."});
      p->deleteLater();
    }
  });
  connect(p, &QProcess::finished, this, [this, p, what, keep](int code, QProcess::ExitStatus st) {
    status_->setText(what + " ended.");
    // A crash and a non-zero code are both reported. A KOR-W run that returns 3 gives "KOR-W ended
    // with exit status 3."
    if (st != QProcess::NormalExit || code != 0)
      notice(vistra::Icon::Exclamation,
             {what.toStdString() + " ended with exit status " + std::to_string(code) + "."});
    // Objects nobody keeps are freed through deleteLater(), since deleting a process inside its
    // own signal handler is not allowed.
    if (!keep) p->deleteLater();
  });
  // The handlers are connected before this call, so a failure raised immediately is still
  // reported.
  p->start();
  return p;
}

// Builds and starts one of the outside programs chosen from the Edit menu. Each command function
// fills c and returns false if it cannot, in which case nothing is started. Only the attached
// programs update last_result_, since start() gives a usable pointer for those alone.
void MainWindow::edit_start(int which) {
  vistra::Command c;
  const vistra::Sinks k = sinks();
  switch (which) {
    case 0:
      if (vistra::miro_command(s_, shell_dir_, c, k) && vistra::in_terminal(c, k)) start(c, "MIRO", false, true);
      break;
    case 1:
      if (vistra::korw_deck_command(s_, shell_dir_, c, k) && start(c, "KOR-W", false)) last_result_ = s_.listing_name;
      break;
    case 2:
      if (vistra::sketa_command(s_, shell_dir_, c, k)) start(c, "SKETA", false, true);
      break;
    default:
      if (vistra::vetta_command(s_, shell_dir_, c, k) && start(c, "VETTA", false)) last_result_ = s_.checker_report;
  }
}

// Runs one check module to its end on this thread and remembers its report for the View and Print
// buttons. It is refused while KOR-W is running.
void MainWindow::review(vistra::Module m) {
  if (korw_running()) {
    notice(vistra::Icon::Exclamation, {"KOR-W is still running. Please wait until it has ended."});
    return;
  }
  status_->setText(q(vistra::module_status(m, s_)));
  // A timer left from the previous check could fire during this one, because step() lets timer
  // events through, and would blank the new progress list.
  msg_->hide_timer()->stop();
  // Override cursors are stacked, so this needs exactly one matching restore. Do not add a return
  // between the two.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool ok = vistra::run_module(s_, m, sinks());
  QApplication::restoreOverrideCursor();
  status_->clear();
  // Starts the countdown only if the message window is showing. last_result_ changes only on
  // success, so a failed check leaves the earlier report available.
  if (msg_sub_->isVisible()) msg_->hide_timer()->start();
  if (ok) last_result_ = vistra::module_report(s_, m);
}

void MainWindow::show_view_file(const std::string& path) {
  // The window is raised only when the file was loaded; show_file() has already told the user
  // about any failure.
  if (view_->show_file(q(path))) {
    view_->show();
    view_sub_->show();
    view_sub_->raise();
  }
}

void MainWindow::print_file(const std::string& path) {
  std::vector<std::string> lines;
  if (path.empty()) {
    notice(vistra::Notice{vistra::Icon::Exclamation, "Program - View/Print", {"No View file specified."}});
    return;
  }
  if (!vistra::print_lines(path, lines)) {
    notice(vistra::Notice{vistra::Icon::Exclamation, "Program - View/Print", {"Error: opening view file."}});
    return;
  }
  QPrinter printer;
  if (seams_.setup_printer) seams_.setup_printer(printer);
  PrintWindow w(this);
  // Zero pages means that the painter did not start. A cancelled print has at least one page and
  // gives no notice, which is why the cancelled flag is not requested.
  if (w.print(lines, printer, seams_.printed_line, nullptr) == 0)
    notice(vistra::Icon::Exclamation, {"The printer could not be started."});
}

// Looks up the message named in a double-clicked line and adds its explanation to the message
// window. Lines without a message key are ignored silently, as double clicking ordinary text is
// not an error.
void MainWindow::explain_line(const QString& line) {
  const std::string key = vistra::message_key(line.toStdString());
  if (key.empty()) return;
  const vistra::Explanation x = vistra::explain(key, shell_dir_ + "VISTRA.TXT");
  if (!x.found) {
    notice(vistra::Icon::Exclamation, x.lines);
    return;
  }
  // The explanation has to remain until the user presses Exit, so a countdown left by a finished
  // check is stopped before the text is added.
  msg_->hide_timer()->stop();
  msg_->show();
  msg_sub_->show();
  msg_sub_->raise();
  if (!msg_->add(QStringList{"Help Menu"} + qlines(x.lines)))
    notice(vistra::Icon::Exclamation, {"Too many messages in the message box.", "Please exit from message box and restart it."});
}

void MainWindow::show_help(bool from_form) {
  const QString path = q(shell_dir_ + "VISTRA.HLP");
  if (!QFileInfo::exists(path)) {
    notice(vistra::Icon::Exclamation, {from_form ? "Can not find VISTRA Help file." : "Can not find Help file."});
    return;
  }
  // The browser has no parent and nobody holds its pointer, so the delete-on-close attribute below
  // is what frees it. Each call opens a separate help window.
  auto* b = new QTextBrowser;
  b->setObjectName("hlpBrowser");
  b->setAttribute(Qt::WA_DeleteOnClose);
  b->setSource(QUrl::fromLocalFile(path));
  b->setWindowTitle("VISTRA Help");
  b->resize(640, 480);
  b->show();
}

void MainWindow::pick_colour(QWidget* w) {
  const QColor c = QColorDialog::getColor(w->palette().color(QPalette::Base), this);
  if (!c.isValid()) return;
  QPalette p = w->palette();
  // Text widgets paint their background with Base and plain widgets with Window. Setting both,
  // together with automatic filling, lets the same function serve the view window and the text
  // boxes.
  p.setColor(QPalette::Base, c);
  p.setColor(QPalette::Window, c);
  w->setAutoFillBackground(true);
  w->setPalette(p);
}

void MainWindow::pick_font(QWidget* w) {
  bool ok = false;
  const QFont f = QFontDialog::getFont(&ok, w->font(), this);
  // ok is false when the dialog is cancelled, and the widget then keeps its font.
  if (ok) w->setFont(f);
}

}  // namespace vistra_ui
