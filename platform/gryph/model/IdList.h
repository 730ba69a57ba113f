#pragma once

#include "gryph/Ids.h"

#include <span>

namespace Gryph {

/// A list of ids that needs no allocation for up to two, which is what most records have.
class IdList {
public:
    using value_type = ObjectID;

    IdList() = default;
    IdList(std::span<const ObjectID> ids);
    IdList(const IdList& other) : IdList(std::span<const ObjectID>(other.begin(), other.size())) {}
    IdList(IdList&& other) noexcept { swap(other); }
    IdList& operator=(IdList other) noexcept {
        swap(other);
        return *this;
    }
    ~IdList() {
        if (capacity > kInline)
            delete[] storage.heap;
    }

    const ObjectID* begin() const { return capacity > kInline ? storage.heap : storage.local; }
    const ObjectID* end() const { return begin() + count; }
    ObjectID* begin() { return capacity > kInline ? storage.heap : storage.local; }
    ObjectID* end() { return begin() + count; }
    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }
    ObjectID operator[](std::size_t index) const { return begin()[index]; }
    ObjectID front() const { return *begin(); }
    bool contains(ObjectID id) const;
    ObjectIDs toVector() const { return {begin(), end()}; }

    void reserve(std::size_t size);
    void push_back(ObjectID id);
    void remove(ObjectID id);
    bool operator==(const IdList& other) const;

private:
    static constexpr std::uint32_t kInline = 2;

    void swap(IdList& other) noexcept;

    union Storage {
        ObjectID local[kInline];
        ObjectID* heap;
    } storage{};
    std::uint32_t count = 0;
    std::uint32_t capacity = kInline;
};

} // namespace Gryph
