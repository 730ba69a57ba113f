/*
 * Fills a preview record from the JSON of one material, checking types as it goes. The small
 * readers share one rule: a missing key counts as success and leaves the field alone, while a
 * value of the wrong form gives false. The record's read method chains them and stops at the first
 * false, so fields read before that stay changed.
 */
#include "core/materials/MaterialPreview.h"

#include <QByteArray>

namespace Velmo {
namespace {

bool ReadText(const json& material, const char* key, std::string& text) {
    if (!material.contains(key))
        return true;
    if (!material[key].is_string())
        return false;
    text = material[key].get<std::string>();
    return true;
}

bool ReadNumbers(const json& material, const char* key, std::initializer_list<double*> numbers) {
    if (!material.contains(key))
        return true;
    const json& values = material[key];
    // The count must match exactly, and is checked before anything is written.
    if (!values.is_array() || values.size() != numbers.size())
        return false;
    size_t index = 0;
    // Numbers ahead of a bad entry are already stored: [0.2, 0.5, "x", 1] sets the first two, then
    // gives false.
    for (double* number : numbers) {
        if (!values[index].is_number())
            return false;
        *number = values[index++].get<double>();
    }
    return true;
}

bool ReadNumber(const json& material, const char* key, double& number) {
    if (!material.contains(key))
        return true;
    if (!material[key].is_number())
        return false;
    number = material[key].get<double>();
    return true;
}

/// An image is an object with the Base64 of its file under "data". Anything else under the key is no image.
bool ReadImage(const json& material, const char* key, std::vector<char>& bytes) {
    if (!material.contains(key) || !material[key].is_object())
        return true;
    const json& image = material[key];
    if (!image.contains("data") || !image["data"].is_string())
        return false;
    const std::string& text = image["data"].get_ref<const std::string&>();
    // Strict decoding: without the abort flag Qt skips characters that are not Base64 and returns
    // what is left.
    const QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
        QByteArray::fromStdString(text), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return false;
    bytes.assign(decoded.decoded.begin(), decoded.decoded.end());
    return true;
}

} // namespace

bool MaterialPreviewInfo::read(const json& material) {
    if (!material.is_object() || !ReadText(material, "_id", identifier) || !ReadText(material, "name", name) ||
        !ReadText(material, "family", family))
        return false;
    if (!ReadNumbers(material, "color", {&red, &green, &blue, &alpha}) ||
        !ReadNumbers(material, "scale", {&width, &height}))
        return false;
    // Runs after the numbers are stored, and also covers components that the material lacks, which
    // still hold their earlier values.
    for (const double component : {red, green, blue, alpha})
        if (component < 0 || component > 1)
            return false;
    // The name may also be left from before the call, since a missing key keeps it.
    return !name.empty() && ReadNumber(material, "r0", directReflection) &&
           ReadNumber(material, "r90", obliqueReflection) && ReadNumber(material, "g", gloss) &&
           ReadImage(material, "tm", texture) && ReadImage(material, "bm", bump) && ReadImage(material, "ci", cutout);
}

} // namespace Velmo
