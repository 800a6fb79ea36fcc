/*
 * Describes the store's schema: an EntityDescription maps attribute names to positions, and an
 * ObjectModel holds a version and its entities. fromJson reads a model, checking each name with
 * isPlainIdentifier and each type against typeName. On any failure it gives an empty ObjectModel
 * and, when asked, an error text. merged joins several models, keeping the first entity of each
 * name and the highest version.
 */
#include "rules/store/ObjectModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

EntityDescription::EntityDescription(QString name, QList<AttributeDescription> attributes)
    : m_name(std::move(name))
    , m_attributes(std::move(attributes))
{
    // Maps each attribute name to its position in m_attributes, the order in which an object's
    // values are kept.
    for (int i = 0; i < m_attributes.size(); ++i)
        m_index.insert(m_attributes[i].name, i);
}

ObjectModel::ObjectModel(int version, QList<EntityPtr> entities)
    : m_version(version)
    , m_entities(std::move(entities))
{
}

bool ObjectModel::isPlainIdentifier(const QString& name)
{
    // A letter first, then up to 63 letters, digits or underscores; cRecorde passes, while 2x or a
    // name with a space fails.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,63}$"));
    // "pk" is the store's own row key.
    return plain.match(name).hasMatch() && name.compare(QLatin1String("pk"), Qt::CaseInsensitive) != 0;
}

QString ObjectModel::typeName(AttributeType type)
{
    switch (type) {
    case AttributeType::String: return QStringLiteral("string");
    case AttributeType::Int32: return QStringLiteral("int32");
    case AttributeType::Int64: return QStringLiteral("int64");
    case AttributeType::Double: return QStringLiteral("double");
    case AttributeType::Boolean: return QStringLiteral("boolean");
    case AttributeType::Date: return QStringLiteral("date");
    }
    return {};
}

namespace {
bool parseType(const QString& text, AttributeType* type)
{
    // Compares the text with each type's typeName, so the JSON must use exactly those lowercase
    // names: int32 passes, INT32 fails.
    for (AttributeType t : {AttributeType::String, AttributeType::Int32, AttributeType::Int64, AttributeType::Double,
             AttributeType::Boolean, AttributeType::Date}) {
        if (ObjectModel::typeName(t) == text) {
            *type = t;
            return true;
        }
    }
    return false;
}
} // namespace

ObjectModel ObjectModel::fromJson(const QByteArray& json, QString* error)
{
    // Every failure answers a default-constructed model; the error text is written only when the
    // caller passed somewhere to put it.
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return ObjectModel();
    };
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    // Unparsable text and a top-level array both fail here.
    if (!doc.isObject())
        return fail(QStringLiteral("schema is not a JSON object: %1").arg(parseError.errorString()));
    const QJsonObject root = doc.object();
    // A missing or non-numeric version reads as 0 and fails, so every accepted schema has version
    // 1 or more.
    const int version = root.value(QLatin1String("version")).toInt(0);
    if (version < 1)
        return fail(QStringLiteral("schema has no version"));
    QList<EntityPtr> entities;
    const QJsonArray list = root.value(QLatin1String("entities")).toArray();
    for (const QJsonValue value : list) {
        // A non-object entry reads as an empty object, whose empty name then fails the identifier
        // check.
        const QJsonObject e = value.toObject();
        const QString name = e.value(QLatin1String("name")).toString();
        if (!isPlainIdentifier(name))
            return fail(QStringLiteral("bad entity name '%1'").arg(name));
        QList<AttributeDescription> attributes;
        // An entity with no attributes array gets no attributes and is still accepted.
        for (const QJsonValue a : e.value(QLatin1String("attributes")).toArray()) {
            AttributeDescription attribute;
            attribute.name = a.toObject().value(QLatin1String("name")).toString();
            const QString type = a.toObject().value(QLatin1String("type")).toString();
            if (!isPlainIdentifier(attribute.name))
                return fail(QStringLiteral("bad attribute name '%1' in %2").arg(attribute.name, name));
            if (!parseType(type, &attribute.type))
                return fail(QStringLiteral("bad type '%1' of %2.%3").arg(type, name, attribute.name));
            attributes.append(attribute);
        }
        entities.append(std::make_shared<const EntityDescription>(name, attributes));
    }
    // A missing or empty entities list fails, even with a valid version.
    if (entities.isEmpty())
        return fail(QStringLiteral("schema has no entities"));
    return ObjectModel(version, entities);
}

ObjectModel ObjectModel::merged(const QList<ObjectModel>& models)
{
    int version = 0;
    QList<EntityPtr> entities;
    for (const ObjectModel& model : models) {
        // The result has the highest version of its inputs, or 0 for an empty list.
        version = std::max(version, model.version());
        for (const EntityPtr& entity : model.entities()) {
            bool known = false;
            // The first model to list a name wins: for models A and B that both hold Classico, A's
            // attributes are kept and B's are dropped.
            for (const EntityPtr& have : entities)
                known = known || have->name() == entity->name();
            if (!known)
                entities.append(entity);
        }
    }
    return ObjectModel(version, entities);
}

EntityPtr ObjectModel::entity(const QString& name) const
{
    for (const EntityPtr& e : m_entities) {
        if (e->name() == name)
            return e;
    }
    // An unknown name answers null, which the caller must check before use.
    return nullptr;
}
