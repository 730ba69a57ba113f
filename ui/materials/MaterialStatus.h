#pragma once

#include <QIcon>
#include <QWidget>

/// The status cell of a row of `MaterialListWidget`: the marks of the paint tool's material and of the selection's
/// materials. It is replaced, never changed, when the marks change.
class MaterialStatus : public QWidget {
public:
    explicit MaterialStatus(QWidget* parent = nullptr);

    const QIcon* paintMark = nullptr;
    const QIcon* selectionMark = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
};
