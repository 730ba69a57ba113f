#pragma once

#include "core/messages/Message.h"
#include "core/units/UnitType.h"

#include <string>

class QLocale;

/// Settings of the core that belong to the user rather than to a sketch. Snapping, dimensions and the defaults of new
/// sketches are kept in the settings store; the others last for the run.
namespace Velmo {

extern const Message<bool> kTouchEnabledChanged;

/// Whether tools snap to the grid.
bool GetSnap();
void SetSnap(bool snap);

/// Whether tools show their dimensions.
bool GetShowEditableDimensions();
void SetShowEditableDimensions(bool show);

bool GetTouchEnabled();
void SetTouchEnabled(bool enabled);

/// Whether the camera follows Ardel's over the building-design link.
bool GetCameraSyncEnabled();
void SetCameraSyncEnabled(bool enabled);

/// While false, key presses run no commands.
bool GetKeyboardShortcutsEnabled();
void SetKeyboardShortcutsEnabled(bool enabled);

/// What a new sketch starts with. A faceting value counts the edges of a quarter circle.
UnitType GetUnitTypeDefault();
void SetUnitTypeDefault(UnitType unit);
double GetCurveAccuracyOrCountDefault();
void SetCurveAccuracyOrCountDefault(double value);
double GetSurfaceAccuracyOrCountDefault();
void SetSurfaceAccuracyOrCountDefault(double value);

/// The locale in which numbers are shown and typed; US English until it is set.
const QLocale& GetLocale();
void SetLocale(const QLocale& locale);

/// The language of the user interface; empty until it is set.
std::string Getbcp47NameCode();
void Setbcp47NameCode(const std::string& code);

} // namespace Velmo
