/*
 * Picks a customizer from a small pool for the requested history and puts it alone in the widget's
 * layout. A request goes from the public methods to Impl, which prefers the customizer that
 * already holds the history, then a free one, then a new one, and otherwise warns and leaves the
 * display alone. Signals run the other way: a change in a customizer is passed on as
 * PropertyChanged, and the end of a run can remove its customizer from the pool. The layout itself
 * records which customizer is shown.
 */
#include "ui/visualprogramming/CustomizerPropertiesController.h"

#include "core/notifications/UI.h"
#include "lingvel/I18N.h"
#include "ui/visualprogramming/HistoryCustomizer.h"

#include <QVBoxLayout>

using XCustomizerPropertiesController::HistoryCustomizer;

namespace {

constexpr std::size_t kPoolSize = 3;

} // namespace

class CustomizerPropertiesController::Impl : public QObject {
public:
    explicit Impl(CustomizerPropertiesController* owner) : owner(owner) {}

    /// The customizer in the controller's layout.
    HistoryCustomizer* Displayed() const {
        QLayoutItem* item = owner->layout()->itemAt(0);
        return item ? qobject_cast<HistoryCustomizer*>(item->widget()) : nullptr;
    }

    void SetHistory(std::size_t history) {
        HistoryCustomizer* displayed = Displayed();
        if (history == Gryph::INVALID_ID) {
            if (displayed)
                displayed->SetHistory(history);
            return;
        }
        // The group's own customizer keeps the edits not yet run; otherwise one that has nothing to keep takes the
        // group, the one shown first.
        HistoryCustomizer* chosen = nullptr;
        for (const std::unique_ptr<HistoryCustomizer>& customizer : pool)
            if (customizer->GetHistory() == history) {
                chosen = customizer.get();
                break;
            }
        // The one on display is tried first, which spares swapping widgets in the layout.
        if (!chosen && displayed && displayed->IsFree())
            chosen = displayed;
        for (auto it = pool.begin(); !chosen && it != pool.end(); ++it)
            if ((*it)->IsFree())
                chosen = it->get();
        // When three customizers hold edits or runs of other histories, a fourth history is
        // refused and the display stays as it was.
        if (!chosen && pool.size() >= kPoolSize) {
            Velmo::UI::ShowNotification(I18N::tr("VelmoUI", "The Kinetra Customizer server is busy. Please try again."),
                                        Velmo::NotificationType::Warning, 8000);
            return;
        }
        if (!chosen) {
            pool.push_back(std::make_unique<HistoryCustomizer>());
            chosen = pool.back().get();
            connect(chosen, &HistoryCustomizer::RunComplete, this,
                    [this](HistoryCustomizer* cus, std::size_t) { Evict(cus); });
            connect(chosen, &HistoryCustomizer::CustomizerHasChanged, owner,
                    &CustomizerPropertiesController::PropertyChanged);
        }
        Show(chosen, displayed);
        // Rebuilding would empty the pending values, so a customizer that comes back to its own
        // history with edits keeps its rows, and the change is announced by hand. One without
        // edits is rebuilt from the graph.
        if (chosen->GetHistory() != history || !chosen->IsDirty())
            chosen->SetHistory(history);
        else
            emit owner->PropertyChanged();
    }

    void Run() const {
        if (HistoryCustomizer* displayed = Displayed())
            displayed->Run();
    }

    CustomizerPropertiesController* owner;
    std::vector<std::unique_ptr<HistoryCustomizer>> pool;

private:
    /// Only one customizer is in the layout; the others wait hidden.
    void Show(HistoryCustomizer* chosen, HistoryCustomizer* displayed) const {
        if (displayed && displayed != chosen) {
            owner->layout()->removeWidget(displayed);
            displayed->hide();
        }
        if (chosen != displayed) {
            chosen->setParent(owner);
            owner->layout()->addWidget(chosen);
        }
        // Both setParent and an earlier hide leave the widget invisible, so it has to be shown
        // explicitly.
        chosen->show();
    }

    /// A customizer whose run has ended leaves the pool, unless it is shown. It goes after the handler that told.
    void Evict(HistoryCustomizer* cus) {
        if (cus == Displayed())
            return;
        const auto found =
            std::find_if(pool.begin(), pool.end(), [cus](const auto& entry) { return entry.get() == cus; });
        if (found == pool.end())
            return;
        // The pool gives up ownership first; otherwise the erase would delete the customizer at
        // once, while it is still emitting RunComplete.
        found->release()->deleteLater();
        pool.erase(found);
    }
};

CustomizerPropertiesController::CustomizerPropertiesController(QWidget* parent)
    : QWidget(parent), impl(new Impl(this)) {
    setObjectName("KinetraCustomizer");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

CustomizerPropertiesController::~CustomizerPropertiesController() {
    // The pool's customizers go before the widget that holds them.
    delete impl;
}

void CustomizerPropertiesController::SetHistory(std::size_t history) {
    impl->SetHistory(history);
}

void CustomizerPropertiesController::Run() {
    impl->Run();
}

void CustomizerPropertiesController::SetCancelCallback(std::function<void(bool)> callback) {
    // The callback is static in HistoryCustomizer, so setting it here replaces it for the
    // customizers of every controller.
    HistoryCustomizer::SetCancelCallback(std::move(callback));
}
