#include "ui/mainwindow/ViewProjections.h"

#include "core/commands/CommandNames.h"
#include "lingvel/I18N.h"

std::vector<std::pair<Velmo::View::ViewDirection, ActionRow>> GetViewProjectionInfo() {
    using namespace Velmo;
    using enum View::ViewDirection;
    return {
        {Top,
         {TrNoop("Top View"), TrNoop("Switch to top view display mode"), kViewProjectionZNeg,
          ":/Images/Navigation/button_view_ortho_top@2x.png"}},
        {Front,
         {TrNoop("Front View / South Elevation"), TrNoop("Switch to front view display mode"), kViewProjectionYPos,
          ":/Images/Navigation/button_view_ortho_front@2x.png"}},
        {Right,
         {TrNoop("Right View / East Elevation"), TrNoop("Switch to right view display mode"), kViewProjectionXNeg,
          ":/Images/Navigation/button_view_ortho_right@2x.png"}},
        {Left,
         {TrNoop("Left View / West Elevation"), TrNoop("Switch to left view display mode"), kViewProjectionXPos,
          ":/Images/Navigation/button_view_ortho_left@2x.png"}},
        {Back,
         {TrNoop("Back View / North Elevation"), TrNoop("Switch to back view display mode"), kViewProjectionYNeg,
          ":/Images/Navigation/button_view_ortho_back@2x.png"}},
        {Bottom,
         {TrNoop("Bottom View"), TrNoop("Switch to bottom view display mode"), kViewProjectionZPos,
          ":/Images/Navigation/button_view_ortho_bottom@2x.png"}},
    };
}
