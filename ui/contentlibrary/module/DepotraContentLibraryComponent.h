#pragma once

#include "ui/clouddocs/module/DepotraBaseReactComponent.h"
#include "ui/common/WebPages.h"

/// The Content Library's page of cloud documents: the user walks the folders of a project and clicks a file, which
/// is downloaded for the panel to place. Its helper is the panel's own, so its selection stays apart from that of
/// the window's dialogs.
class DepotraContentLibraryComponent : public Velmo::DepotraDocs::DepotraBaseReactComponent, public CloudLibraryPage {
    Q_OBJECT

public:
    DepotraContentLibraryComponent(Velmo::DepotraDocs::DepotraDocsHelper* helper, QWidget* parent);

signals:
    void OpenFileSignal(I18nString path);

public slots:
    /// Lists the current folder again, from the service; nothing while signed out.
    void OnRefreshClicked();

    QWidget& Widget() override { return *this; }
    void Reinitialize() override { DepotraBaseReactComponent::Reinitialize(); }
    void Refresh() override { OnRefreshClicked(); }

protected:
    void BuildInitConfig() override;
    void ReportEmptyFolder(const Velmo::Tarsis::FolderContents& content) override;
    void OnFileChosen(const Velmo::Tarsis::FileInfo& file) override;

private:
    /// Each download keeps the spinner going until it has ended, well or not.
    int downloadsRunning = 0;
};
