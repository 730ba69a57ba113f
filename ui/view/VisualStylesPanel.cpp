/*
 * Builds a dock of four radio buttons, a header and a tree that holds one page of controls at a
 * time. One index links the kPages table, the Page enum and pageButtons, so all three must keep
 * the same order. A press on a button and the show methods lead to ShowPage, which rebuilds the
 * tree only when the page changes, but loads the core's values each time. Messages from the core
 * reach it through RefreshCurrentPage, which goes by the checked button.
 */
#include "ui/view/VisualStylesPanel.h"

#include "core/app/AppMessages.h"
#include "core/app/Testing.h"
#include "core/axes/Axes.h"
#include "core/document/Model.h"
#include "core/files/Files.h"
#include "core/scenes/Scenes.h"
#include "core/styles/VisualStyles.h"
#include "core/sun/SunAndLocation.h"
#include "core/tools/Tools.h"
#include "lingvel/I18N.h"
#include "ui/common/ExWidgets.h"
#include "ui/mainwindow/QtMainWindow.h"
#include "ui/view/styles/StylePage.h"

#include <QLabel>
#include <QRadioButton>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Velmo;

namespace {

constexpr int kMinimumWidth = 200;
/// The usage counts go by the dock's English title, whatever the language.
constexpr const char* kUsageName = "Visual Styles";
constexpr int kIconSize = 35;
/// Twice the gap that a radio button leaves before its icon, at 96 dots per inch.
constexpr double kIndicatorAllowance = 14.333;

struct PageRow {
    // This and the header are kept untranslated, as the table is constant; QTr translates them
    // when they are put into the widgets.
    const char* toolTip;
    const char* header;
    const char* buttonName;
    const char* icon;
    // Only creates the controls; ShowPage calls Load afterwards to fill in the values.
    void (*build)(StylePage&);
};

/// In the order of VisualStylesPanel::Page.
constexpr PageRow kPages[] = {
    {TrNoop("Surfaces"), TrNoop("SURFACES"), "SurfacesRadioButton", "surfaces", BuildSurfacesPage},
    {TrNoop("Edges"), TrNoop("EDGES"), "EdgesRadioButton", "edges", BuildEdgesPage},
    {TrNoop("Environment"), TrNoop("ENVIRONMENT"), "EnvironmentRadioButton", "environment", BuildEnvironmentPage},
    {TrNoop("Diagnostics"), TrNoop("MODEL DIAGNOSTICS"), "DiagnosticsRadioButton", "diagnostics", BuildDiagnosticsPage},
};

// The tree serves as a scrolling container for controls rather than as a list to choose from,
// hence no header, selection or focus. Scrolling goes by pixels, since stepping by whole items
// would jump over tall rows.
QTreeWidget* CreatePageArea() {
    auto* tree = new QTreeWidget;
    tree->setObjectName("VisualStylesPageArea");
    tree->setFrameShape(QFrame::NoFrame);
    tree->setRootIsDecorated(false);
    tree->setHeaderHidden(true);
    tree->setItemsExpandable(false);
    tree->setSelectionMode(QAbstractItemView::NoSelection);
    tree->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    tree->setFocusPolicy(Qt::NoFocus);
    return tree;
}

} // namespace

// No page is built here: `page` stays null until the first press, show call or accepted message.
// The colour dialog belongs to the panel, so it outlasts the pages that are given a reference to
// it.
VisualStylesPanel::VisualStylesPanel(QWidget* parent)
    : QWidget(parent), colorDialog(new QColorDialogEx(this)), header(new QLabel(QTr(kPages[0].header))),
      pageArea(CreatePageArea()) {
    setObjectName("VisualStylesWidget");
    setMinimumWidth(kMinimumWidth);
    header->setObjectName("VisualStylesHeader");
    header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(CreatePageButtons());
    layout->addWidget(header);
    layout->addWidget(pageArea);

    // Every change of a style sends kDisplayModeChanged; the others catch up with what was dropped meanwhile, or
    // report settings that change beside the styles: the levels shown, the sun, the edges, the axes, the sketch, the
    // scene whose view was applied and the default colours.
    for (const MessageStruct* message : std::initializer_list<const MessageStruct*>{
             &kDisplayModeChanged, &kModelChanged, &kLevelsVisibilityChanged, &kSunDirectionChanged, &kInvalidateEdges,
             &kLCSChanged, &kLoadComplete, &kNewModelRequested, &kSceneActivated, &kDefaultColorsChanged,
             &kAppUIInitialized, &kTestRunning})
        MessageBroadcaster::SubscribeToMessage(this, *message);
}

// Defined here because unique_ptr needs the complete StylePage to delete it, and the header only
// declares that class. The page goes before the tree, which the QWidget base deletes later as a
// child.
VisualStylesPanel::~VisualStylesPanel() = default;

QWidget* VisualStylesPanel::CreatePageButtons() {
    auto* bar = new QToolBar;
    bar->setObjectName("VisualStylesToolBar");
    // A toolbar takes its padding from the theme as it is made, before it has the name that the theme's rule needs.
    bar->setStyleSheet("/**/");
    bar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    for (const PageRow& row : kPages) {
        auto* button = new QRadioButton(bar);
        button->setObjectName(row.buttonName);
        button->setToolTip(QTr(row.toolTip));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        button->setMinimumWidth(kIconSize);
        button->setIconSize({kIconSize, kIconSize});
        // Only the first button finds the list empty, so Surfaces starts out checked.
        button->setChecked(pageButtons.empty());
        // The size before push_back is the button's own index: 0 for Surfaces, 1 for Edges. The
        // page is captured because `pressed` comes before the button is checked, when isChecked
        // still tells of the old one.
        connect(button, &QRadioButton::pressed, this, [this, page = static_cast<Page>(pageButtons.size())] {
            MarkPageButton(page);
            ShowPage(page);
        });
        bar->addWidget(button);
        pageButtons.push_back(button);
    }
    // One button is enough to watch, as resizeOptionButtons takes its width for all of them.
    pageButtons.front()->installEventFilter(this);
    MarkPageButton(Page::Surfaces);
    return bar;
}

void VisualStylesPanel::MarkPageButton(Page marked) {
    for (std::size_t index = 0; index < pageButtons.size(); ++index)
        pageButtons[index]->setIcon(
            QIcon(QStringLiteral(":/Images/VisualStyles/visual_styles_%1%2@2x.png")
                      .arg(kPages[index].icon, static_cast<Page>(index) == marked ? "_selected" : "")));
}

void VisualStylesPanel::ShowPage(Page wanted) {
    // currentPage starts as Surfaces, so without the null test the first request for Surfaces
    // would pass for a page already shown, and Load would be called on null.
    if (!page || wanted != currentPage) {
        const PageRow& row = kPages[static_cast<int>(wanted)];
        currentPage = wanted;
        // This deletes the old page's items while its StylePage still exists; that object goes
        // only when the new one is assigned.
        pageArea->clear();
        header->setText(QTr(row.header));
        page = std::make_unique<StylePage>(*pageArea, *colorDialog);
        row.build(*page);
    }
    page->Load();
}

void VisualStylesPanel::RefreshCurrentPage() {
    const auto checked = std::ranges::find_if(pageButtons, &QRadioButton::isChecked);
    if (checked != pageButtons.end())
        ShowPage(static_cast<Page>(checked - pageButtons.begin()));
}

void VisualStylesPanel::ReceiveMessage(const MessageStruct& message, const MessagePayloadStruct& payload) {
    // Messages are dropped, not queued, while a tool is in a continuous action, so the panel
    // relies on a later message to catch up.
    if (Tools::IsInContinuousAction() || !Testing::IsMessagingEnabled())
        return;
    // Messages are told apart by address. The payload is extracted only for kModelChanged, and
    // transient model changes do not reload the page.
    if (&message != &kModelChanged || kModelChanged.extract(payload).kind != Gryph::ChangeKind::Transient)
        RefreshCurrentPage();
}

void VisualStylesPanel::enterEvent(QEvent*) {
    if (QtMainWindow* window = GetMainWindow())
        window->TrackPanelUsage(kUsageName);
}

bool VisualStylesPanel::eventFilter(QObject* watched, QEvent* event) {
    // Queued, so that the style sheets change only after the resize has been dealt with. The event
    // itself goes on to the button.
    if (event->type() == QEvent::Resize)
        QMetaObject::invokeMethod(this, &VisualStylesPanel::resizeOptionButtons, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

void VisualStylesPanel::resizeOptionButtons() {
    // Half of what the indicator and the icon leave free: at 96 dots per inch, a button 85 wide
    // gives (85 - 49.333) / 2 = 17.8335. A button narrower than 49.333 would give a negative
    // value, which is raised to 0 below.
    const double padding =
        (pageButtons.front()->width() - (logicalDpiX() / 96.0 * kIndicatorAllowance + kIconSize)) / 2;
    const QString sheet = "QRadioButton { padding-left: " + QString::number(std::max(padding, 0.0), 'g', 6) + "px; }";
    for (QRadioButton* button : pageButtons)
        if (button->styleSheet() != sheet)
            button->setStyleSheet(sheet);
}
