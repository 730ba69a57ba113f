#pragma once

#include "core/content/ContentSamples.h"
#include "core/messages/MessageListener.h"
#include "core/properties/FamilyInformation.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class ArdelFamilyButton;
class CloudLibraryPage;
class ElidedPathLabel;
class QAction;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QScrollArea;
class QToolBar;
class QToolButton;

namespace Velmo::DepotraDocs {
class DepotraDocsHelper;
}

/// The Content Library panel: a grid of ready-made content that a click places in the model. It offers the samples
/// that Velmo ships, the user's cloud documents, and the folders that the user linked in the preferences, which can
/// be browsed. The types of one
/// family share a button. Content that was imported once is placed again from the model, without reading its file.
class ContentLibraryWidget : public QWidget, public Velmo::MessageListener {
    Q_OBJECT

public:
    explicit ContentLibraryWidget(QWidget* parent);
    ~ContentLibraryWidget() override;

    void ReceiveMessage(const Velmo::MessageStruct& message, const Velmo::MessagePayloadStruct& payload) override;

    /// How many buttons of `buttonWidth` fit in a row of the width, with the grid's spacing; at least one.
    static int GetColumnCount(int width, int spacing, double buttonWidth = 150.0);

protected:
    void enterEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    enum class Kind { Samples, Cloud, Directory };
    struct Library {
        Kind kind = Kind::Samples;
        std::string text; ///< The samples' or the cloud's title, or the folder's path.
    };
    struct Family {
        std::string path; ///< Of the family's last file; of a sample family, its name.
        ArdelFamilyButton* button = nullptr;
    };

    // ContentLibraryWidget.cpp: the layout, the libraries, browsing and placing
    QToolBar* CreateLinkToolbar();
    QToolBar* CreateNavigateToolbar();
    QWidget* CreateDirectoriesWidget();
    void PopulateLibraries();
    void OnLibraryChanged(int index);
    /// Shows the grid, or for the cloud the sign-in link until the user has signed in, and then the cloud page.
    void UpdatePanes();
    /// Null when the web pages cannot be loaded, which the user has been told.
    CloudLibraryPage* GetCloudPage();
    void RefreshContent();
    void OnRefreshList();
    void OnFilterTextChanged(const QString& filter);
    void ClearFilter();
    void OpenLibraryPreferences();
    void ShowLibraryContextMenu(const QPoint& position);
    const Library* GetCurrentLibrary() const;

    // ContentButtons.cpp: the grid of buttons
    void ClearButtons();
    void ListSamples();
    void AddSampleButton(const Velmo::ContentDataWithoutVMD& sample);
    void ListDirectory(const std::string& directory);
    QToolButton* AddFileButton(const std::string& path, const Velmo::ArdelFamilyInformation& family);
    QToolButton* CreateFileButton(const QString& label, const std::string& path);
    ArdelFamilyButton* AddFamilyButton(const std::string& path, const Velmo::ArdelFamilyInformation& family);
    ArdelFamilyButton* GetFamilyButton(const std::string& name, const std::string& path);
    void LayoutButtons();

    void EnterDirectory(std::string path);
    void NavigateUp();
    void UpdateDirectoryLabel(const QString& text);
    void OnFileBtnClicked(const std::string& file);
    void OnSamplesBtnClicked(const std::string& uuid);
    void InsertContent(const std::string& path);

    std::map<int, Library> libraries;
    std::string root;
    std::string currentDirectory;
    std::map<std::string, std::string> parents;
    QString filter;
    std::vector<QPointer<QToolButton>> buttons;
    std::map<std::string, Family> families;
    /// By file, the group that importing it made: the form that Gryph::Utils::GetReferenceHistoryID reads.
    std::map<std::string, std::uint64_t> placedContent;
    bool initialized = false;
    /// The grid was to be listed while the panel was out of sight, and will be once it comes in view.
    bool listWhenShown = false;
    Velmo::DepotraDocs::DepotraDocsHelper* docsHelper = nullptr;

    QComboBox* directories = nullptr;
    QToolBar* navigateToolbar = nullptr;
    QLabel* signInLabel = nullptr;
    CloudLibraryPage* cloudPage = nullptr;
    QAction* upAction = nullptr;
    ElidedPathLabel* currentDirectoryLabel = nullptr;
    QLineEdit* filterBox = nullptr;
    QScrollArea* scrollArea = nullptr;
    QWidget* buttonHolder = nullptr;
    QGridLayout* grid = nullptr;
};
