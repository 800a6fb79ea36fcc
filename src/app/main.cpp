#include "app/AppDelegate.h"
#include "app/MainStoryboard.h"
#include "platform/process/RunApplication.h"
#include "platform/ui/Application.h"
#include "platform/ui/Storyboard.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    // The window title, --version and the desktop's data folder go by these.
    QCoreApplication::setApplicationName(QStringLiteral("Mirrel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(MIRREL_VERSION));
    return platform::runApplication(
        argc, argv, AppDelegate::shared(), []() -> platform::Storyboard* { return &mainStoryboard(); });
}
