// The yardstick for the game's launch time: the smallest Qt Widgets window with a
// button, launched and timed the same way as the game (tools/launch_time.sh). With
// MIRREL_PRINT_FIRST_FRAME set it prints the wall clock of its first frame, as the
// game does.
#include <QApplication>
#include <QDateTime>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <cstdio>

namespace {

class FirstFrame : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<QWindow*>(watched);
        if (window && event->type() == QEvent::Expose && window->isExposed()) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, [] {
                std::fprintf(stderr, "first frame at %lld ms\n", QDateTime::currentMSecsSinceEpoch());
                std::fflush(stderr);
            });
        }
        return false;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Minimal"));
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QPushButton(QStringLiteral("Play")));
    window.resize(768, 720);
    FirstFrame firstFrame;
    window.show();
    if (qEnvironmentVariableIsSet("MIRREL_PRINT_FIRST_FRAME") && window.windowHandle())
        window.windowHandle()->installEventFilter(&firstFrame);
    return app.exec();
}
