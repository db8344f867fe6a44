/*
 * Keeps one adapter per record type id and finds it by id or by C++ type.
 */
#include "dao/box/type_registry.h"

#include "utils/app_error.h"

void TypeRegistry::registerAdapter(std::unique_ptr<TypeAdapterBase> adapter)
{
    const int id = adapter->typeId();
    if (id < 0 || id > kMaxTypeId)
        throw AppError(QStringLiteral("record type id %1 is out of range 0..%2").arg(id).arg(kMaxTypeId));
    auto it = m_byId.find(id);
    // Registering the same type again under its id replaces the adapter and destroys the former
    // one, so pointers from earlier lookups must not be kept.
    if (it != m_byId.end() && it->second->type() != adapter->type())
        throw AppError(QStringLiteral("record type id %1 is already registered for another type").arg(id));
    m_byId[id] = std::move(adapter);
}

const TypeAdapterBase *TypeRegistry::byTypeId(int typeId) const
{
    auto it = m_byId.find(typeId);
    return it == m_byId.end() ? nullptr : it->second.get();
}

const TypeAdapterBase *TypeRegistry::byType(std::type_index type) const
{
    // Walks the ids in ascending order; a type registered under several ids gets the lowest.
    for (const auto &[id, adapter] : m_byId)
        if (adapter->type() == type)
            return adapter.get();
    return nullptr;
}

const TypeAdapterBase &TypeRegistry::adapterFor(std::type_index type) const
{
    if (const TypeAdapterBase *a = byType(type))
        return *a;
    throw AppError(QStringLiteral("no record adapter is registered for %1").arg(QString::fromLatin1(type.name())));
}
