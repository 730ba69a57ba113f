#pragma once

#include <QTextEdit>

#include <string>

class JSHighlighter;

/// The script scratch pad: runs all of its text, the selection, or the text as a test. The text survives restarts in
/// a scratch file, which is written before every run and when the editor goes.
class ScriptEditor final : public QTextEdit {
    Q_OBJECT

public:
    explicit ScriptEditor(QWidget* parent);
    ~ScriptEditor() override;

    /// In the user's temporary folder.
    static std::string GetScratchFilePath();
    void SaveScratchFile();
    /// Replaces the text by the file's, which is read as UTF-8. A test header names the file and sets `testPath` to
    /// its folder. A file that cannot be read changes nothing.
    void LoadScriptFile(const std::string& path, bool withTestHeader);

    void RunScript();
    /// Does nothing without a selection.
    void RunSelection();
    /// Runs the text as one test, which calls its `runtest()`. Asks first when the model has unsaved changes, since
    /// the test starts from an empty one.
    void RunAsTest();
    /// Stops the script that Run or Run Selection started; the model stays as its last finished call left it.
    void StopScript();
    bool IsRunning() const { return running; }
    void ShowContextMenu(const QPoint& position);

signals:
    void RunningChanged(bool running);

protected:
    /// Tab inserts four spaces.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Run(const QString& text);

    JSHighlighter* highlighter = nullptr;
    bool running = false;
    bool stopRequested = false;
};
