#include "app/AppDelegate.h"
#include "app/MainStoryboard.h"
#include "platform/Application.h"
#include "platform/Storyboard.h"

int main(int argc, char** argv)
{
    return platform::runApplication(argc, argv, AppDelegate::shared(),
                                    []() -> Storyboard* { return &mainStoryboard(); });
}
