#pragma once

#include "gryph/Json.h"

#include <QDialog>

#include <mutex>

class QPushButton;
class QWebChannel;
class QWebEngineView;
class WaitingSpinner;

/// Imports one material of the online material library into the sketch. The library's page lists, searches and
/// previews the materials; on Import it hands the chosen one back as JSON through the web channel, and the dialog
/// creates it in one undo step. The page's answer arrives after the dialog has closed, so whoever opens the dialog
/// keeps it alive for a while. The page reads the library's address from the setting "Services/MaterialLibrary".
class MaterialLibraryDialog : public QDialog {
    Q_OBJECT

public:
    explicit MaterialLibraryDialog(QWidget* parent);
    ~MaterialLibraryDialog() override;

    /// Creates the material of the library's JSON. False when nothing was created.
    bool ImportMaterial(const json& material);

public slots:
    void onCancelBtnClicked();
    void onImportBtnClicked();

public:
    // For the page.
    Q_INVOKABLE void enableImportBtn(bool enabled);
    Q_INVOKABLE void finishImport(const QString& json, const QString& prevCategoryID, const QString& prevMaterialID);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void LoadPreviousMaterial();

    QPushButton* importButton;
    QPushButton* cancelButton;
    QWebEngineView* webView;
    QWebChannel* webChannel;
    WaitingSpinner* spinner;
    std::mutex importMutex;
};
