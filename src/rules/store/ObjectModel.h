#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <memory>

// The shape of what the records store keeps on disk: entities and their typed
// attributes. It is read from the bundle (resources/model/) and carries a version
// number, so a store written under an older shape can be brought up to date.
enum class AttributeType { String, Int32, Int64, Double, Boolean, Date };

struct AttributeDescription {
    QString name;
    AttributeType type = AttributeType::String;
};

class EntityDescription {
public:
    EntityDescription(QString name, QList<AttributeDescription> attributes);

    const QString& name() const { return m_name; }
    const QList<AttributeDescription>& attributes() const { return m_attributes; }
    // -1 when the entity has no such attribute.
    int indexOf(const QString& attribute) const { return m_index.value(attribute, -1); }

private:
    QString m_name;
    QList<AttributeDescription> m_attributes;
    QHash<QString, int> m_index;
};

using EntityPtr = std::shared_ptr<const EntityDescription>;

class ObjectModel {
public:
    ObjectModel() = default;
    ObjectModel(int version, QList<EntityPtr> entities);

    // Parses one schema file. Names must be plain identifiers, since they become
    // table and column names. On failure answers an empty model and sets `error`.
    static ObjectModel fromJson(const QByteArray& json, QString* error);
    // Joins several schema files into one: the highest version, every entity.
    static ObjectModel merged(const QList<ObjectModel>& models);

    int version() const { return m_version; }
    const QList<EntityPtr>& entities() const { return m_entities; }
    EntityPtr entity(const QString& name) const;
    bool isEmpty() const { return m_entities.isEmpty(); }

    static bool isPlainIdentifier(const QString& name);
    static QString typeName(AttributeType type);

private:
    int m_version = 0;
    QList<EntityPtr> m_entities;
};
