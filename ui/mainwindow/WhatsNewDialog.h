#pragma once

#include <QDialog>

/// A picture that announces the release, above links to the blog, the release notes and the videos.
class WhatsNewDialog : public QDialog {
public:
    explicit WhatsNewDialog(QWidget* parent);
};
