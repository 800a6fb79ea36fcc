#pragma once
#include <QString>
#include <functional>

namespace platform {
class ViewController;
}
class QAbstractButton;
class QGraphicsObject;
class QWidget;

// Small additions that every view and screen of the game can use: navigation
// between screens, a button's title, a stick's wobble and a drop shadow.
namespace KVAdditions {

// Makes the screen `identifier` from the caller's storyboard and presents it over
// the caller with a cross-dissolve.
void presentViewControllerWithIdentifier(platform::ViewController* self, const QString& identifier);
void presentViewControllerWithIdentifier_completion(
    platform::ViewController* self, const QString& identifier, std::function<void()> completion);

void setNormalTitle(QAbstractButton* button, const QString& title);

// Turns the item by pi/64 and back, three times in 0.3 s, from the angle it is
// shown at; a stick turns only as it is drawn, so touches still find it as dealt.
// A second wobble replaces one still running. The argument does not change the wobble.
void shakeStickWithRotation(QGraphicsObject* view, float rotation);

// A drop shadow: black, 4 points right and down, 40% opaque.
void addShaddow(QWidget* view);

} // namespace KVAdditions
