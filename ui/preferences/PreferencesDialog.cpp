/*
 * Puts the preference pages in a stack beside a list of their names and carries OK and Cancel to
 * all of them. The list, the stack and the pages vector share one index, which is also the value
 * of PrefsWidgetID and the number remembered in the settings. OK validates the pages before
 * applying them, and Cancel reverts them. A page can ask to be shown through its ShowRequested
 * signal.
 */
#include "ui/preferences/PreferencesDialog.h"

#include "lingvel/I18N.h"
#include "ui/mainwindow/QtMainWindow.h"
#include "ui/preferences/ArdelPreferencesWidget.h"
#include "ui/preferences/AutoSaveWidget.h"
#include "ui/preferences/DebugPreferences.h"
#include "ui/preferences/JournalingPreferences.h"
#include "ui/preferences/LibraryPages.h"
#include "ui/preferences/PrecisionPrefsWidget.h"
#include "ui/preferences/Shortcutswidget.h"

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>

namespace {

constexpr char kLastPageKey[] = "lastPrefsWidget";
constexpr QSize kMinimumSize(1000, 700);
constexpr int kListPadding = 50;

} // namespace

PreferencesDialog::PreferencesDialog(PrefsWidgetID page, QWidget* parent)
    : QDialog(parent), preferenceWidgetList(new QListWidget(this)), preferenceStackedWidget(new QStackedWidget(this)) {
    setObjectName("PreferencesDialog");
    setWindowTitle(Tr("Preferences"));
    setMinimumSize(kMinimumSize);
    setSizeGripEnabled(true);
    preferenceWidgetList->setObjectName("PrefsWidgetList");
    preferenceStackedWidget->setObjectName("preferenceStackedWidget");
    CreatePages();

    auto* buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttonBox->setObjectName("buttonBox");
    buttonBox->button(QDialogButtonBox::Ok)->setText(Tr("OK"));
    buttonBox->button(QDialogButtonBox::Ok)->setDefault(true);
    buttonBox->button(QDialogButtonBox::Cancel)->setText(Tr("Cancel"));
    connect(buttonBox, &QDialogButtonBox::accepted, this, &PreferencesDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &PreferencesDialog::reject);

    auto* row = new QHBoxLayout;
    row->addWidget(preferenceWidgetList);
    row->addWidget(preferenceStackedWidget);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttonBox);

    const int wanted = page == LastShown ? QSettings().value(kLastPageKey, int(UnitsAndPrecision)).toInt() : page;
    // A remembered index may have no page now: with the Development page hidden there are eight
    // pages, so a stored 8 opens AutoSave instead.
    ShowPage(wanted >= 0 && wanted < std::ssize(pages) ? wanted : AutoSave);
    // Connected after the first page is shown; from here on, a row picked in the list is stored
    // and brings up its page.
    connect(preferenceWidgetList, &QListWidget::currentRowChanged, this, [this](int chosen) {
        QSettings().setValue(kLastPageKey, chosen);
        preferenceStackedWidget->setCurrentIndex(chosen);
    });
}

void PreferencesDialog::CreatePages() {
    const auto add = [this](const QString& label, PreferencesDialogWidget* page) {
        preferenceWidgetList->addItem(label);
        preferenceStackedWidget->addWidget(page);
        pages.push_back(page);
        // The index is looked up when the signal arrives.
        connect(page, &PreferencesDialogWidget::ShowRequested, this,
                [this, page] { ShowPage(preferenceStackedWidget->indexOf(page)); });
    };
    // In the order of PrefsWidgetID.
    add(Tr("AutoSave"), new AutoSaveWidget(this));
    add(Tr("Content Library"), new ConentLibraryPrefs(this));
    add(Tr("Kinetra"), new KinetraPrefs(this));
    add(Tr("Materials"), new SampleMaterialsPrefs(this));
    add("Ardel", new ArdelPreferencesWidget(this));
    add(Tr("Shortcuts"), new Shortcutswidget(this));
    add(Tr("Units + Precision"), new PrecisionPrefsWidget(this));
    add(Tr("Journaling"), new JournalingPreferences(this));
    // The optional page comes last, so its absence doesn't shift the index of another page.
    if (QtMainWindow::IsDotMenuShown())
        add(Tr("Development"), new DebugPreferences(this));
    const int labelWidth = preferenceWidgetList->fontMetrics().horizontalAdvance(Tr("Units + Precision"));
    preferenceWidgetList->setFixedWidth(labelWidth + kListPadding);
}

void PreferencesDialog::ShowPage(int index) {
    // Only the user's choice of a page is remembered.
    const QSignalBlocker blocker(preferenceWidgetList);
    // With the list's signals blocked, its handler doesn't switch the stack, so both are set here.
    preferenceWidgetList->setCurrentRow(index);
    preferenceStackedWidget->setCurrentIndex(index);
}

void PreferencesDialog::accept() {
    // The first pass changes no settings, so one invalid page keeps all of them from being
    // applied. The dialog then stays open on that page, because QDialog::accept isn't reached.
    for (PreferencesDialogWidget* page : pages)
        if (!page->Validate())
            return ShowPage(preferenceStackedWidget->indexOf(page));
    for (PreferencesDialogWidget* page : pages)
        page->Apply();
    QDialog::accept();
}

// Escape and closing the window end up here as well as Cancel.
void PreferencesDialog::reject() {
    for (PreferencesDialogWidget* page : pages)
        page->Revert();
    QDialog::reject();
}
