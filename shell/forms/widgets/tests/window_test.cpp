// The review window driven as a reviewer would: open a deck, select a discharge, run korw,
// run the NT review, view and print its report, explain a message; with screenshots.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QFontDialog>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QLabel>

#include "shell/forms/widgets/windows.h"
#include "shell/review/tests/review_fixture.h"

using vistra_ui::MainWindow;

// Qt Test runs the private slots in the order they are declared, initTestCase first. Each test
// builds its own MainWindow on seams(), so dialogs, printer and notices end in the members below.
// These members live through the whole run: a test that changes one must put it back for the next.
class WindowTest : public QObject {
  Q_OBJECT

  vistra_test::WorkDir wd_;
  // Grows over all tests, so a test clears it just before the step whose notices it wants to
  // check.
  std::vector<vistra::Notice> notices_;
  // Called for printed lines while set; left empty otherwise.
  std::function<void(int)> on_line_;
  QString pdf_;
  QString save_to_;
  // The deck the replaced file chooser returns. Tests that need another one set it for a single
  // open and then restore demo.dat.
  std::string open_name_ = "demo.dat";

  // Joins the lines of the newest notice with bars, so lines "A" and "B" give "A|B". Without a
  // notice it returns an empty string.
  std::string last_notice() const {
    std::string t;
    if (!notices_.empty())
      for (const std::string& l : notices_.back().lines) t += (t.empty() ? "" : "|") + l;
    return t;
  }
  // The lambdas hold this and read the members when they are called, not when the window is built.
  // A test can therefore change open_name_ or save_to_ while its window is open.
  vistra_ui::Seams seams() {
    vistra_ui::Seams s;
    s.open_file = [this](const QString&, int) { return QString::fromStdString(wd_.path + open_name_); };
    s.notice = [this](const vistra::Notice& n) { notices_.push_back(n); };
    // Answers yes to every question, so a changed text goes on to be saved without a box that
    // would block the run.
    s.ask_yes_no = [](const QStringList&) { return true; };
    s.save_file = [this] { return save_to_; };
    // Sends print jobs to one PDF file, so a page count taken after a job tells about the latest
    // job.
    s.setup_printer = [this](QPrinter& p) {
      p.setOutputFormat(QPrinter::PdfFormat);
      p.setOutputFileName(pdf_);
    };
    s.printed_line = [this](int n) {
      // Calling an empty std::function throws, hence the test for a set callback.
      if (on_line_) on_line_(n);
    };
    return s;
  }
  // Finds the action by its object name and runs its slots before returning; with a modal form
  // that means only after the form is closed. A failed QVERIFY2 leaves just this helper: the
  // failure is recorded, but the calling test goes on.
  static void trigger(MainWindow& w, const char* name) {
    QAction* a = w.findChild<QAction*>(name);
    QVERIFY2(a, name);
    a->trigger();
  }
  static void click(MainWindow& w, const char* button) {
    auto* b = w.findChild<QToolButton*>(button);
    QVERIFY2(b, button);
    b->click();
  }
  static int pdf_pages(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray d = f.readAll();
    // Counts page objects by the text after "/Type /Page": a line end, a blank or a slash. The
    // page tree's "/Type /Pages" has an "s" there and is not counted. An unreadable file gives -1,
    // which no page count can equal.
    return int(d.count("/Type /Page\n") + d.count("/Type /Page\r") + d.count("/Type /Page ") + d.count("/Type /Page/"));
  }
  // Does nothing unless VISTRA_SCREENSHOTS names a directory. Pending events are handled first so
  // that the grabbed picture shows the finished layout.
  void shot(QWidget& w, const char* name) {
    const QByteArray dir = qgetenv("VISTRA_SCREENSHOTS");
    if (dir.isEmpty()) return;
    QDir().mkpath(QString::fromLocal8Bit(dir));
    QApplication::processEvents();
    QVERIFY(w.grab().save(QString::fromLocal8Bit(dir) + "/" + name));
  }

 private slots:
  void initTestCase() {
    // The decks are copied because programs write their results beside the deck, which would
    // otherwise be the source tree.
    vistra_test::write_lines(wd_.path + "demo.dat", vistra_test::read_lines(vistra_test::source("examples/demo.dat")));
    vistra_test::write_lines(wd_.path + "floodway.dat",
                             vistra_test::read_lines(vistra_test::source("shell/forms/tests/data/floodway.dat")));
    vistra_test::write_lines(wd_.path + "pjob_multi.dat",
                             vistra_test::read_lines(vistra_test::source("examples/pjob_multi.dat")));
    // Explains NT RC 01 and NT RC 02 only. The findings file also holds NT RC 09, which gives the
    // double-click test a message that has no explanation.
    vistra_test::write_lines(wd_.path + "VISTRA.TXT", {"NT RC 01", "The left overbank n value is low.", ".TOPIC NT RC 02",
                                                       "NT RC 02", "Other."});
    vistra_test::write_lines(wd_.path + "findings.txt",
                             {"SECNO 1", "NT RC 01  Left overbank n value is less than 0.04",
                              "          continued on a second line", "NT RC 09  A message without explanation"});
    pdf_ = QString::fromStdString(wd_.path + "print.pdf");
    save_to_ = QString::fromStdString(wd_.path + "saved.txt");
  }

  void menusAndToolbar() {
    MainWindow w(seams());
    w.show();
    for (const char* n : {"mnuFileOpen", "mnuOpenExit", "mnuEditMI2", "mnuEditKORW", "mnuEditSKETA", "mnuEditVE2",
                          "mnuCKDSC", "mnuCKnt", "mnuCKxsec", "mnuCKbr", "mnuCKfw", "mnuCKcr", "mnuRPTnt", "mnuRPTcr",
                          "mnuRPTkw2", "mnuRPTve2", "mnuRPTin", "mnuViewFile", "mnuSTtb", "mnubgMain", "mnufontMSG",
                          "mnuPrint", "mnuHPab", "mnuHLPhelp"})
      QVERIFY2(w.findChild<QAction*>(n), n);
    QCOMPARE(w.findChild<QAction*>("mnuCKxsec")->text(), QString("XSEC"));
    // The pattern counts the toolbar buttons by the start of their object names, so renaming one
    // or adding another changes the nine expected here.
    QCOMPARE(w.toolbar()->findChildren<QToolButton*>(QRegularExpression("^SSCommand")).size(), 9);

    notices_.clear();
    trigger(w, "mnuCKDSC");
    QCOMPARE(last_notice(), std::string("No input file defined."));
    QCOMPARE(notices_.back().icon, vistra::Icon::Information);
    // A review before any run.
    trigger(w, "mnuFileOpen");
    // A deck is open now but no discharge has been chosen, so the review is refused with a
    // different message from the one for a missing deck.
    notices_.clear();
    trigger(w, "mnuCKnt");
    QCOMPARE(last_notice(), std::string("Please first select discharge(s)."));

    // The toolbar's check mark follows the toolbar.
    QAction* tb = w.findChild<QAction*>("mnuSTtb");
    QVERIFY(tb->isChecked());
    tb->trigger();
    QVERIFY(!w.toolbar()->isVisible());
    QVERIFY(!tb->isChecked());
    // Shown directly and not through the action, to prove that the check mark follows the
    // toolbar's visibility and not just its own clicks.
    w.toolbar()->show();
    QVERIFY(tb->isChecked());

    // Tips: the button's tip after the timer; the bare panel clears it.
    auto* ds = w.findChild<QToolButton*>("SSCommandDS");
    QEvent enter(QEvent::Enter);
    // The event is sent by hand, since no real mouse moves here.
    QApplication::sendEvent(ds, &enter);
    QVERIFY(w.tip_timer()->isActive());
    // QTRY_COMPARE keeps the event loop running while it polls; a plain comparison would come
    // before the timer has set the tip.
    QTRY_COMPARE(w.tips_panel()->text(), QString("Discharge"));
    QApplication::sendEvent(w.toolbar(), &enter);
    QVERIFY(!w.tip_timer()->isActive());
    QVERIFY(w.tips_panel()->text().isEmpty());

    // Setting: the colour and the font chosen apply for the session.
    QTimer::singleShot(0, this, [] {
      auto* d = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
      QVERIFY(d);
      d->setCurrentColor(QColor(255, 255, 204));
      d->accept();
    });
    trigger(w, "mnubgMSG");
    QCOMPARE(w.view()->edit()->palette().color(QPalette::Base), QColor(255, 255, 204));
    QTimer::singleShot(0, this, [] {
      auto* d = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
      QVERIFY(d);
      QFont f = d->currentFont();
      f.setPointSize(17);
      d->setCurrentFont(f);
      d->accept();
    });
    trigger(w, "mnufontView");
    // The font is chosen under the view's menu entry but checked in the message window, so the
    // choice has to reach both.
    QCOMPARE(w.messages()->text()->font().pointSize(), 17);

    notices_.clear();
    // The test directory has no VISTRA.HLP at this point, which leads to the message below.
    w.set_shell_dir(wd_.path);
    trigger(w, "mnuHLPhelp");
    QCOMPARE(last_notice(), std::string("Can not find Help file."));
  }

  // Goes through one whole review in order, since each step needs the last: the deck gives the
  // discharges, the chosen discharge starts korw, the listing feeds the NT review, and its report
  // is viewed and printed.
  void singleRunReviewViewPrint() {
    MainWindow w(seams());
    w.set_shell_dir(wd_.path);
    w.resize(1100, 800);
    w.show();
    // Kept as a copy, because the last check looks for a file in this directory after the window
    // has closed.
    const std::string work = w.session().work_dir;
    QVERIFY(!work.empty());
    notices_.clear();
    trigger(w, "mnuFileOpen");
    QCOMPARE(w.session().input_name, wd_.path + "demo.dat");
    QVERIFY(notices_.empty());

    // The run-type form: OK without a box, then Single.
    bool form_seen = false;
    QTimer::singleShot(0, this, [&] {
      QWidget* f = QApplication::activeModalWidget();
      QVERIFY(f);
      form_seen = true;
      // OK with no box ticked must give the notice and leave the form open, or the clicks that
      // follow would have no form to act on.
      f->findChild<QPushButton*>("cmdOK")->click();
      QCOMPARE(last_notice(), std::string("Please first select type of run."));
      f->findChild<QCheckBox*>("chkFloodway")->click();
      // The boxes exclude each other: ticking Single has to clear Floodway, which was ticked just
      // before.
      f->findChild<QCheckBox*>("chkSingle")->click();
      QVERIFY(!f->findChild<QCheckBox*>("chkFloodway")->isChecked());
      f->findChild<QPushButton*>("cmdOK")->click();
    });
    trigger(w, "mnuCKDSC");
    QVERIFY(form_seen);
    vistra_ui::ViewWindow* v = w.view();
    QVERIFY(v->discharge_frame()->isVisible());
    QCOMPARE(v->option(0)->text(), QString("Single Discharge"));
    QVERIFY(!v->surcharge()->isVisible());
    QCOMPARE(v->active_list()->count(), 1);
    QCOMPARE(v->active_list()->item(0)->text(), QString("2200"));

    notices_.clear();
    // The signal is emitted directly in place of a mouse click. No option is chosen yet, so the
    // list does not know which discharge the item is for and the click is refused.
    emit v->active_list()->itemClicked(v->active_list()->item(0));
    QCOMPARE(last_notice(), std::string("Please select a discharge checkbox first."));
    v->option(0)->click();
    emit v->active_list()->itemClicked(v->active_list()->item(0));
    QCOMPARE(v->selected_list()->item(0)->text(), QString("2200"));
    shot(w, "vistra_discharge_frame.png");

    // Attached before the click, because a quick run could finish and signal before a spy made
    // later would be listening.
    QSignalSpy done(&w, &MainWindow::korwFinished);
    v->ok_button()->click();
    // Both outcomes are right: the run is still going, or it has already ended by the time the
    // click returns. The refusal further down is likewise checked only while korw runs.
    QVERIFY(w.korw_running() || done.count() == 1);
    notices_.clear();
    trigger(w, "mnuCKnt");  // refused while the run is going
    if (w.korw_running()) QCOMPARE(last_notice(), std::string("KOR-W is still running. Please wait until it has ended."));
    // The count is tested first, since wait looks only for a further signal and would time out if
    // the single one had already come.
    QVERIFY(done.count() == 1 || done.wait(60000));
    QCOMPARE(done.at(0).at(0).toInt(), 0);
    QVERIFY(vistra_test::read_file(work + "TMP.OUT").find(" SUMMARY PRINTOUT") != std::string::npos);

    notices_.clear();
    trigger(w, "mnuCKnt");
    QVERIFY(vistra_test::exists(wd_.path + "demo.NT2"));
    click(w, "SSCommandVW");
    QVERIFY(v->view_frame()->isVisible());
    QVERIFY(v->edit()->toPlainText().contains("VISTRA Program: NT Module"));
    QCOMPARE(w.view_sub()->windowTitle(), QString::fromStdString(wd_.path + "demo.NT2 Program - View/Print"));
    QTRY_VERIFY(!w.msg_sub()->isVisible());  // the progress window hides itself
    shot(w, "vistra_nt_report.png");

    // Print the report to PDF; the listing takes more pages, and Cancel ends it at once.
    click(w, "SSCommandPS");
    QCOMPARE(pdf_pages(pdf_), 1);
    const int listing_lines = int(vistra_test::read_lines(work + "TMP.OUT").size());
    // Makes sure that the listing is long enough for the page count below to mean something.
    QVERIFY(listing_lines > 100);
    w.print_file(work + "TMP.OUT");
    const int pages = pdf_pages(pdf_);
    QVERIFY2(pages >= 2, std::to_string(pages).c_str());
    int sent = 0;
    on_line_ = [&](int n) {
      sent = n;
      if (n == 5) w.findChild<vistra_ui::PrintWindow*>()->cancel_button()->click();
    };
    w.print_file(work + "TMP.OUT");
    // The callback refers to the local variables sent and w, so it must be gone before a later
    // print job could call it.
    on_line_ = nullptr;
    QCOMPARE(sent, 5);
    QCOMPARE(pdf_pages(pdf_), 1);

    // Reports, Profile does nothing.
    notices_.clear();
    trigger(w, "mnuRPTcr");
    QVERIFY(notices_.empty());
    // The view still has the NT report, which shows that the menu entry neither opened another
    // file nor closed this one.
    QCOMPARE(v->file(), QString::fromStdString(wd_.path + "demo.NT2"));

    // Double-click explanations.
    w.show_view_file(wd_.path + "findings.txt");
    QPlainTextEdit* e = v->edit();
    // Takes a block number counted from 0. Setting the cursor scrolls the block into view, so that
    // its rectangle is a valid place to click; the 4 pixels move the click from the line's edge
    // onto the first character.
    auto dclick = [&](int block) {
      QTextCursor c(e->document()->findBlockByNumber(block));
      e->setTextCursor(c);
      QTest::mouseDClick(e->viewport(), Qt::LeftButton, {}, e->cursorRect(c).center() + QPoint(4, 0));
    };
    dclick(1);
    QVERIFY(w.msg_sub()->isVisible());
    QCOMPARE(w.messages()->text()->toPlainText(), QString("Help Menu\nThe left overbank n value is low."));
    // Block 2 is the continuation of the message in block 1, so it must lead to the same
    // explanation, and the text must not appear a second time.
    dclick(2);
    QCOMPARE(w.messages()->text()->toPlainText(), QString("Help Menu\nThe left overbank n value is low."));
    notices_.clear();
    dclick(3);
    QCOMPARE(last_notice(), std::string("No Message found."));
    // The message box prints through vi2msg.txt in the session directory.
    w.messages()->findChild<QPushButton*>("cmdPrint")->click();
    QCOMPARE(vistra_test::read_lines(work + "vi2msg.txt"),
             (std::vector<std::string>{"Help Menu", "The left overbank n value is low."}));
    QCOMPARE(pdf_pages(pdf_), 1);
    // A full message box takes no more.
    w.messages()->text()->setPlainText(QString(vistra_ui::MessageWindow::kMaxText, 'x'));
    notices_.clear();
    dclick(1);
    QCOMPARE(last_notice(), std::string("Too many messages in the message box.|Please exit from message box and restart it."));
    w.messages()->findChild<QPushButton*>("cmdExit")->click();
    QVERIFY(w.messages()->text()->toPlainText().isEmpty());

    // A changed text is saved on Exit; a failed save keeps the view open.
    e->appendPlainText("NOTE");
    // Exit finds the text changed, asks, gets yes from the seam and writes to save_to_.
    v->view_frame()->findChild<QPushButton*>("cmdExit")->click();
    QVERIFY(vistra_test::read_file(wd_.path + "saved.txt").find("NOTE") != std::string::npos);
    QVERIFY(!v->view_frame()->isVisible());
    w.show_view_file(wd_.path + "findings.txt");
    e->appendPlainText("MORE");
    // The parent directory does not exist, so the save fails. The view must then stay open with
    // its text, or the user's changes would be lost.
    save_to_ = QString::fromStdString(wd_.path + "no-such-dir/saved.txt");
    notices_.clear();
    v->view_frame()->findChild<QPushButton*>("cmdExit")->click();
    QVERIFY(last_notice().find("The text could not be saved in") == 0);
    QVERIFY(v->view_frame()->isVisible());
    QVERIFY(e->toPlainText().contains("MORE"));
    // Restored before the window closes with the unsaved text still in the view, and for the tests
    // that follow.
    save_to_ = QString::fromStdString(wd_.path + "saved.txt");
    w.close();
    // The window object still exists here, so closing alone has to clear the session's files.
    QVERIFY(!vistra_test::exists(work + "TMP.OUT"));
  }

  void floodwayFrame() {
    MainWindow w(seams());
    w.show();
    // The name is read when the chooser is called, so it can be put back right after the open.
    open_name_ = "floodway.dat";
    trigger(w, "mnuFileOpen");
    open_name_ = "demo.dat";
    QTimer::singleShot(0, this, [&] {
      QWidget* f = QApplication::activeModalWidget();
      QVERIFY(f);
      QVERIFY(f->findChild<QCheckBox*>("chkFloodway")->isEnabled());
      f->findChild<QCheckBox*>("chkFloodway")->click();
      f->findChild<QPushButton*>("cmdOK")->click();
    });
    trigger(w, "mnuCKDSC");
    vistra_ui::ViewWindow* v = w.view();
    QCOMPARE(v->option(0)->text(), QString("1% Chance Discharge"));
    QCOMPARE(v->option(1)->text(), QString("Floodway Discharge"));
    QVERIFY(!v->option(2)->isVisible());
    QVERIFY(v->surcharge()->isVisible());
    QCOMPARE(v->surcharge()->count(), 10);
    QCOMPARE(v->active_list()->count(), 2);
    notices_.clear();
    v->option(1)->click();
    // The floodway discharge is tried first on purpose: it is refused until the 1% chance
    // discharge has been chosen.
    emit v->active_list()->itemClicked(v->active_list()->item(1));
    QCOMPARE(last_notice(), std::string("Please select 1% Chance Discharge first."));
    v->option(0)->click();
    emit v->active_list()->itemClicked(v->active_list()->item(0));
    v->option(1)->click();
    emit v->active_list()->itemClicked(v->active_list()->item(1));
    v->surcharge()->setCurrentIndex(4);
    // setCurrentIndex does not emit activated, which Qt sends for a user's choice only, so the
    // test emits it. Index 4 stands for 0.5, the value the session must hold after OK.
    emit v->surcharge()->activated(4);  // "MN  0.5"
    QSignalSpy done(&w, &MainWindow::korwFinished);
    notices_.clear();
    v->ok_button()->click();
    QVERIFY(notices_.empty());
    QCOMPARE(w.session().run_type, vistra::RunType::Floodway);
    QCOMPARE(w.session().allowable_surcharge, 0.5);
    QCOMPARE(int(w.session().profiles.size()), 2);
    QCOMPARE(w.session().profiles[1].j1_inq, 3.0);
    QVERIFY(done.count() == 1 || done.wait(60000));
    QVERIFY(vistra_test::read_file(w.session().tmp_out()).find("TARGET=      300.000") != std::string::npos);
  }

  void multipleProfilesAndProfileCheck() {
    MainWindow w(seams());
    w.show();
    open_name_ = "pjob_multi.dat";
    trigger(w, "mnuFileOpen");
    open_name_ = "demo.dat";
    QTimer::singleShot(0, this, [&] {
      QWidget* f = QApplication::activeModalWidget();
      QVERIFY(f);
      f->findChild<QCheckBox*>("chkMultiple")->click();
      f->findChild<QPushButton*>("cmdOK")->click();
    });
    trigger(w, "mnuCKDSC");
    vistra_ui::ViewWindow* v = w.view();
    QCOMPARE(v->option(2)->text(), QString("Third Discharge"));
    QVERIFY(!v->option(3)->isVisible());
    // Pairs option k with list item k, so the third option receives the third discharge, 1200.
    for (int k = 0; k < 3; ++k) {
      v->option(k)->click();
      emit v->active_list()->itemClicked(v->active_list()->item(k));
    }
    QCOMPARE(v->selected_list()->item(2)->text(), QString("1200"));
    QSignalSpy done(&w, &MainWindow::korwFinished);
    notices_.clear();
    v->ok_button()->click();
    QVERIFY(done.count() == 1 || done.wait(60000));
    QVERIFY(notices_.empty());
    trigger(w, "mnuCKnt");
    // The run itself succeeded; NT is refused because of the run type, and the profile check that
    // follows accepts the same run.
    QCOMPARE(last_notice(), std::string("Please select either single profile run or floodway run."));
    notices_.clear();
    trigger(w, "mnuCKcr");
    QVERIFY(notices_.empty());
    // The window remembers the newest report, and the VW button below opens that one.
    QCOMPARE(w.last_result(), w.session().pr_report);
    click(w, "SSCommandVW");
    QVERIFY(v->edit()->toPlainText().contains("CWSEL 3"));
  }

  void editMenuAndHelp() {
    MainWindow w(seams());
    w.set_shell_dir(wd_.path);
    notices_.clear();
    trigger(w, "mnuEditKORW");
    QCOMPARE(last_notice(), std::string("No input file found."));
    trigger(w, "mnuFileOpen");
    notices_.clear();
    // The profile program on the deck itself: the listing beside the deck, its end in the
    // status panel.
    std::remove((wd_.path + "demo.VI2").c_str());
    trigger(w, "mnuEditKORW");
    // The program runs beside the window, so its end is awaited by polling the status panel for up
    // to 60 seconds.
    QTRY_COMPARE_WITH_TIMEOUT(w.status_panel()->text(), QString("KOR-W ended."), 60000);
    QVERIFY(vistra_test::read_file(wd_.path + "demo.VI2").find(" SUMMARY PRINTOUT") != std::string::npos);
    QCOMPARE(w.last_result(), wd_.path + "demo.VI2");
    QVERIFY(notices_.empty());
    // The checker writes its report into the session directory.
    trigger(w, "mnuEditVE2");
    QTRY_COMPARE_WITH_TIMEOUT(w.status_panel()->text(), QString("VETTA ended."), 60000);
    QCOMPARE(w.session().checker_report, w.session().work("TMP.VE2"));
    QVERIFY(vistra_test::exists(w.session().checker_report));
    // PARMS.DFT beside the deck, then the missing results file stops the plotting program.
    std::remove((wd_.path + "demo.T95").c_str());
    notices_.clear();
    trigger(w, "mnuEditSKETA");
    // The results file of the korw run above was removed just before, otherwise the command would
    // not stop here.
    QCOMPARE(last_notice(), std::string("No T95 file found. Please run KORW"));
    QVERIFY(vistra_test::exists(wd_.path + "PARMS.DFT"));

    vistra_test::write_lines(wd_.path + "VISTRA.HLP", {"<html><body><h1>VISTRA help</h1></body></html>"});
    trigger(w, "mnuHLPhelp");
    QTextBrowser* b = nullptr;
    // The help browser is searched for among the application's top-level windows by object name;
    // the cast relies on that name belonging to a QTextBrowser.
    for (QWidget* t : QApplication::topLevelWidgets())
      if (t->objectName() == "hlpBrowser") b = static_cast<QTextBrowser*>(t);
    QVERIFY(b);
    QVERIFY(b->toPlainText().contains("VISTRA help"));
    b->close();
    std::remove((wd_.path + "VISTRA.HLP").c_str());
  }

  void sessionGoneWithTheWindow() {
    std::string work;
    {
      MainWindow w(seams());
      work = w.session().work_dir;
      QVERIFY(vistra_test::exists(work));
    }
    QVERIFY(!vistra_test::exists(work));
  }
};

int main(int argc, char** argv) {
  // Must come before QApplication, which reads the variable when it is built. A platform set by
  // the caller is kept, for instance to watch the test on a real screen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  WindowTest t;
  // qExec returns 0 when all tests pass and a nonzero value otherwise, which becomes the exit
  // code.
  return QTest::qExec(&t, argc, argv);
}

#include "window_test.moc"
