#pragma once

#include "glint/Color.h"

#include <string>

/// A block of text in the bottom left corner of the 3D view. Several stack upwards, oldest first.
class StatusBar {
public:
    StatusBar(const std::string& fontFamily, unsigned int size, const GN::Color& textColor,
              const GN::Color& backgroundColor, std::string text, bool visible);
    ~StatusBar();
    StatusBar(const StatusBar&) = delete;
    StatusBar& operator=(const StatusBar&) = delete;

    void Show();
    void Hide();
    bool IsVisible() const { return visible; }

    void SetText(const std::string& value);
    const std::string& GetText() const { return text; }

private:
    static void LayOutAll();

    std::string fontFamily;
    unsigned int size;
    GN::Color textColor;
    GN::Color backgroundColor;
    std::string text;
    bool visible;
};
