#pragma once

#include <any>
#include <nlohmann/json.hpp>
#include <typeindex>

class BoxReader;
class BoxWriter;

// Reads and writes one record type; its type id is stored in the value's type byte as 32 + id.
class TypeAdapterBase {
public:
    virtual ~TypeAdapterBase() = default;
    virtual int typeId() const = 0;
    virtual std::type_index type() const = 0;
    virtual std::any readAny(BoxReader &reader) const = 0;
    virtual void writeAny(BoxWriter &writer, const std::any &value) const = 0;
    // The record as printed by tools: field names as keys, secrets left out.
    virtual nlohmann::ordered_json jsonAny(const std::any &value) const = 0;
};

// Base of the adapters for one value type T: fields are read back in the order they were written.
template<typename T>
class TypeAdapter : public TypeAdapterBase {
public:
    virtual T read(BoxReader &reader) const = 0;
    virtual void write(BoxWriter &writer, const T &value) const = 0;
    virtual nlohmann::ordered_json toJson(const T &value) const = 0;

    std::type_index type() const final { return typeid(T); }
    std::any readAny(BoxReader &reader) const final { return read(reader); }
    void writeAny(BoxWriter &writer, const std::any &value) const final { write(writer, std::any_cast<const T &>(value)); }
    nlohmann::ordered_json jsonAny(const std::any &value) const final { return toJson(std::any_cast<const T &>(value)); }
};
