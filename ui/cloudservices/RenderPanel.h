#pragma once

#include "core/messages/MessageListener.h"

#include <QWidget>

#include <memory>
#include <string>

class CloudCreditWidget;
class QAction;
class QFormLayout;
class QToolBar;
class QVBoxLayout;
class RenderSettingWidget;

namespace Velmo {
class PixwellController;
}

/// The panel's untranslated title.
extern const std::string RenderPanelTitle;

/// The side panel of cloud rendering: a toolbar with the Render action, a title, the credits and the render
/// settings. Builds its content afresh at every sign-in or sign-out, once the change has been told to all.
class RenderPanel : public QWidget, public Velmo::MessageListener {
public:
    /// Without a controller, the main window's.
    explicit RenderPanel(QWidget* parent = nullptr, std::shared_ptr<Velmo::PixwellController> controller = {});
    ~RenderPanel() override;

    /// Replaces the title, the credits and the settings.
    void Refresh();

    void ReceiveMessage(const Velmo::MessageStruct& message, const Velmo::MessagePayloadStruct& payload) override;
    /// 200 pixels, or what the rows need if that is more.
    QSize minimumSizeHint() const override;

    QAction* GetRenderAction() const { return renderAction; }
    CloudCreditWidget* GetCreditWidget() const { return credits; }
    RenderSettingWidget* GetSettingWidget() const { return settings; }

protected:
    void enterEvent(QEvent* event) override;

private:
    QVBoxLayout* layout = nullptr;
    QFormLayout* content = nullptr;
    QToolBar* toolbar = nullptr;
    QAction* renderAction = nullptr;
    std::shared_ptr<Velmo::PixwellController> controller;
    CloudCreditWidget* credits = nullptr;
    RenderSettingWidget* settings = nullptr;
    bool refreshQueued = false;
};
