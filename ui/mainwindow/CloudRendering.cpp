#include "ui/mainwindow/QtMainWindow.h"

#include "ui/cloudservices/PixwellController.h"

const std::shared_ptr<Velmo::PixwellController>& QtMainWindow::GetPixwellController() const {
    return cloudRendering;
}
