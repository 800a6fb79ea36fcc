#include "app/AppDelegate.h"
#include "app/MainStoryboard.h"
#include "platform/Application.h"
#include "platform/RunApplication.h"
#include "platform/Storyboard.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    // The window title, --version and the desktop's data folder go by these.
    QCoreApplication::setApplicationName(QStringLiteral("Mirrel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(MIRREL_VERSION));
    return platform::runApplication(
        argc, argv, AppDelegate::shared(), []() -> Storyboard* { return &mainStoryboard(); });
}
