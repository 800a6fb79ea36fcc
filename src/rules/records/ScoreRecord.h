#pragma once
#include "rules/store/ManagedObject.h"

#include <QDateTime>
#include <QString>
#include <cstdint>

// A stored score: who played, how much and when. Both game modes' records have
// exactly these three attributes.
class ScoreRecord : public ManagedObject {
public:
    using ManagedObject::ManagedObject;

    QString cNome() const { return value(QStringLiteral("cNome")).toString(); }
    void setCNome(const QString& name) { setValue(QStringLiteral("cNome"), name); }
    int32_t cRecorde() const { return value(QStringLiteral("cRecorde")).toInt(); }
    void setCRecorde(int32_t score) { setValue(QStringLiteral("cRecorde"), score); }
    QDateTime cData() const { return value(QStringLiteral("cData")).toDateTime(); }
    void setCData(const QDateTime& date) { setValue(QStringLiteral("cData"), date); }
};
