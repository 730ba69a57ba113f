#pragma once

#include <QByteArray>
#include <QImage>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QPushButton;

/// One image map of the material editor: a tile with the picture's thumbnail, or its label while empty, and small
/// save and delete buttons. A click imports a picture; the bytes are kept exactly as read.
class ImageChoiceButton : public QWidget {
    Q_OBJECT

public:
    ImageChoiceButton(QWidget* parent, const QString& label, const QString& toolTip, std::string materialName,
                      bool enabled);
    ~ImageChoiceButton() override;

    bool SetImageData(const std::vector<char>& bytes);
    bool SetImageData(const QByteArray& bytes);
    void ClearImage();

    /// Whether the slot holds a byte array, of any size.
    bool HasBytes() const { return bytes.has_value(); }
    /// Empty when it holds none.
    std::vector<char> GetBytes() const;
    const QImage& GetThumbnail() const { return thumbnail; }

    /// Runs after an import, and after a delete that removed bytes.
    std::function<void()> changedCallback;

    /// The folder of the last map saved, for the next save in any slot.
    static QString lastSavedMapPath;

public slots:
    void editClicked();
    void saveClicked();
    void deleteClicked();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void UpdateButtons();

    QString label;
    std::string materialName;
    QImage thumbnail;
    std::optional<QByteArray> bytes;
    QWidget* topRow = nullptr;
    QPushButton* deleteButton = nullptr;
    QPushButton* saveButton = nullptr;
    bool hovered = false;
};
