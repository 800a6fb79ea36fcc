/*
 * Maps identifiers to factories and builds screens on demand: each call makes a new screen, names
 * it after its identifier, ties it to this storyboard and runs its load step before handing it
 * back.
 */
#include "platform/ui/Storyboard.h"

#include "platform/system/Log.h"
#include "platform/ui/ViewController.h"

namespace platform {

void Storyboard::registerScreen(const QString& identifier, Factory factory)
{
    // Registering an identifier again replaces the factory already under it.
    m_factories.insert(identifier, std::move(factory));
}

ViewController* Storyboard::instantiateViewControllerWithIdentifier(const QString& identifier)
{
    const auto it = m_factories.constFind(identifier);
    if (it == m_factories.constEnd()) {
        platform::log(platform::lcApp(), QStringLiteral("Storyboard has no screen named %1").arg(identifier));
        return nullptr;
    }
    ViewController* screen = (*it)();
    screen->setObjectName(identifier);
    screen->setStoryboard(this);
    screen->loadViewIfNeeded();
    return screen;
}

ViewController* Storyboard::instantiateInitialViewController()
{
    return instantiateViewControllerWithIdentifier(m_initial);
}

} // namespace platform
