#pragma once

#include <QObject>
#include <QString>

namespace Velmo::DepotraDocs {

class DepotraBaseReactComponent;
class DepotraSaveGalleryComponent;

/// What a cloud-documents page may call, as the channel object "QtDepotraDocsComponentObjectAPI": the component's
/// page calls and nothing else of the widget.
class PageBridge : public QObject {
    Q_OBJECT

public:
    explicit PageBridge(DepotraBaseReactComponent* component);

    Q_INVOKABLE void OnAccountProjectChanged(const QString& accountProjectJson);
    Q_INVOKABLE void OnCloseClicked();
    Q_INVOKABLE void OnClickItem(const QString& fileInfoJson);
    Q_INVOKABLE void OnRefresh();
    Q_INVOKABLE void OnThumbnailError(const QString& fileInfoJson);

private:
    DepotraBaseReactComponent* component;
};

/// The save gallery's page also confirms the name.
class SaveGalleryPageBridge : public PageBridge {
    Q_OBJECT

public:
    explicit SaveGalleryPageBridge(DepotraSaveGalleryComponent* component);

    Q_INVOKABLE void OnSaveClicked(const QString& fileName);

private:
    DepotraSaveGalleryComponent* component;
};

} // namespace Velmo::DepotraDocs
