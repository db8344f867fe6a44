#pragma once

#include "dao/box/type_adapter.h"

#include <map>
#include <memory>
#include <typeindex>

// The record adapters known to the boxes that share this registry.
class TypeRegistry {
public:
    // Highest id whose type byte (32 + id) still fits in one byte.
    static constexpr int kMaxTypeId = 223;

    // Throws AppError for an id out of range or an id already taken by another type.
    void registerAdapter(std::unique_ptr<TypeAdapterBase> adapter);
    const TypeAdapterBase *byTypeId(int typeId) const;
    const TypeAdapterBase *byType(std::type_index type) const;
    // Throws AppError when T has no adapter.
    template<typename T>
    int typeIdOf() const
    {
        return adapterFor(typeid(T)).typeId();
    }

private:
    const TypeAdapterBase &adapterFor(std::type_index type) const;
    std::map<int, std::unique_ptr<TypeAdapterBase>> m_byId;
};
