#pragma once

#include <QWidget>

#include <memory>

class QLabel;
class QStackedLayout;

namespace Velmo {
class PixwellController;
}

/// The credits of a cloud render: while signed out an invitation to sign in; while signed in what the current job
/// requires, what is available and what would be left, with the user and links to the gallery, the user's renders
/// and signing out. The page is chosen once, when the panel is built.
class CloudCreditWidget : public QWidget {
    Q_OBJECT

public:
    /// Signed in, asks for the price of the current settings at once.
    explicit CloudCreditWidget(std::shared_ptr<Velmo::PixwellController> controller, QWidget* parent = nullptr);

public slots:
    /// Asks for the price of the current settings; signed out, nothing is sent.
    void CheckCredit();
    /// "#logout" signs out; any other link opens in the browser.
    void OnLinkActivated(const QString& link);

private:
    void ShowCredits(const QString& required, const QString& available, const QString& left);
    void ShowPrice(int price, int quota);

    std::shared_ptr<Velmo::PixwellController> controller;
    QLabel* titleLabel = nullptr;
    QLabel* requiredLabel = nullptr;
    QLabel* availableLabel = nullptr;
    QLabel* leftLabel = nullptr;
    QWidget* signedInPage = nullptr;
    QStackedLayout* pages = nullptr;
    QWidget* signedOutPage = nullptr;
};
