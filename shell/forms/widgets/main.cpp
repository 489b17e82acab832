// vistra: the review shell's window.
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <csignal>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QSplashScreen>
#include <QTimer>

#include "lib/units.h"
#include "shell/forms/widgets/windows.h"

namespace {
// A terminating signal ends the event loop, so that the window closes and the session's
// work directory is removed as at Exit.
int quit_pipe[2] = {-1, -1};
void on_signal(int) {
  const char c = 1;
  [[maybe_unused]] const ssize_t n = write(quit_pipe[1], &c, 1);
}
}  // namespace

int main(int argc, char** argv) {
  kor::keep_standard_descriptors();  // no report or deck takes the place of standard output
  QApplication app(argc, argv);
  if (pipe(quit_pipe) == 0) {
    auto* n = new QSocketNotifier(quit_pipe[0], QSocketNotifier::Read, &app);
    QObject::connect(n, &QSocketNotifier::activated, &app, &QApplication::quit);
    std::signal(SIGTERM, on_signal);
    std::signal(SIGINT, on_signal);
    std::signal(SIGHUP, on_signal);
  }
  QPixmap pix(460, 180);
  pix.fill(QColor(0, 0, 128));
  {
    QPainter p(&pix);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPointSize(14);
    p.setFont(f);
    p.drawText(QRect(0, 30, 460, 50), Qt::AlignCenter, "VRAX Automated KOR-W Review Program");
    f.setPointSize(22);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 90, 460, 60), Qt::AlignCenter, "VISTRA Program");
  }
  QSplashScreen splash(pix);
  splash.show();
  vistra_ui::MainWindow w;
  const QRect screen = app.primaryScreen() ? app.primaryScreen()->availableGeometry() : QRect(0, 0, 1280, 1024);
  const QSize size(int(screen.width() * 0.85), int(screen.height() * 0.9));
  w.resize(size);
  w.move(screen.x() + (screen.width() - size.width()) / 2, screen.y() + (screen.height() - size.height()) / 2);
  QTimer::singleShot(1500, &splash, [&] {
    splash.close();
    w.show();
  });
  return app.exec();
}
