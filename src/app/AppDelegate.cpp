#include "app/AppDelegate.h"

AppDelegate& AppDelegate::shared()
{
    static AppDelegate delegate;
    return delegate;
}

AppDelegate::AppDelegate() = default;
