#include "app/AppDelegate.h"
#include "app/MainStoryboard.h"
#include "platform/process/RunApplication.h"
#include "platform/ui/Application.h"
#include "platform/ui/Storyboard.h"

#include <QCoreApplication>
#include <QGuiApplication>

int main(int argc, char** argv)
{
    // The window title, --version and the desktop's data folder go by these.
    QCoreApplication::setApplicationName(QStringLiteral("Mirrel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(MIRREL_VERSION));
    // The desktop matches the window to the installed menu entry by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.galdrent.Mirrel"));
    return platform::runApplication(
        argc, argv, AppDelegate::shared(), []() -> platform::Storyboard* { return &mainStoryboard(); });
}
