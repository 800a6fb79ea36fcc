#pragma once
#include <QString>
#include <functional>

class ViewController;
class QAbstractButton;

// Navigation and small control helpers that every screen shares.
namespace KVAdditions {

// Makes the screen `identifier` from the caller's storyboard and presents it over
// the caller with a cross-dissolve.
void presentViewControllerWithIdentifier(ViewController* self, const QString& identifier);
void presentViewControllerWithIdentifier_completion(
    ViewController* self, const QString& identifier, std::function<void()> completion);

void setNormalTitle(QAbstractButton* button, const QString& title);

} // namespace KVAdditions
