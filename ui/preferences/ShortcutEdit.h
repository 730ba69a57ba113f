#pragma once

#include "core/commands/KeyboardInput.h"
#include "ui/common/ExWidgets.h"

#include <QDeadlineTimer>

/// Records the keys that are pressed in it. A key that quickly follows another becomes the sequence's second.
class ShortcutEdit final : public QLineEditEx {
public:
    using QLineEditEx::QLineEditEx;

    /// Setting the text does not change it.
    const Velmo::KeySequence& GetSequence() const { return sequence; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    Velmo::KeySequence sequence;
    QDeadlineTimer secondKeyDeadline;
};
