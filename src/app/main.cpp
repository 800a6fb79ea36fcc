#include "app/AppDelegate.h"
#include "platform/Application.h"
#include "platform/RunApplication.h"
#include "platform/Storyboard.h"

#include <QCoreApplication>

#if __has_include("screens/MainStoryboard.h")
#include "screens/MainStoryboard.h"
#define MIRREL_HAS_MAIN_STORYBOARD 1
#endif

int main(int argc, char** argv)
{
    // The window title, --version and the desktop's data folder go by these.
    QCoreApplication::setApplicationName(QStringLiteral("Mirrel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(MIRREL_VERSION));
    return platform::runApplication(argc, argv, AppDelegate::shared(), []() -> Storyboard* {
#ifdef MIRREL_HAS_MAIN_STORYBOARD
        return &mainStoryboard();
#else
        return nullptr;
#endif
    });
}
