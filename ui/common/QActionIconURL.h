#pragma once

#include "ui/common/QtPixmapURL.h"

#include <QAction>

/// An action whose icon follows its `pixmapURL`.
class QActionIconURL : public QAction {
    Q_OBJECT

public:
    QActionIconURL(const QString& text, QObject* parent);

    /// Makes the icon a lettered placeholder.
    void SetIconFromText(const QString& text, const TextIconSpec& spec);

    void UpdateIconImage();

    QtPixmapURL pixmapURL;
};
