#pragma once

class QWidget;

/// The user's consent to counting which features are used.
namespace Quorva::QvpDesktopSDK {

/// True until the user refuses.
bool IsOptedIn();
/// Stores the choice and applies it at once.
void SetOptedIn(bool optedIn);
/// Explains, in a modal box, what is counted and where it stays.
void DisplayDADialog(QWidget* parent);

} // namespace Quorva::QvpDesktopSDK
