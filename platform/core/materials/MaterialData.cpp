/*
 * Looks up the parts of a material, makes its preview picture and converts it to and from the
 * kernel's records. ToKernel splits a material into one record and a list of textures told apart
 * by role, where an empty role marks the main texture; FromKernel joins them again by the same
 * rule. The preview goes through MaterialBall and is encoded as PNG in memory.
 */
#include "core/materials/MaterialData.h"

#include "core/materials/MaterialBall.h"

#include <QBuffer>
#include <QImage>

#include <algorithm>

namespace Velmo::Materials {

// The pointer leads into the list itself, so it holds until the parameters change.
const std::string* MaterialData::FindParameter(const std::string& key) const {
    const auto found = std::ranges::find(parameters, key, &Parameters::value_type::first);
    return found == parameters.end() ? nullptr : &found->second;
}

const std::vector<char>* MaterialData::FindMap(const std::string& key) const {
    for (auto map = maps.rbegin(); map != maps.rend(); ++map)
        if (map->first == key)
            return &map->second;
    return nullptr;
}

// A size of 0 or less gives a null picture and so false. The caller's bytes are replaced at the
// very end, so a failure leaves them as they were.
bool MaterialData::GetPreviewImage(std::vector<char>& bytes, int size) const {
    const QImage picture = MaterialBall(*this).Draw(size);
    if (picture.isNull())
        return false;
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG"))
        return false;
    bytes.assign(encoded.begin(), encoded.end());
    return true;
}

std::pair<Gryph::MaterialData, std::vector<Gryph::TextureData>>
ToKernel(const MaterialData& data, const std::vector<Gryph::TextureData>& previous) {
    Gryph::MaterialData record{
        .name = data.name, .color = data.color, .scale = data.scale, .identifier = data.identifier};
    for (const auto& [key, value] : data.parameters)
        record.parameters.emplace(key, value);

    std::vector<Gryph::TextureData> textures;
    const auto add = [&](const std::string& role, const std::vector<char>& bytes, bool useAlpha) {
        // Both role and bytes must match for the earlier record to be taken over. Its alpha flag
        // is still set anew, because that can change while the image stays the same.
        const auto same = std::ranges::find_if(previous, [&](const Gryph::TextureData& texture) {
            return texture.role == role && texture.bytes.get() == bytes;
        });
        if (same != previous.end()) {
            textures.push_back(*same);
            textures.back().useAlpha = useAlpha;
        } else {
            textures.push_back(
                {.bytes = bytes, .name = role.empty() ? data.name : role, .role = role, .useAlpha = useAlpha});
        }
    };
    if (!data.texture.empty())
        add("", data.texture, data.textureUsesAlpha);
    // A map without a role is left out, since FromKernel would take it for the main texture.
    for (const auto& [role, bytes] : data.maps)
        if (!role.empty())
            add(role, bytes, true);
    return {record, textures};
}

MaterialData FromKernel(const Gryph::MaterialData& record, const std::vector<Gryph::TextureData>& textures) {
    MaterialData data;
    data.name = record.name;
    data.color = record.color;
    data.scale = record.scale;
    data.identifier = record.identifier;
    for (const auto& [key, value] : record.parameters)
        data.parameters.emplace_back(key, value);
    // Should several textures have an empty role, the last one wins.
    for (const Gryph::TextureData& texture : textures) {
        if (texture.role.empty()) {
            data.texture = texture.bytes.get();
            data.textureUsesAlpha = texture.useAlpha;
        } else {
            data.maps.emplace_back(texture.role, texture.bytes.get());
        }
    }
    return data;
}

} // namespace Velmo::Materials
