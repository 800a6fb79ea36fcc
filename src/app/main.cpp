#include "app/AppDelegate.h"
#include "platform/Application.h"
#include "platform/Storyboard.h"

#if __has_include("app/MainStoryboard.h")
#include "app/MainStoryboard.h"
#define MIRREL_HAS_MAIN_STORYBOARD 1
#endif

int main(int argc, char** argv)
{
    return platform::runApplication(argc, argv, AppDelegate::shared(), []() -> Storyboard* {
#ifdef MIRREL_HAS_MAIN_STORYBOARD
        return &mainStoryboard();
#else
        return nullptr;
#endif
    });
}
