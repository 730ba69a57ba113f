#pragma once

#include <QWidget>

class QFormLayout;
class QLabel;

/// A page of the Preferences dialog. The dialog validates every page before it applies any.
class PreferencesDialogWidget : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;

    /// False keeps the dialog open on this page, which has told the user why, after `ShowRequested`.
    virtual bool Validate() { return true; }

    /// Stores the page's values.
    virtual void Apply() {}

    /// Undoes what the page has changed while it was shown.
    virtual void Revert() {}

signals:
    /// The page wants to be the one shown, as before it tells the user about a value it refuses.
    void ShowRequested();

protected:
    /// Lays the page out as a header above `body`.
    void SetFrame(const QString& title, QWidget* body);

    /// The same with one column as the body, whose rows are the result.
    QFormLayout* SetFrame(const QString& title);

    /// The rows of a new column. Its widget is their parentWidget().
    QFormLayout* CreateColumn();

    // Labels in the three roles that the themes know.
    static QLabel* CreateSectionTitle(const QString& text);
    static QLabel* CreateHelperText(const QString& text);
    static QLabel* CreateItemLabel(const QString& text);
};
