#pragma once
#include "rules/store/ObjectModel.h"

#include <QVariant>
#include <QVector>
#include <memory>

// One stored object of the records store: an entity's attribute values. A context
// hands out one such object per stored row for as long as it lives, so two
// references to the same record are the same object.
class ManagedObject {
public:
    explicit ManagedObject(EntityPtr entity);
    virtual ~ManagedObject();
    ManagedObject(const ManagedObject&) = delete;
    ManagedObject& operator=(const ManagedObject&) = delete;

    const EntityDescription& entity() const { return *m_entity; }
    const EntityPtr& entityPtr() const { return m_entity; }

    // An unknown key reads as an invalid value; writing one is ignored.
    QVariant value(const QString& key) const;
    void setValue(const QString& key, const QVariant& value);
    QVariant valueAt(int index) const { return m_values.value(index); }
    void setValueAt(int index, const QVariant& value);

    // What the owning context needs to keep the object and its row together.
    qint64 storeId() const { return m_storeId; }
    void setStoreId(qint64 id) { m_storeId = id; }
    bool hasChanges() const { return m_changed; }
    void setHasChanges(bool changed) { m_changed = changed; }
    // Fills a value from the store without marking the object changed.
    void primeValueAt(int index, const QVariant& value)
    {
        m_values[index] = value;
        m_stored[index] = value;
    }
    // The values as the store last held them, read or written by this object: an
    // edit is written only over a row that still holds them, so it never lands on
    // another writer's record.
    QVariant storedValueAt(int index) const { return m_stored.value(index); }
    // The values now in the store are the object's own.
    void markSaved()
    {
        m_stored = m_values;
        m_changed = false;
    }

    // Makes the object of the right class for an entity ("Classico" gives a Classico).
    // The record classes supply it, next to their own definitions.
    static std::shared_ptr<ManagedObject> create(const EntityPtr& entity);

private:
    EntityPtr m_entity;
    QVector<QVariant> m_values;
    QVector<QVariant> m_stored;
    qint64 m_storeId = 0;
    bool m_changed = false;
};

using ManagedObjectPtr = std::shared_ptr<ManagedObject>;
