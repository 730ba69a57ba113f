/*
 * Forwards the page's calls to the gallery component, one method for one, so that the page reaches
 * these and no other members of the widget.
 */
#include "ui/clouddocs/module/PageBridge.h"

#include "ui/clouddocs/module/DepotraSaveGalleryComponent.h"

namespace Velmo::DepotraDocs {

// The component is also the QObject parent, so it deletes the bridge and the plain pointer does
// not outlive it.
PageBridge::PageBridge(DepotraBaseReactComponent* component) : QObject(component), component(component) {}

void PageBridge::OnAccountProjectChanged(const QString& accountProjectJson) {
    component->OnAccountProjectChanged(accountProjectJson);
}

void PageBridge::OnCloseClicked() {
    component->OnCloseClicked();
}

void PageBridge::OnClickItem(const QString& fileInfoJson) {
    component->OnClickItem(fileInfoJson);
}

void PageBridge::OnRefresh() {
    component->OnRefresh();
}

void PageBridge::OnThumbnailError(const QString& fileInfoJson) {
    component->OnThumbnailError(fileInfoJson);
}

SaveGalleryPageBridge::SaveGalleryPageBridge(DepotraSaveGalleryComponent* component)
    : PageBridge(component), component(component) {}

void SaveGalleryPageBridge::OnSaveClicked(const QString& fileName) {
    component->OnSaveClicked(fileName);
}

} // namespace Velmo::DepotraDocs
