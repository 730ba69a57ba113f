#pragma once

#include <QDialog>

/// Shown while solar analysis waits for its weather data.
class QtSolarAnalysisWaitDialog : public QDialog {
    Q_OBJECT

public:
    explicit QtSolarAnalysisWaitDialog(QWidget* parent);

signals:
    /// The download has ended; this accepts the dialog.
    void ClosedSignal();
};
