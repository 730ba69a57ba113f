#pragma once

#include "core/messages/MessageListener.h"
#include "core/properties/SelectedProperties.h"
#include "core/properties/SolidMeasures.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class CustomizerPropertiesController;
class QFormLayout;
class QLineEdit;
class QPushButton;
class QSlider;
class QTimer;
class QToolBar;

/// The Properties panel: what there is to know about the selection, some of it editable.
///
/// Every rebuild makes a new form and lets one section fill it. A section is a member function that adds rows to
/// `contentLayout` in order, mostly with AddField(); its widgets last until the next rebuild. The measures of a large
/// selection are taken a slice at a time between the window's other work, and fill their fields when they are all in.
class PropertiesPanel : public QWidget, public Velmo::MessageListener {
public:
    /// What a section's own widget can be asked to give up. Kept for widgets that run work of their own, such as the
    /// inputs of a Kinetra group; the panel itself asks nothing of them yet.
    class CancelActionData {
    public:
        virtual ~CancelActionData() = default;
        virtual void Cancel() = 0;
        virtual void SetCancelCallback(std::function<void(bool)> callback) = 0;
    };

    explicit PropertiesPanel(QWidget* parent);

    void ReceiveMessage(const Velmo::MessageStruct& message, const Velmo::MessagePayloadStruct& payload) override;
    /// Builds the form again, or as soon as nothing holds it, for a change that no message reports.
    void Rebuild();

protected:
    void enterEvent(QEvent* event) override;

private:
    using Record = Velmo::SelectedProperties;
    /// True when the model took the text, also when it held that value already; false when it refused it.
    using EditHandler = std::function<bool(const std::string& text)>;

    // PropertiesPanel.cpp: the frame
    bool MustWait() const;
    void Refresh();
    void ShowForm(const Record& record);
    void FillForm(const Record& record);
    /// Takes the next slice of the measures, and shows them once they are complete.
    void MeasureMore();
    /// Puts the complete measures into the record; they are kept for as long as they hold.
    void Measured(Record& record);
    void ShowMeasures(const Record& record);
    void AddRetiredServiceNotice();
    /// A row of text under an untranslated label. With `onEdited` it can be edited, and reports each changed text.
    QLineEdit* AddField(const char* label, const std::string& text, const EditHandler& onEdited = {});
    /// The same for a measure, which can be edited only while EditGeometryEnabled is set.
    QLineEdit* AddGeometryField(const char* label, const std::string& text, const EditHandler& onEdited);
    /// A row for one of the measures, which says so while they are being taken.
    QLineEdit* AddMeasureField(const char* label, const std::string& text);
    /// A wrapping text across the whole form, whose links are pages of the product's site.
    QWidget* AddNote(const QString& richText);

    // ObjectSections.cpp
    void ExplainMissingVolume(const Record& record, QLineEdit* field) const;
    void AddObjectInstanceSection(const Record& record);
    void AddMeshSection(const Record& record);
    void AddLineMeshSection(const Record& record);
    void AddPointMeshSection(const Record& record);
    void AddCategorySection(const Record& record);
    void AddSiteSection(const Record& record);
    void AddNameRow(const Record& record);
    void AddLayerSection(const Record& record);
    /// The material of the selection, or "Multiple", and a button that takes it off.
    void AddMaterialSection(bool backSide, std::uint64_t historyId, std::uint64_t materialId, bool multiple);

    // KinetraSection.cpp: the box of a group that a Kinetra graph makes
    void AddKinetraSection(const Record& record);
    void RunKinetraInputs();
    void EditEmbeddedGraph(Gryph::HistoryID history);
    void MarkKinetraInputsModified();

    // LevelsSection.cpp
    void AddLevelsSection(const Record& record);

    // ImageSection.cpp
    void AddImageSection(const Record& record);

    // GeometrySections.cpp
    void AddCurveSection(const Record& record);
    void AddSurfaceSection(const Record& record);
    void AddRoundShapeRows(const Record& record, const EditHandler& onRadiusEdited);
    void AddVectorRow(const char* label, const Gryph::Vector3d& vector);
    static void StartEditTool();

    QToolBar* toolBar = nullptr;
    QAction* editToolAction = nullptr;
    QWidget* form = nullptr;
    QFormLayout* contentLayout = nullptr;
    QPointer<QSlider> transparencySlider;
    /// Kept across rebuilds; each rebuild that shows a Kinetra box takes it in.
    CustomizerPropertiesController* customizer = nullptr;
    QPointer<QPushButton> runButton;
    QString runButtonStyleSheet;
    QPointer<QPushButton> editGraphButton;
    /// Raised while one of the rows changes the model; the rebuild then waits for the next tick.
    bool editInProgress = false;
    bool refreshPending = true;
    /// The record that the form shows, and whether something that it does not hold may have changed since: anything
    /// but a move along the ground, such as a layer or a level.
    std::optional<Record> shown;
    bool formStale = true;
    /// The measures of the solids shown, while they are being taken and after, and the record that they complete.
    /// They hold while the selection's revision stays `measuresRevision` and the model changes by nothing but moves
    /// along the ground.
    std::optional<Velmo::SolidMeasures> measures;
    std::uint64_t measuresRevision = 0;
    bool measuring = false;
    Record measured;
    QTimer* measureTimer = nullptr;
};
