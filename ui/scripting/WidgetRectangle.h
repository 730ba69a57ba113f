#pragma once

#include <string>
#include <vector>

/// Where the visible button, tab, label, field or open menu's entry that shows `text` is on the screen, as x, y, width
/// and height in device pixels; empty if none is. With `rowsOnly`, only rows of lists and tables count. Tests that
/// drive the mouse from outside find the widgets with it.
std::vector<int> GetWidgetRectangle(const std::string& text, bool rowsOnly = false);
