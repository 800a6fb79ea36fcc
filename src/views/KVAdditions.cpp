#include "views/KVAdditions.h"

#include "platform/Storyboard.h"
#include "platform/ViewController.h"

#include <QAbstractButton>

namespace KVAdditions {

void presentViewControllerWithIdentifier(ViewController* self, const QString& identifier)
{
    presentViewControllerWithIdentifier_completion(self, identifier, {});
}

void presentViewControllerWithIdentifier_completion(
    ViewController* self, const QString& identifier, std::function<void()> completion)
{
    Storyboard* storyboard = self->storyboard();
    ViewController* screen = storyboard ? storyboard->instantiateViewControllerWithIdentifier(identifier) : nullptr;
    if (!screen)
        return;
    screen->setModalTransitionStyle(ViewController::TransitionStyle::CrossDissolve);
    self->presentViewController(screen, true, std::move(completion));
}

void setNormalTitle(QAbstractButton* button, const QString& title)
{
    button->setText(title);
}

} // namespace KVAdditions
