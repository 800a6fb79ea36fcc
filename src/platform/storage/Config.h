#pragma once
#include <QString>
#include <QStringList>

// Identifiers and keys of the outside services, read from the bundle's
// resources/config/NAME.json (one flat JSON object per service). They are never
// compiled in and never logged.
namespace platform {

// The string at `key` of config file `name`; empty when missing.
QString configValue(const QString& name, const QString& key);

// The list of strings at `key`; empty when missing.
QStringList configList(const QString& name, const QString& key);

} // namespace platform
