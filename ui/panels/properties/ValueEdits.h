#pragma once

#include <optional>
#include <string>

/// What a value typed into the properties panel does to the model. Each is one undo step; a text that is no such value
/// is notified.
namespace Velmo::Panels {

// These act on the selection and ignore an empty text, zero and less.

void OnCircleRadiusEdited(const std::string& text);
void OnCylinderRadiusEdited(const std::string& text);
void OnSphereRadiusEdited(const std::string& text);
/// Scales the one selected face, whose area is `current`.
void OnFaceAreaEdited(const std::string& text, std::optional<double> current);
/// Scales the one selected object about the centre of its box. An open one has no `current` volume.
void OnVolumeEdited(const std::string& text, std::optional<double> current);

void OnTargetAreaEdited(const std::string& text);
void OnSiteAreaEdited(const std::string& text);

} // namespace Velmo::Panels
