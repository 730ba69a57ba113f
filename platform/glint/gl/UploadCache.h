#pragma once

#include <map>
#include <memory>

namespace GN {

/// What was uploaded for shared, unchanging sources. An entry lasts as long as its source.
template <class Source, class Upload>
class UploadCache {
public:
    /// The upload of a source, made by `upload(*source)` if this is its first use.
    template <class Function>
    Upload& Get(const std::shared_ptr<const Source>& source, const Function& upload) {
        auto found = entries.find(source);
        if (found == entries.end())
            found = entries.emplace(source, upload(*source)).first;
        return found->second;
    }

    /// Frees the uploads whose sources are gone.
    void Sweep() {
        std::erase_if(entries, [](const auto& entry) { return entry.first.expired(); });
    }

private:
    std::map<std::weak_ptr<const Source>, Upload, std::owner_less<>> entries;
};

} // namespace GN
