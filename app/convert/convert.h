#pragma once

// Turns one kind of record into another.
template<typename From, typename To>
class Convert {
public:
    virtual ~Convert() = default;
    virtual To convert(const From &from) const = 0;
};
