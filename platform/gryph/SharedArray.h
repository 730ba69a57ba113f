#pragma once

#include <initializer_list>
#include <memory>
#include <vector>

namespace Gryph {

/// An unchangeable array whose copies share their values, so that a record with a large mesh or image copies cheaply.
template <class T>
class SharedArray {
public:
    SharedArray() = default;
    SharedArray(std::vector<T> values) : shared(std::make_shared<const std::vector<T>>(std::move(values))) {}
    SharedArray(std::initializer_list<T> values) : SharedArray(std::vector<T>(values)) {}

    const std::vector<T>& get() const {
        static const std::vector<T> none;
        return shared ? *shared : none;
    }
    std::size_t size() const { return get().size(); }
    bool empty() const { return get().empty(); }
    const T* data() const { return get().data(); }
    auto begin() const { return get().begin(); }
    auto end() const { return get().end(); }
    const T& operator[](std::size_t index) const { return (*shared)[index]; }
    bool operator==(const SharedArray& other) const { return shared == other.shared || get() == other.get(); }

private:
    std::shared_ptr<const std::vector<T>> shared;
};

} // namespace Gryph
