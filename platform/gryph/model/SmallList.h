#pragma once

#include <algorithm>
#include <compare>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <new>
#include <ranges>
#include <span>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace Gryph {

/// A list of plain values that holds `InPlace` of them in place of the pointer to its block and counts in 32 bits, for
/// the lists that a delta keeps: most deltas are of one edit that made one body, whose ids are one run, and each list
/// would otherwise cost a heap block and three words. The steps of a path are one too, since most paths have one.
template <class T, std::size_t InPlace = 1>
class SmallList {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;
    using reverse_iterator = std::reverse_iterator<T*>;
    using const_reverse_iterator = std::reverse_iterator<const T*>;

    SmallList() = default;
    template <std::ranges::contiguous_range Range>
    requires std::is_same_v<std::ranges::range_value_t<Range>, T> SmallList(const Range& values) {
        assign(std::ranges::data(values), std::ranges::data(values) + std::ranges::size(values));
    }
    SmallList(const SmallList& other) { assign(other.begin(), other.end()); }
    SmallList(SmallList&& other) noexcept : slot(other.slot), count(other.count), room(other.room) {
        other.count = other.room = 0;
    }
    SmallList& operator=(const SmallList& other) {
        if (this != &other)
            assign(other.begin(), other.end());
        return *this;
    }
    SmallList& operator=(SmallList&& other) noexcept {
        if (this != &other) {
            Free();
            slot = other.slot;
            count = std::exchange(other.count, 0);
            room = std::exchange(other.room, 0);
        }
        return *this;
    }
    ~SmallList() { Free(); }

    T* data() { return OnHeap() ? slot.many : slot.one; }
    const T* data() const { return OnHeap() ? slot.many : slot.one; }
    T* begin() { return data(); }
    T* end() { return data() + count; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + count; }
    reverse_iterator rbegin() { return reverse_iterator(end()); }
    reverse_iterator rend() { return reverse_iterator(begin()); }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }
    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }
    std::size_t capacity() const { return OnHeap() ? room : InPlace; }
    T& operator[](std::size_t i) { return data()[i]; }
    const T& operator[](std::size_t i) const { return data()[i]; }
    T& front() { return data()[0]; }
    const T& front() const { return data()[0]; }
    T& back() { return data()[count - 1]; }
    const T& back() const { return data()[count - 1]; }
    bool operator==(const SmallList& other) const { return std::equal(begin(), end(), other.begin(), other.end()); }
    bool operator==(const std::vector<T>& other) const {
        return std::equal(begin(), end(), other.begin(), other.end());
    }
    /// In the order of the values, the first that differ deciding.
    auto operator<=>(const SmallList& other) const {
        return std::lexicographical_compare_three_way(begin(), end(), other.begin(), other.end());
    }
    std::vector<T> ToVector() const { return {begin(), end()}; }

    void push_back(const T& value) {
        if (count == capacity()) {
            const T copy = value; // The value may lie in the list, which moves.
            Reallocate(Grown(count + 1));
            data()[count++] = copy;
            return;
        }
        data()[count++] = value;
    }
    void reserve(std::size_t wanted) {
        if (wanted > capacity())
            Reallocate(Checked(wanted));
    }
    /// New values are left unset, as `T`'s default constructor leaves them.
    void resize(std::size_t wanted) {
        reserve(wanted);
        for (std::size_t i = count; i < wanted; ++i)
            new (data() + i) T;
        count = std::uint32_t(wanted);
    }
    void pop_back() { --count; }
    /// Returns where the values after those taken out now begin.
    T* erase(const T* first, const T* last) {
        T* at = begin() + (first - begin());
        std::memmove(at, last, std::size_t(end() - last) * sizeof(T));
        count -= std::uint32_t(last - first);
        return at;
    }
    void clear() { count = 0; }
    void shrink_to_fit() {
        if (OnHeap() && room > count)
            Reallocate(count);
    }

private:
    bool OnHeap() const { return room > InPlace; }
    static std::uint32_t Checked(std::size_t wanted) {
        if (wanted > std::numeric_limits<std::uint32_t>::max())
            throw std::length_error("A list cannot grow that long.");
        return std::uint32_t(wanted);
    }
    std::uint32_t Grown(std::size_t wanted) const {
        return Checked(std::max<std::size_t>(wanted, std::min<std::size_t>(2 * std::size_t(count), UINT32_MAX)));
    }
    void assign(const T* first, const T* last) {
        const std::size_t wanted = std::size_t(last - first);
        if (wanted > capacity()) {
            count = 0;
            Reallocate(Checked(wanted));
        }
        if (wanted > 0)
            std::memmove(data(), first, wanted * sizeof(T));
        count = std::uint32_t(wanted);
    }
    /// To room for `wanted` values, at least `count`; room for `InPlace` lies in place.
    void Reallocate(std::uint32_t wanted) {
        if (wanted <= InPlace) {
            if (OnHeap()) {
                T* many = slot.many;
                if (count > 0)
                    std::memcpy(slot.one, many, std::size_t(count) * sizeof(T));
                ::operator delete(many);
                room = 0;
            }
            return;
        }
        T* many = static_cast<T*>(::operator new(std::size_t(wanted) * sizeof(T)));
        if (count > 0)
            std::memcpy(many, data(), std::size_t(count) * sizeof(T));
        Free();
        slot.many = many;
        room = wanted;
    }
    void Free() {
        if (OnHeap())
            ::operator delete(slot.many);
        room = 0;
    }

    union Slot {
        Slot() {}
        T one[InPlace];
        T* many;
    } slot;
    std::uint32_t count = 0;
    /// At most `InPlace` while the values lie in place, otherwise the room of the block.
    std::uint32_t room = 0;
};

} // namespace Gryph
