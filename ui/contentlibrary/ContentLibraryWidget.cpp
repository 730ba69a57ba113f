/*
 * Shows the chosen library as a grid of buttons or as the cloud page, and places what is clicked
 * in the model. The combo box's index is the key into `libraries`; a new choice sets `root` and
 * `currentDirectory`, then UpdatePanes picks the visible widgets and RefreshContent fills the
 * grid. Files, samples and cloud downloads all end in InsertContent, where `placedContent` tells
 * an earlier import from a new one. Libraries are filled only after kAppUIInitialized has arrived.
 * Out of sight, listing is put off through `listWhenShown`, and the dock, show and resize handlers
 * make up for it.
 */
#include "ui/contentlibrary/ContentLibraryWidget.h"

#include "core/app/AppMessages.h"
#include "core/clouddocs/DepotraDocsHelper.h"
#include "core/files/Files.h"
#include "core/system/FileSystem.h"
#include "core/tools/ToolUI.h"
#include "gryph/Utils.h"
#include "lingvel/I18N.h"
#include "ui/account/SignInManager.h"
#include "ui/common/Desktop.h"
#include "ui/common/ElidedPathLabel.h"
#include "ui/common/UIStyle.h"
#include "ui/common/WebPages.h"
#include "ui/mainwindow/QtMainWindow.h"
#include "ui/panels/common/PanelParts.h"
#include "ui/preferences/LibraryPages.h"
#include "ui/preferences/PreferencesDialog.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QScrollArea>
#include <QSettings>
#include <QTimer>
#include <QToolBar>

using namespace Velmo;

namespace {

// The stored value is a position in the combo box, not a path: 0 is the samples, 1 the cloud, and
// 2 the first linked folder.
constexpr char kSelectedLibraryKey[] = "selectedContentLibraryIndex";
// Also what QComboBox reports as its current index while it is empty, so it never matches a key of
// `libraries`.
constexpr int kNoIndex = -1;
constexpr int kMostVisibleLibraries = 30;
constexpr double kComboLineHeights = 1.75;
constexpr int kFilterMargin = 10;
constexpr int kLibraryMargin = 16;
constexpr int kLinkToolbarRightMargin = 10;

// Looked up at each call; a QString at namespace scope would be initialised before main runs, and
// so before a translation could be loaded there.
QString SamplesTitle() {
    return QTr("Content Library Samples");
}

// Stays untranslated as the library's `text`, while the combo box shows its translation.
constexpr char kCloudTitle[] = "Quorva Docs";
constexpr int kSignInIndent = 10;

} // namespace

// Each Create function sets members that the connections further down use, so the widgets must all
// exist before the first connect. The combo box stays empty here; PopulateLibraries fills it once
// the application's UI is ready.
ContentLibraryWidget::ContentLibraryWidget(QWidget* parent)
    : QWidget(parent), docsHelper(new DepotraDocs::DepotraDocsHelper(this)) {
    setObjectName("ContentLibraryWidget");
    // A panel whose tab lies behind another's stays visible to Qt, out of sight; choosing its tab brings it in view.
    Panels::OnDockVisibility(parent, this, [this](bool inView) {
        // With the flag unset the grid is already up to date, so going back to this tab costs no
        // second listing.
        if (inView && listWhenShown)
            RefreshContent();
    });
    setMinimumWidth(UIStyle::DefaultPanelWidth());
    auto* layout = Panels::MakePanelLayout(this);
    layout->addWidget(CreateLinkToolbar());
    layout->addWidget(CreateDirectoriesWidget());
    layout->addWidget(CreateNavigateToolbar());

    auto* filterLayout = new QHBoxLayout();
    filterLayout->setObjectName("ContentFilesFilterBoxLayout");
    filterLayout->setContentsMargins(0, 0, 0, 0);
    filterBox = new Panels::FilterBox(this);
    filterBox->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    filterBox->setTextMargins(kFilterMargin, kFilterMargin, kFilterMargin, kFilterMargin);
    filterLayout->addWidget(filterBox);
    layout->addLayout(filterLayout);

    // The link's target is never opened: QLabel only emits linkActivated for it, and the handler
    // connected below starts the sign-in.
    signInLabel = new QLabel(QStringLiteral("<a href=\"dummy\">%1</a>%2")
                                 .arg(QTr("Sign in").toHtmlEscaped(), QTr(" to view your Quorva Docs content.")),
                             this);
    signInLabel->setObjectName("SignInLabel");
    signInLabel->setTextFormat(Qt::RichText);
    signInLabel->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse |
                                         Qt::LinksAccessibleByKeyboard);
    signInLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    signInLabel->setIndent(kSignInIndent);
    signInLabel->hide();
    // The label, the scroll area and the cloud page share the same stretch, and UpdatePanes shows
    // one of them at a time, so whichever is visible fills the rest of the panel.
    layout->addWidget(signInLabel, 1);

    scrollArea = new QScrollArea(this);
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setWidgetResizable(true);
    // Without this policy Qt does not emit customContextMenuRequested, and ShowLibraryContextMenu
    // would not run.
    scrollArea->setContextMenuPolicy(Qt::CustomContextMenu);
    buttonHolder = new QWidget(scrollArea);
    buttonHolder->setObjectName("ButtonHolder");
    grid = new QGridLayout(buttonHolder);
    scrollArea->setWidget(buttonHolder);
    layout->addWidget(scrollArea, 1);

    // Fires for changes made by code as well as by the user, which is how a restored index in
    // ReceiveMessage gets its library shown.
    connect(directories, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &ContentLibraryWidget::OnLibraryChanged);
    connect(filterBox, &QLineEdit::textChanged, this, &ContentLibraryWidget::OnFilterTextChanged);
    connect(scrollArea, &QWidget::customContextMenuRequested, this, &ContentLibraryWidget::ShowLibraryContextMenu);
    connect(signInLabel, &QLabel::linkActivated, this, [this] {
        if (QtMainWindow* window = GetMainWindow())
            window->RunWithSignIn([this] { UpdatePanes(); }, false);
    });

    // ReceiveMessage has a branch for each of these and tells them apart by address, hence the
    // pointers. A message added here needs a branch there.
    for (const MessageStruct* message : std::initializer_list<const MessageStruct*>{
             &kContentLibraryLocationsChanged, &kNewModelRequested, &kOpenFileComplete, &kAppUIInitialized,
             &kPelloraAuthenticationStatusChanged})
        MessageBroadcaster::SubscribeToMessage(this, *message);
}

// The combo box can still be read here, since Qt deletes child widgets in the base class's
// destructor, after this body.
ContentLibraryWidget::~ContentLibraryWidget() {
    QSettings().setValue(kSelectedLibraryKey, directories->currentIndex());
}

QToolBar* ContentLibraryWidget::CreateLinkToolbar() {
    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName("LinkContentToolbar");
    toolbar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    toolbar->setContentsMargins(0, 0, kLinkToolbarRightMargin, 0);
    // The last argument names the action, and the tests find it by that name.
    Panels::AddToolbarButton(
        toolbar, ":/Images/Toolbars/button_add_folder@2x.png", QTr("Link Content Library Directory"),
        [this] { OpenLibraryPreferences(); }, "LinkDirectory");
    Panels::AddToolbarButton(
        toolbar, ":/Images/Customizers/refresh@2x.png", QTr("Refresh List"), [this] { OnRefreshList(); },
        "UpdateFilesList");
    return toolbar;
}

QWidget* ContentLibraryWidget::CreateDirectoriesWidget() {
    auto* holder = new QWidget(this);
    holder->setObjectName("DirectoriesWidget");
    holder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    holder->setContentsMargins(kLibraryMargin, kLibraryMargin, kLibraryMargin, kLibraryMargin);
    auto* layout = new QVBoxLayout(holder);
    layout->setMargin(0);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);

    directories = new QComboBox(holder);
    directories->setObjectName("DirectoriesComboBox");
    directories->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    directories->setMaxVisibleItems(kMostVisibleLibraries);
    // With a line spacing of 16 pixels this gives 28; the cast drops any fraction.
    directories->setMinimumHeight(static_cast<int>(kComboLineHeights * fontMetrics().lineSpacing()));
    directories->setView(new QListView(directories));
    directories->setMinimumWidth(UIStyle::DefaultPanelWidth() / 4);
    layout->addWidget(directories);
    return holder;
}

QToolBar* ContentLibraryWidget::CreateNavigateToolbar() {
    navigateToolbar = new QToolBar(this);
    navigateToolbar->setObjectName("NavigateContentToolbar");
    navigateToolbar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    upAction = Panels::AddToolbarButton(
        navigateToolbar, ":/Images/ContentLibrary/button_dir_up@2x.png", QTr("Navigate Up"), [this] { NavigateUp(); },
        "NavigateUp");
    // A library opens at its root, above which there is nothing to go to. UpdateDirectoryLabel
    // enables the action once `currentDirectory` differs from `root`.
    upAction->setEnabled(false);

    currentDirectoryLabel = new ElidedPathLabel(navigateToolbar);
    currentDirectoryLabel->setObjectName("CurrentDirectory");
    currentDirectoryLabel->SetPath(SamplesTitle());
    currentDirectoryLabel->setMinimumWidth(UIStyle::DefaultPanelWidth() / 4);
    navigateToolbar->addWidget(currentDirectoryLabel);
    return navigateToolbar;
}

void ContentLibraryWidget::ReceiveMessage(const MessageStruct& message, const MessagePayloadStruct&) {
    if (&message == &kAppUIInitialized) {
        // Must come before PopulateLibraries, which returns at once while this is unset.
        initialized = true;
        PopulateLibraries();
        // The libraries may have changed since the index was saved. With no folders linked only 0
        // and 1 exist, so a stored 3 is ignored and the samples, which PopulateLibraries has just
        // shown, stay.
        const int stored = QSettings().value(kSelectedLibraryKey, kNoIndex).toInt();
        if (stored != kNoIndex && libraries.contains(stored))
            directories->setCurrentIndex(stored);
    } else if (&message == &kContentLibraryLocationsChanged) {
        // Refilling the combo box makes its first entry current again, so a change of the linked
        // folders leads back to the samples.
        PopulateLibraries();
    } else if (&message == &kPelloraAuthenticationStatusChanged && initialized) {
        // The selection is dropped on signing out as well as on signing in. The page is set up
        // anew only for a signed-in user, and only if it has been made already.
        docsHelper->ClearSelection();
        if (SignInManager::Instance()->IsLoggedIn() && cloudPage)
            cloudPage->Reinitialize();
        UpdatePanes();
    } else if (&message == &kNewModelRequested || &message == &kOpenFileComplete) {
        // The groups that earlier imports made belong to the model that goes.
        placedContent.clear();
    }
}

void ContentLibraryWidget::enterEvent(QEvent*) {
    Panels::ReportPanelUsage("Content Library");
}

void ContentLibraryWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A panel that had no room, as in a dock area closed to nothing, comes in view by growing.
    if (listWhenShown && !visibleRegion().isEmpty())
        return RefreshContent();
    // Otherwise the buttons at hand are only arranged again, without listing the library anew.
    LayoutButtons();
}

void ContentLibraryWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Whether it shows in view, or behind another panel's tab, is settled once the dock's layout has placed it.
    if (listWhenShown)
        QTimer::singleShot(0, this, [this] {
            // The flag is tested a second time because the dock's callback or a resize may have
            // listed the content before the timer fired. With `this` as context, the call is
            // dropped if the panel is destroyed first.
            if (listWhenShown)
                RefreshContent();
        });
}

void ContentLibraryWidget::PopulateLibraries() {
    // A change of locations that arrives too early is not lost, as the later call reads the
    // folders afresh.
    if (!initialized)
        return;
    libraries.clear();
    // The list is filled before the first entry is shown.
    const QSignalBlocker blocker(directories);
    directories->clear();
    // The key is taken before addItem, while count() still equals the index that the new item is
    // about to get. Swapping the two lines would shift every key by one.
    const auto add = [this](Kind kind, const std::string& text, const QString& itemText) {
        libraries[directories->count()] = {kind, text};
        directories->addItem(itemText);
    };
    add(Kind::Samples, SamplesTitle().toStdString(), SamplesTitle());
    add(Kind::Cloud, kCloudTitle, QTr(kCloudTitle));
    // The item shows the folder's name up to its first dot, so "/Lib/Parts.v2" reads "Parts"; the
    // full path stays in `text`. Empty paths use up no index.
    for (const std::string& path : QtMainWindow::GetContentLibraryDirs())
        if (!path.empty())
            add(Kind::Directory, path, QFileInfo(QString::fromStdString(path)).baseName());
    // Signals are still blocked, so the slot is called by hand. The first item added became the
    // current one, which makes this index 0.
    OnLibraryChanged(directories->currentIndex());
}

// Null while the combo box is empty or its index has no entry. The pointer leads into `libraries`,
// so it must not be kept across PopulateLibraries.
const ContentLibraryWidget::Library* ContentLibraryWidget::GetCurrentLibrary() const {
    const auto entry = libraries.find(directories->currentIndex());
    return entry == libraries.end() ? nullptr : &entry->second;
}

// For the samples and the cloud, `root` is a title rather than a path and serves only the label.
// The filter is cleared before RefreshContent, so that the new library is listed whole and once.
void ContentLibraryWidget::OnLibraryChanged(int index) {
    const auto entry = libraries.find(index);
    root = entry == libraries.end() ? std::string() : entry->second.text;
    currentDirectory = root;
    ClearFilter();
    UpdatePanes();
    RefreshContent();
}

void ContentLibraryWidget::UpdatePanes() {
    const Library* library = GetCurrentLibrary();
    // Having no current library counts as the grid, in line with RefreshContent, which then lists
    // the samples.
    const bool cloud = library && library->kind == Kind::Cloud;
    filterBox->setVisible(!cloud);
    navigateToolbar->setVisible(!cloud);
    scrollArea->setVisible(!cloud);
    if (cloudPage)
        cloudPage->Widget().hide();
    // The label appears even for a user who is signed in, until showCloudPage hides it. When the
    // sign-in is cancelled it stays, as the way to try again.
    signInLabel->setVisible(cloud);
    if (!cloud)
        return;
    const auto showCloudPage = [this] {
        signInLabel->hide();
        if (CloudLibraryPage* page = GetCloudPage())
            page->Widget().show();
    };
    if (SignInManager::Instance()->IsLoggedIn())
        showCloudPage();
    else if (QtMainWindow* window = GetMainWindow())
        window->RunWithSignIn(showCloudPage, true);
}

CloudLibraryPage* ContentLibraryWidget::GetCloudPage() {
    if (cloudPage)
        return cloudPage;
    // Made when first shown, since a web page costs much to start.
    UseWebPages([this](const WebPages& pages) {
        // The downloaded copy stays, so that the file that the placed group came from keeps its name.
        cloudPage =
            pages.MakeCloudLibraryPage(docsHelper, this, [this](const I18nString& path) { InsertContent(path); });
        // insertWidget belongs to QBoxLayout, so the panel's layout has to remain one. The page
        // goes in at the label's position with the same stretch and fills its space once the label
        // is hidden.
        auto* panelLayout = static_cast<QBoxLayout*>(layout());
        panelLayout->insertWidget(panelLayout->indexOf(signInLabel), &cloudPage->Widget(), 1);
    });
    // Read after UseWebPages, so it is still null if the callback did not run; callers have to
    // test it.
    return cloudPage;
}

void ContentLibraryWidget::RefreshContent() {
    // The old buttons go even when nothing is listed in their place, so a panel out of sight keeps
    // no stale content.
    ClearButtons();
    buttonHolder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A panel out of sight, hidden or behind another's tab as at the start, lists nothing until it comes in view:
    // the samples' pictures alone take megabytes.
    listWhenShown = !isVisible() || visibleRegion().isEmpty();
    const Library* library = GetCurrentLibrary();
    // A null library takes the first branch when the panel is in view, and out of view
    // `!listWhenShown` ends the second test early, so `library` is never dereferenced while null.
    // The cloud matches neither branch and leaves the grid empty.
    if (!listWhenShown && (!library || library->kind == Kind::Samples))
        ListSamples();
    else if (!listWhenShown && library->kind == Kind::Directory)
        ListDirectory(currentDirectory);
    UpdateDirectoryLabel(QString::fromStdString(currentDirectory));
}

void ContentLibraryWidget::OnRefreshList() {
    const Library* library = GetCurrentLibrary();
    if (library && library->kind == Kind::Cloud && cloudPage)
        cloudPage->Refresh();
    else
        RefreshContent();
}

void ContentLibraryWidget::OnFilterTextChanged(const QString& text) {
    // Stored in lower case, so "CH" and "ch" filter alike.
    filter = text.toLower();
    RefreshContent();
}

// With signals blocked, clearing the box does not start a listing of its own; each caller lists
// afterwards. The slot does not run either, so `filter` has to be emptied here as well.
void ContentLibraryWidget::ClearFilter() {
    const QSignalBlocker blocker(filterBox);
    filter.clear();
    filterBox->clear();
}

void ContentLibraryWidget::OpenLibraryPreferences() {
    PreferencesDialog(PreferencesDialog::ContentLibrary, this).exec();
}

void ContentLibraryWidget::ShowLibraryContextMenu(const QPoint& position) {
    const Library* library = GetCurrentLibrary();
    if (!library || library->kind == Kind::Samples || Utils::IsSamplesPath(QString::fromStdString(currentDirectory)))
        return;
    // Only the bare space below the grid stands for the folder itself.
    QWidget* viewport = scrollArea->viewport();
    // The position arrives in the viewport's coordinates, while childAt expects the scroll area's.
    // Over a button childAt gives the button or the holder; only below them does it give the
    // viewport, which Qt names "qt_scrollarea_viewport".
    const QWidget* hit = scrollArea->childAt(viewport->mapTo(scrollArea, position));
    if (!hit || hit->objectName() != "qt_scrollarea_viewport")
        return;
    QMenu menu;
    menu.addAction(UIStyle::ShowInExplorerText(), [path = currentDirectory] { Utils::OpenDirectory(path); });
    menu.exec(viewport->mapToGlobal(position));
}

// The path is a copy, so it stays valid for the lines after ClearButtons whatever that removes.
void ContentLibraryWidget::EnterDirectory(std::string path) {
    ClearFilter();
    ClearButtons();
    ListDirectory(path);
    // Entering "/Archive/Chairs" records "/Archive" as its parent, which is where NavigateUp goes
    // next.
    if (!parents.contains(path)) {
        QDir parent(QString::fromStdString(path));
        parent.cdUp();
        parents[path] = parent.path().toStdString();
    }
    currentDirectory = path;
    UpdateDirectoryLabel(QString::fromStdString(path));
}

void ContentLibraryWidget::NavigateUp() {
    // A folder without a recorded parent stays current and is merely listed again.
    if (const auto parent = parents.find(currentDirectory); parent != parents.end())
        currentDirectory = parent->second;
    ClearFilter();
    RefreshContent();
}

// The action depends on the members and not on `text`, so `currentDirectory` must be set before
// the call. The comparison is by spelling: back at "/Archive", equal to `root`, the action is
// disabled.
void ContentLibraryWidget::UpdateDirectoryLabel(const QString& text) {
    currentDirectoryLabel->SetPath(text);
    upAction->setEnabled(currentDirectory != root);
}

void ContentLibraryWidget::OnFileBtnClicked(const std::string& file) {
    if (!file.empty())
        InsertContent(file);
    if (QtMainWindow* window = GetMainWindow())
        window->activateWindow();
}

// The file is named by the uuid alone, so a second click on the same sample yields the same path,
// under which InsertContent finds the group already imported.
void ContentLibraryWidget::OnSamplesBtnClicked(const std::string& uuid) {
    // The copy stays, so that the file that the placed group came from keeps its name.
    const std::string path = FileSystem::GetTemporaryFolder() + uuid + ".vmd";
    if (WriteAppDefaultContentToFile(uuid, path))
        InsertContent(path);
    if (QtMainWindow* window = GetMainWindow())
        window->activateWindow();
}

void ContentLibraryWidget::InsertContent(const std::string& path) {
    // Ids start afresh in each model, so an entry left from an earlier one could name an unrelated
    // group. That is why ReceiveMessage empties the map when the model changes.
    const Gryph::HistoryID placed = Gryph::Utils::GetReferenceHistoryID(placedContent, path);
    if (placed != Gryph::INVALID_ID)
        ToolUI::AddExistingAsset(placed, "");
    else
        placedContent[path] = ImportToGroup("vmd", path);
}
