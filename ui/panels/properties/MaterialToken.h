#pragma once

#include <QLabel>
#include <QTimer>

#include <cstdint>

/// The swatch of the properties panel's material row: a click starts the paint tool with its material, a double
/// click edits the material, or the default face colour.
class MaterialToken : public QLabel {
public:
    explicit MaterialToken(QWidget* parent = nullptr);

    /// All ones for the default material.
    std::uint64_t materialId = ~std::uint64_t{0};

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Edit();

    bool hovered = false;
    QTimer clickTimer;
};
