/*
 * Stacks blocks of status text in one overlay of the 3D view. Each bar adds itself to a shared
 * list when it is made and leaves it when it is destroyed, and the list's order is the order of
 * the stack. A change to one bar lays out all of them again, since its height or absence moves
 * those above it.
 */
#include "core/graphics/StatusBar.h"

#include "core/graphics/ViewContext.h"

#include <algorithm>

namespace {

constexpr float kMargin = 8;
/// The height of a line of text for each pixel of its size, and what a block's plate and the gap to the next add.
constexpr float kLineSpacing = 1.4f;
constexpr float kBlockSpacing = 12;
constexpr int kAboveAllOverlays = 1000;

// Not owned: a bar's destructor has to take its pointer out before the next layout reads the list.
std::vector<const StatusBar*> bars;

} // namespace

StatusBar::StatusBar(const std::string& fontFamily, unsigned int size, const GN::Color& textColor,
                     const GN::Color& backgroundColor, std::string text, bool visible)
    : fontFamily(fontFamily), size(size), textColor(textColor), backgroundColor(backgroundColor), text(std::move(text)),
      visible(visible) {
    bars.push_back(this);
    LayOutAll();
}

StatusBar::~StatusBar() {
    std::erase(bars, this);
    LayOutAll();
}

void StatusBar::Show() {
    visible = true;
    LayOutAll();
}

void StatusBar::Hide() {
    visible = false;
    LayOutAll();
}

void StatusBar::SetText(const std::string& value) {
    text = value;
    LayOutAll();
}

void StatusBar::LayOutAll() {
    // Built from nothing each time, so when no bar has anything to show, an empty overlay replaces
    // the old text.
    GN::Overlay overlay{.order = kAboveAllOverlays};
    float bottom = kMargin;
    for (const StatusBar* bar : bars) {
        // A bar that is skipped takes up no room, so those after it move down.
        if (!bar->visible || bar->text.empty())
            continue;
        overlay.labels.push_back({.position = {0, 1, 0},
                                  .text = bar->text,
                                  .color = bar->textColor,
                                  .background = bar->backgroundColor,
                                  .fontFamily = bar->fontFamily,
                                  .fontSize = static_cast<float>(bar->size),
                                  .anchor = {0, 1},
                                  .offset = {kMargin, -bottom},
                                  .space = GN::OverlaySpace::Screen});
        // Two lines of size 10 add 2 * 10 * 1.4 + 12 = 40, so the block after a first one like
        // that starts at 48. A newline at the end of the text counts as one more line.
        bottom += (std::ranges::count(bar->text, '\n') + 1) * bar->size * kLineSpacing + kBlockSpacing;
    }
    Velmo::Graphics::GetScene().SetOverlay("Status", std::move(overlay));
}
