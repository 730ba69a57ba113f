#pragma once

#include "gryph/Json.h"

#include <QDialog>

#include <string>

class QWebEnginePage;
class ScriptWidget;

/// A plug-in's dialog, sized from its description and closable from its page through the channel object
/// "PluginDialog"; or the developer tools of a page. It deletes itself when closed.
class PluginDialog : public QDialog {
    Q_OBJECT

public:
    /// Throws for members of the wrong type.
    PluginDialog(QWidget* parent, const json& description);
    PluginDialog(QWidget* parent, QWebEnginePage* inspected);
    ~PluginDialog() override;

    Q_INVOKABLE void Close(const QString&);

private:
    std::string dialogBox;
    ScriptWidget* scriptWidget = nullptr;
};
