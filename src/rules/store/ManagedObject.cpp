/*
 * Stores an object's values in its entity's attribute order, reached by name through the entity's
 * index or by position.
 */
#include "rules/store/ManagedObject.h"

ManagedObject::ManagedObject(EntityPtr entity)
    : m_entity(std::move(entity))
{
    m_values.resize(m_entity->attributes().size());
    m_stored.resize(m_values.size());
}

ManagedObject::~ManagedObject() = default;

QVariant ManagedObject::value(const QString& key) const
{
    const int index = m_entity->indexOf(key);
    return index < 0 ? QVariant() : m_values[index];
}

void ManagedObject::setValue(const QString& key, const QVariant& value)
{
    setValueAt(m_entity->indexOf(key), value);
}

void ManagedObject::setValueAt(int index, const QVariant& value)
{
    // An unknown key's -1 or any out-of-range index is ignored, and no change is marked.
    if (index < 0 || index >= m_values.size())
        return;
    m_values[index] = value;
    m_changed = true;
}
