/*
 * Shows a web page in a dialog of fixed size, centred on its parent, with a spinner over the page
 * while it loads. The constructor wires the view's signals to the title and the spinner, so Load
 * and SetHtml only have to hand over the content.
 */
#include "ui/cloudservices/module/RenderDialog.h"

#include "lingvel/I18N.h"
#include "ui/common/QMessageBoxEx.h"
#include "ui/common/WaitingSpinner.h"

#include <QCloseEvent>
#include <QDebug>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineView>

namespace {

/// The page's largest size at 96 dots per inch.
constexpr QSize kMaximumPageSize(500, 600);
constexpr double kStandardDpi = 96;

} // namespace

// The parent must not be null, as its geometry is read at the end. Its x() and y() serve as screen
// coordinates, which holds for a top-level window.
RenderDialog::RenderDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QTr("Render in the cloud"));
    view = new QWebEngineView(this);
    spinner = new WaitingSpinner(view, {6, 12}, 6, 3, 1, 200, 60,
                                 WaitingSpinner::CoverParent | WaitingSpinner::DisableParent);
    // At 144 dots per inch the scale is 1.5 and the page 750 by 900 pixels.
    const double scale = logicalDpiX() / kStandardDpi;
    const QSize pageSize(static_cast<int>(kMaximumPageSize.width() * scale),
                         static_cast<int>(kMaximumPageSize.height() * scale));
    view->setMaximumSize(pageSize);
    // A web view asks for no size of its own, and the dialog takes the size of its content.
    view->setMinimumSize(pageSize);
    connect(view, &QWebEngineView::titleChanged, this, &QWidget::setWindowTitle);
    connect(view, &QWebEngineView::loadStarted, spinner, &WaitingSpinner::Start);
    // loadFinished also comes after a failed load; its flag is ignored, so the spinner stops
    // either way.
    connect(view, &QWebEngineView::loadFinished, spinner, [this] { spinner->Stop(false); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Applies the fixed size now, because the centring below needs the final width() and height()
    // before the dialog is shown.
    layout->activate();
    move(parent->x() + (parent->width() - width()) / 2, parent->y() + (parent->height() - height()) / 2);
}

RenderDialog::~RenderDialog() = default;

void RenderDialog::Load(const std::string& url) {
    view->load(QUrl(QString::fromStdString(url), QUrl::TolerantMode));
}

void RenderDialog::SetHtml(const std::string& html) {
    view->setHtml(QString::fromStdString(html), QUrl());
}

// Only reports the errors; the reply is never told to ignore them.
void RenderDialog::handleSslErrors(QNetworkReply*, const QList<QSslError>& errors) {
    QStringList texts;
    for (const QSslError& error : errors)
        texts << error.errorString();
    const QString joined = texts.join(", ");
    qDebug().noquote() << "ssl errors from Pellora: " + joined;
    QMessageBoxEx::Critical(this, QTr("SSL Error"), joined, QMessageBox::Ok);
}

void RenderDialog::closeEvent(QCloseEvent* event) {
    // Listeners in direct connections run before the base class handles the close.
    emit ClosedSignal();
    QDialog::closeEvent(event);
}
