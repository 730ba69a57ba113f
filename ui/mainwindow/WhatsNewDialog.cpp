#include "ui/mainwindow/WhatsNewDialog.h"

#include "lingvel/I18N.h"
#include "ui/mainwindow/WebPages.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr QSize kIconSize(40, 40);
constexpr int kMargin = 10;
constexpr int kGap = 24;

struct Link {
    const char* icon;
    const char* text;
    const char* path; ///< On the product's site. A language pack may point it to a page in its language.
};

constexpr Link kLinks[] = {
    {":/Images/Information/getting_started_notes@2x.png", TrNoop("Read the Velmo blog"), TrNoop("/blog")},
    {":/Images/Information/information.png", TrNoop("View release notes"),
     TrNoop("/page/release-notes#release-notes-windows")},
    {":/Images/Information/getting_started_video@2x.png", TrNoop("Watch videos"), "/videos"},
};

void AddLink(QBoxLayout* row, const Link& link) {
    const auto open = [path = Tr(link.path)] { OpenServicePage(Velmo::Services::Service::Website, path); };

    auto* button = new QPushButton(QIcon(link.icon), {});
    button->setObjectName("WhatsNewLinkPushButton");
    button->setFlat(true);
    button->setAutoDefault(false);
    button->setIconSize(kIconSize);
    button->setCursor(Qt::PointingHandCursor);
    QObject::connect(button, &QPushButton::clicked, open);

    auto* label = new QLabel(
        QStringLiteral(R"(<a style="text-decoration: none; font-weight: bold; color: #4676a9;" href="velmo://">%1</a>)")
            .arg(QTr(link.text)));
    label->setObjectName("WhatsNewLink");
    label->setTextInteractionFlags(Qt::TextBrowserInteraction);
    QObject::connect(label, &QLabel::linkActivated, open);

    row->addSpacing(kGap);
    row->addWidget(button);
    row->addWidget(label);
}

} // namespace

WhatsNewDialog::WhatsNewDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(Tr("What's New"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setObjectName("WhatsNewDialog");

    auto* picture = new QLabel;
    picture->setObjectName("BackgroundImage");
    picture->setPixmap(QPixmap(":/Images/Backgrounds/windows_whats_new.png"));

    auto* news = new QLabel(Tr("Get the latest Velmo news:"));
    news->setObjectName("ImprovingText");

    auto* row = new QHBoxLayout;
    row->setContentsMargins(kGap, kMargin, kMargin, kMargin);
    row->addWidget(news);
    for (const Link& link : kLinks)
        AddLink(row, link);
    row->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins({});
    layout->setSpacing(0);
    layout->addWidget(picture);
    layout->addLayout(row);
}
