#pragma once

#include <string>

/// Copied objects as self-contained JSON text, with their groups and materials, fit for another process.
namespace Velmo::Clipboard {

/// Takes the selection as what the next paste inserts, without writing it as text. False when nothing is selected.
bool CopySelection();
/// What the next paste inserts, as text; empty when there is nothing to paste. Each call writes it anew.
std::string WriteJSONString();
/// Copies the selection and writes it as text. False, with the text emptied, when nothing is selected.
bool GetJSONStringForClipboard(std::string& text);
/// Takes the text as what the next paste inserts. False, with no change, for any other kind of text.
bool SetJSONStringFromClipboard(const std::string& text);

} // namespace Velmo::Clipboard

namespace Velmo::Edit {

/// Starts a tool in which the clipboard's objects follow the pointer until a click places them.
void Paste();
/// Inserts the clipboard's objects where they were copied from.
void PasteInPlace();
void Delete();
/// Selects everything that can be picked in the group being edited.
void SelectAll();

} // namespace Velmo::Edit
