#pragma once

#include "core/cameras/View.h"
#include "ui/mainwindow/ActionRow.h"

#include <utility>
#include <vector>

/// The six named views in menu order.
std::vector<std::pair<Velmo::View::ViewDirection, ActionRow>> GetViewProjectionInfo();
