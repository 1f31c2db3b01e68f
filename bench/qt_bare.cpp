// qt_bare — the yardstick for start-up speed: a plain Qt 6 window with a
// menu bar and a small drawing, nothing of our platform in it. It prints
// "mapped <ns since the epoch>" when the window is first shown and
// "first-frame <ns>" once its first frame is painted, then quits, so
// bench/startup.sh can set it beside the probe and the editor.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <cstdio>

namespace {

void PrintStamp(const char* what)
{
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                  std::chrono::system_clock::now().time_since_epoch())
                  .count();
    std::printf("%s %lld\n", what, static_cast<long long>(ns));
    std::fflush(stdout);
}

// The moment the window system first shows the window.
class MappedStamp : public QObject {
public:
    bool eventFilter(QObject* target, QEvent* e) override
    {
        if (e->type() == QEvent::Expose && static_cast<QWindow*>(target)->isExposed()) {
            PrintStamp("mapped");
            target->removeEventFilter(this);
        }
        return false;
    }
};

class Canvas : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.drawLine(40, 40, 240, 140);
        p.drawEllipse(260, 40, 120, 80);
        p.drawText(40, 180, "Korv 9000");
        if (!reported) {
            reported = true;
            PrintStamp("first-frame");
            QTimer::singleShot(0, qApp, &QApplication::quit);
        }
    }

private:
    bool reported = false;
};

void AddMenu(QMenuBar* bar, const char* title, std::initializer_list<const char*> items)
{
    QMenu* menu = bar->addMenu(title);
    for (const char* item : items)
        menu->addAction(item);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle("Bare Qt");
    AddMenu(window.menuBar(), "&File", {"Start Fresh  F1", "Open         F2", "Save as...   F4", "Quit"});
    AddMenu(window.menuBar(), "&Edit", {"Merge all", "Home all", "Center all"});
    AddMenu(window.menuBar(), "&Draw", {"Arrange Objects", "Draw and Letter", "Edit Bonds"});
    window.setCentralWidget(new Canvas);
    // No window manager under Xvfb: place the window over the whole screen
    // ourselves, as the platform does for a maximised window.
    window.setGeometry(window.screen()->availableGeometry());
    window.showMaximized();
    MappedStamp mapped;
    window.windowHandle()->installEventFilter(&mapped);
    return app.exec();
}
