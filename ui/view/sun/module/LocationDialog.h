#pragma once

#include <QDialog>
#include <QVariantMap>

#include <functional>

class QPushButton;
class QWebEngineView;

/// Picks the sketch's location on a map, and the square of a site image. The map is the page html/location.html.
class LocationDialog : public QDialog {
    Q_OBJECT

public:
    /// `onSetLocationOnly` may be empty; it runs after that button has closed the dialog.
    LocationDialog(QWidget* parent, std::function<void()> onSetLocationOnly);

private:
    void onImportBtnClicked();
    void onImportFinishBtnClicked();
    void onImportCancelBtnClicked();
    void ShowImportButtons(bool importing);
    void LoadPage();

    QWebEngineView* webView;
    QPushButton* importButton;
    QPushButton* finishImportButton;
    QPushButton* cancelImportButton;
    QPushButton* setLocationOnlyButton;
};

/// All that the page can reach of its dialog.
class LocationPageBridge : public QObject {
    Q_OBJECT
    /// The page's own texts in the user's language: "search" for the search box, "hint" for the grid map's help.
    Q_PROPERTY(QVariantMap texts READ GetTexts CONSTANT)

public:
    explicit LocationPageBridge(LocationDialog& dialog) : QObject(&dialog), dialog(dialog) {}

    Q_INVOKABLE void setLocation(double lat, double lng, QString address);
    Q_INVOKABLE void importFinished(double centerLat, double centerLon, double latSpan, double lonSpan, int pixelWidth,
                                    int pixelHeight, double physicalWidth, double physicalHeight, QString address);
    static QVariantMap GetTexts();

private:
    LocationDialog& dialog;
};
