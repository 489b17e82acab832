// The review shell's windows: the main window with its menus, toolbar, status and tips
// panels; the view window with the discharge frame and the view frame; the message box
// (also the progress window of the review modules); the printing window; the run-type form.
// Every decision is the run-control library's; these classes show its answers.
#pragma once

#include <QDialog>
#include <QMainWindow>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "shell/forms/discharge.h"
#include "shell/forms/runctl.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QMdiArea;
class QMdiSubWindow;
class QPlainTextEdit;
class QPrinter;
class QPushButton;
class QRadioButton;
class QToolBar;
class QToolButton;

namespace vistra_ui {

// Hooks the tests replace: file choosers, message boxes, questions and the printer.
struct Seams {
  std::function<QString(const QString& filter, int selected)> open_file;
  std::function<QString()> save_file;
  std::function<void(const vistra::Notice&)> notice;       // empty: a QMessageBox
  std::function<bool(const QStringList& lines)> ask_yes_no;  // empty: a QMessageBox
  std::function<void(QPrinter&)> setup_printer;             // called before each print job
  std::function<void(int line)> printed_line;               // after each line sent
};

// The printing window: "Printer", "Printing..." and Cancel. Prints lines to a printer,
// handling pending events after each line; Cancel ends the document at once.
class PrintWindow : public QDialog {
  Q_OBJECT
 public:
  explicit PrintWindow(QWidget* parent);
  // Returns the number of pages ended; false in *cancelled when Cancel stopped it.
  int print(const std::vector<std::string>& lines, QPrinter& printer, const std::function<void(int)>& after_line,
            bool* cancelled);
  QPushButton* cancel_button() const { return cancel_; }

 private:
  QPushButton* cancel_;
  bool cancel_pressed_ = false;
};

// Run-type form: three check boxes, OK, Cancel, Help.
class RunTypeForm : public QDialog {
  Q_OBJECT
 public:
  RunTypeForm(QWidget* parent, bool floodway, bool multiple, std::function<void(const vistra::Notice&)> notice,
              std::function<void()> help);
  vistra::RunType chosen() const { return chosen_; }

 private:
  QCheckBox* boxes_[3];
  vistra::RunType chosen_ = vistra::RunType::None;
};

class MainWindow;

// The view window: the discharge frame and the view frame, one of them shown.
class ViewWindow : public QWidget {
  Q_OBJECT
 public:
  explicit ViewWindow(MainWindow* main);
  // The view frame with the file; false (with its box) when it cannot be shown.
  bool show_file(const QString& path);
  void show_discharges(vistra::RunType type, const std::vector<vistra::Discharge>& list);
  QPlainTextEdit* edit() const { return edit_; }
  QWidget* discharge_frame() const { return dframe_; }
  QWidget* view_frame() const { return vframe_; }
  QListWidget* active_list() const { return active_; }
  QListWidget* selected_list() const { return selected_; }
  QRadioButton* option(int k) const { return options_[k]; }
  QComboBox* surcharge() const { return surcharge_; }
  QPushButton* ok_button() const { return ok_; }
  const QString& file() const { return file_; }
  // Exit of the view frame: asks to save a changed text; false when it stays open.
  bool exit_view();

 private:
  void refresh_selected();
  MainWindow* main_;
  QWidget *dframe_, *vframe_;
  QLabel *run_label_, *surcharge_label_;
  QListWidget *active_, *selected_;
  QRadioButton* options_[4];
  QComboBox* surcharge_;
  QPushButton* ok_;
  QPlainTextEdit* edit_;
  QString file_;
  std::unique_ptr<vistra::Selection> sel_;

  friend class MainWindow;
};

// The message box window: its text, Exit and Print; the progress list of the modules.
class MessageWindow : public QWidget {
  Q_OBJECT
 public:
  explicit MessageWindow(MainWindow* main);
  QPlainTextEdit* text() const { return text_; }
  void progress(const std::vector<std::string>& titles);
  void step(int k);
  // Adds lines; false (and nothing added) when the text would grow past the limit.
  bool add(const QStringList& lines);
  QTimer* hide_timer() { return &hide_; }
  static constexpr int kMaxText = 64 * 1024;

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  QPlainTextEdit* text_;
  QPushButton *exit_, *print_;
  QTimer hide_;
  std::vector<std::string> titles_;
};

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainWindow(Seams seams = {});
  ~MainWindow() override;

  vistra::ReviewSession& session() { return s_; }
  void set_shell_dir(const std::string& d) { shell_dir_ = d; }
  const std::string& shell_dir() const { return shell_dir_; }
  ViewWindow* view() const { return view_; }
  MessageWindow* messages() const { return msg_; }
  QToolBar* toolbar() const { return toolbar_; }
  QLabel* status_panel() const { return status_; }
  QLabel* tips_panel() const { return tips_; }
  QTimer* tip_timer() { return &tip_timer_; }
  QMdiSubWindow* view_sub() const { return view_sub_; }
  QMdiSubWindow* msg_sub() const { return msg_sub_; }
  bool korw_running() const { return korw_ && korw_->state() != QProcess::NotRunning; }
  const std::string& last_result() const { return last_result_; }

  // Operations of the menus and buttons.
  void open_deck();
  void select_discharge();
  void review(vistra::Module m);
  void show_view_file(const std::string& path);
  void print_file(const std::string& path);
  void explain_line(const QString& line);
  void show_help(bool from_form);
  void notice(const vistra::Notice& n);
  void notice(vistra::Icon icon, std::vector<std::string> lines) { notice(vistra::Notice{icon, {}, std::move(lines)}); }
  bool ask(const QStringList& lines);
  QString choose_save();
  // Starts a child; `what` names it in the status panel and in a box when it fails. A
  // detached child is not followed (and nullptr is returned).
  QProcess* start(const vistra::Command& c, const QString& what, bool keep, bool detached = false);

 signals:
  void korwFinished(int exit_code);

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void build_menus();
  void build_toolbar();
  void confirm_discharges();
  void edit_start(int which);
  void pick_colour(QWidget* w);
  void pick_font(QWidget* w);
  vistra::Sinks sinks();
  friend class ViewWindow;

  Seams seams_;
  vistra::ReviewSession s_;
  std::string shell_dir_;
  std::string last_result_;
  QMdiArea* mdi_;
  ViewWindow* view_;
  MessageWindow* msg_;
  QMdiSubWindow *view_sub_, *msg_sub_;
  QToolBar* toolbar_;
  QLabel *status_, *tips_;
  QTimer tip_timer_;
  QString pending_tip_;
  QPointer<QProcess> korw_;
  std::vector<std::string> deck_lines_;
};

}  // namespace vistra_ui
