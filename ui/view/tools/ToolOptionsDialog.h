#pragma once

#include "core/messages/MessageListener.h"
#include "ui/view/tools/TypeAheadDialog.h"

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QFormLayout;
class QtLineEdit;

namespace Gryph::Tools {
class ToolOption;
}

/// Edits one dimension of the active tool, and the tool's options. Options change at once and only Cancel puts them
/// back; the dimension goes to the tool on OK, and a text that it cannot take keeps the dialog open.
class ToolOptionsDialog : public TypeAheadDialog, public Velmo::MessageListener {
    Q_OBJECT

public:
    /// `dimensionId` is `Velmo::kNoDimension` when there are only options to edit.
    ToolOptionsDialog(QWidget* parent, uint64_t dimensionId, const std::string& text, uint64_t dimensionType,
                      bool openedByTabKey);

    void setVisible(bool visible) override;
    void onOK();
    void onCancel();

private:
    using Option = std::shared_ptr<Gryph::Tools::ToolOption>;

    QtLineEdit* AddField(const QString& label, const std::string& text);
    void AddDimensionRow();
    void AddOptionRows();
    void AddButtons();
    void OnDimensionEdited();
    void SelectDimension();

    uint64_t dimensionId;
    uint64_t dimensionType;
    bool openedByTabKey;
    std::string initialText;
    std::string currentText;
    std::vector<std::any> initialOptionValues;
    QFormLayout* form;
    QtLineEdit* dimensionField = nullptr;
    QtLineEdit* focusedField = nullptr;
    /// The last text typed into the dimension field did not parse.
    bool dimensionRefused = false;
};
