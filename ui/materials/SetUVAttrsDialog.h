#pragma once

#include "gryph/Ids.h"
#include "gryph/Result.h"

#include <QDialog>

class QDoubleSpinBox;
class QLineEditEx;

/// "Adjust Material Placement": scales, shifts and turns the textures on the selected faces of the group being
/// edited, or puts them back where they lie by default. Modeless; Close only hides it, so the values stay.
class SetUVAttrsDialog : public QDialog {
    Q_OBJECT

public:
    explicit SetUVAttrsDialog(QWidget* parent);

    /// The faces of the selection that lie in the group being edited.
    static Gryph::Result GetSelectedFaces(std::vector<std::uint64_t>& faces);

    void Apply();
    void Reset();

private:
    QDoubleSpinBox* horizontalScale = nullptr;
    QDoubleSpinBox* verticalScale = nullptr;
    QLineEditEx* horizontalOffset = nullptr;
    QLineEditEx* verticalOffset = nullptr;
    QDoubleSpinBox* rotation = nullptr;
};
