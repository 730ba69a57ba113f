#pragma once

#include <QDialog>

#include <vector>

class PreferencesDialogWidget;
class QListWidget;
class QStackedWidget;

/// The Preferences dialog: a list of pages, which are applied all together or not at all.
class PreferencesDialog final : public QDialog {
    Q_OBJECT

public:
    enum PrefsWidgetID {
        LastShown = -1,
        AutoSave,
        ContentLibrary,
        Kinetra,
        Materials,
        Ardel,
        Shortcuts,
        UnitsAndPrecision,
        Journaling,
        Development, ///< only while the developer menu is shown
    };
    Q_ENUM(PrefsWidgetID)

    PreferencesDialog(PrefsWidgetID page, QWidget* parent);

    /// Applies every page and closes, or shows the first page that is not valid.
    void accept() override;

    /// Reverts every page and closes.
    void reject() override;

private:
    void CreatePages();
    void ShowPage(int index);

    QListWidget* preferenceWidgetList;
    QStackedWidget* preferenceStackedWidget;
    std::vector<PreferencesDialogWidget*> pages;
};
