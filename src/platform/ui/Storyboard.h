#pragma once
#include <QHash>
#include <QString>
#include <functional>

namespace platform {

class ViewController;

// The screens the game is made of, by identifier, and the first one. Each screen
// lays itself out from its .ui file when it is made.
class Storyboard {
public:
    using Factory = std::function<ViewController*()>;

    void registerScreen(const QString& identifier, Factory factory);
    void setInitialIdentifier(const QString& identifier) { m_initial = identifier; }
    bool hasScreen(const QString& identifier) const { return m_factories.contains(identifier); }

    // A new, loaded screen (viewDidLoad has run), or nullptr for an unknown identifier.
    ViewController* instantiateViewControllerWithIdentifier(const QString& identifier);
    ViewController* instantiateInitialViewController();

private:
    QHash<QString, Factory> m_factories;
    QString m_initial;
};

} // namespace platform
