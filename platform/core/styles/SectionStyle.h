#pragma once

#include "gryph/Color.h"

/// The look of section cuts, a part of the visual style.
namespace Velmo::SectionPlanes {

/// The weight of the line around a cut, 0 (none) to 2.
float GetOutlineSize();
void SetOutlineSize(float value);

Gryph::Color GetOutlineColor();
void SetOutlineColor(const Gryph::Color& color);

bool IsPocheColorEnabled();
void EnablePocheColor(bool value);

Gryph::Color GetPocheColor();
void SetPocheColor(const Gryph::Color& color);

} // namespace Velmo::SectionPlanes
