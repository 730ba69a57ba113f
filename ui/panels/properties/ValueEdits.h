#pragma once

#include <optional>
#include <string>

/// What a value typed into the properties panel does to the model. Each is one undo step; a text that is no such value
/// is notified. Each answers whether the model took the value, which it may already have held.
namespace Velmo::Panels {

// These act on the selection and ignore an empty text, zero and less.

bool OnCircleRadiusEdited(const std::string& text);
bool OnCylinderRadiusEdited(const std::string& text);
bool OnSphereRadiusEdited(const std::string& text);
/// Scales the one selected face, whose area is `current`.
bool OnFaceAreaEdited(const std::string& text, std::optional<double> current);
/// Scales the one selected object about the centre of its box. An open one has no `current` volume.
bool OnVolumeEdited(const std::string& text, std::optional<double> current);

bool OnTargetAreaEdited(const std::string& text);
bool OnSiteAreaEdited(const std::string& text);

} // namespace Velmo::Panels
