#pragma once

#include <QLabel>

/// A label for a folder's path, which keeps its end in sight: when the row is too narrow it drops the path's start,
/// and it measures again whenever its own width changes. The whole path is its tool tip.
class ElidedPathLabel : public QLabel {
public:
    explicit ElidedPathLabel(QWidget* parent = nullptr);

    void SetPath(const QString& path);
    QString Path() const { return path; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Elide();

    QString path;
};
