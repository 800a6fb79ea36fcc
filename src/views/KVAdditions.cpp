#include "views/KVAdditions.h"

#include "platform/ui/Storyboard.h"
#include "platform/ui/Suspension.h"
#include "platform/ui/ViewController.h"
#include "views/StickItem.h"

#include <QAbstractButton>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsObject>
#include <QPropertyAnimation>
#include <QWidget>
#include <QtMath>

namespace KVAdditions {

void presentViewControllerWithIdentifier(platform::ViewController* self, const QString& identifier)
{
    presentViewControllerWithIdentifier_completion(self, identifier, {});
}

void presentViewControllerWithIdentifier_completion(
    platform::ViewController* self, const QString& identifier, std::function<void()> completion)
{
    platform::Storyboard* storyboard = self->storyboard();
    platform::ViewController* screen
        = storyboard ? storyboard->instantiateViewControllerWithIdentifier(identifier) : nullptr;
    if (!screen)
        return;
    screen->setModalTransitionStyle(platform::ViewController::TransitionStyle::CrossDissolve);
    self->presentViewController(screen, true, std::move(completion));
    // Refused (another screen is on its way in or out): no screen is left made
    // that is never shown.
    if (!screen->presentingViewController())
        delete screen;
}

void setNormalTitle(QAbstractButton* button, const QString& title)
{
    button->setText(title);
}

namespace {
constexpr double kWobbleRadians = 0.04908738521234052; // pi / 64
constexpr int kPassMs = 50;
constexpr int kPasses = 3;
} // namespace

void shakeStickWithRotation(QGraphicsObject* view, float)
{
    if (!view)
        return;
    auto* stick = qgraphicsitem_cast<StickItem*>(view);
    // A stick turns only as it is drawn: its own angle, which touches and the
    // crossing rule go by, stays as dealt. Any other item turns outright.
    QByteArray property = "rotation";
    qreal shown = view->rotation();
    if (stick) {
        // A new wobble takes the place of one still running and starts afresh.
        if (QAbstractAnimation* running = stick->wobble()) {
            running->stop();
            delete running;
        }
        property = "shownTurn";
        shown = 0;
    }
    const qreal turned = shown + qRadiansToDegrees(kWobbleRadians);

    auto* animation = new QPropertyAnimation(view, property, view);
    animation->setDuration(kPassMs * 2 * kPasses);
    animation->setStartValue(shown);
    for (int step = 1; step < 2 * kPasses; ++step)
        animation->setKeyValueAt(double(step) / (2 * kPasses), step % 2 ? turned : shown);
    animation->setEndValue(shown);
    if (stick)
        stick->setWobble(animation);
    platform::holdWhileSuspended(animation);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void addShaddow(QWidget* view)
{
    if (!view)
        return;
    auto* shadow = new QGraphicsDropShadowEffect(view);
    shadow->setColor(QColor::fromRgbF(0, 0, 0, 0.4f));
    shadow->setOffset(4, 4);
    shadow->setBlurRadius(3);
    view->setGraphicsEffect(shadow);
}

} // namespace KVAdditions
