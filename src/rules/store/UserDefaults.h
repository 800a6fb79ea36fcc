#pragma once
#include <QString>
#include <QVariant>

// The small key-value settings the game keeps for the player (its name, the sound
// switch), flushed to disk on synchronize().
class UserDefaults {
public:
    virtual ~UserDefaults() = default;

    // An absent key reads false.
    virtual bool boolForKey(const QString& key) const = 0;
    // An absent key reads as an invalid value.
    virtual QVariant valueForKey(const QString& key) const = 0;
    virtual void setValue(const QString& key, const QVariant& value) = 0;
    virtual void setBool(const QString& key, bool value) = 0;
    // False when the settings could not be written.
    virtual bool synchronize() = 0;
};
