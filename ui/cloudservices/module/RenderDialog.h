#pragma once

#include <QDialog>
#include <QList>
#include <QSslError>

#include <string>

class QNetworkReply;
class QWebEngineView;
class WaitingSpinner;

/// A page of the rendering service in a dialog, with a spinner while it loads. Centred on its parent, which must
/// be given.
class RenderDialog : public QDialog {
    Q_OBJECT

public:
    explicit RenderDialog(QWidget* parent);
    ~RenderDialog() override;

    void Load(const std::string& url);
    void SetHtml(const std::string& html);

    QWebEngineView* GetView() const { return view; }

signals:
    void ClosedSignal();

public slots:
    /// Tells the user; the errors stay in force, so the page does not load.
    void handleSslErrors(QNetworkReply* reply, const QList<QSslError>& errors);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWebEngineView* view = nullptr;
    WaitingSpinner* spinner = nullptr;
};
