/*
 * Declares drop-in subclasses that differ from their Qt bases only in the language of built-in
 * texts. They lack Q_OBJECT, since they add no signals and connect their menu methods by pointer.
 * To Qt's meta-object system they therefore carry the base's class name, which style sheet
 * selectors match, and qobject_cast cannot tell them from the base.
 */
#pragma once

#include <QColorDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTextEdit>

// Standard widgets whose built-in texts go through Velmo's own translations. Use them in place of the plain ones.

class QLineEditEx : public QLineEdit {
public:
    explicit QLineEditEx(QWidget* parent = nullptr);
    explicit QLineEditEx(const QString& contents, QWidget* parent = nullptr);

private:
    void ShowTranslatedContextMenu(const QPoint& pos);
};

class QSpinBoxEx : public QSpinBox {
public:
    explicit QSpinBoxEx(QWidget* parent = nullptr);

private:
    void ShowTranslatedContextMenu(const QPoint& pos);
};

class QTextEditEx : public QTextEdit {
public:
    explicit QTextEditEx(QWidget* parent = nullptr);
    explicit QTextEditEx(const QString& text, QWidget* parent = nullptr);

private:
    void ShowTranslatedContextMenu(const QPoint& pos);
};

class QPlainTextEditEx : public QPlainTextEdit {
public:
    explicit QPlainTextEditEx(QWidget* parent = nullptr);

private:
    void ShowTranslatedContextMenu(const QPoint& pos);
};

class QColorDialogEx : public QColorDialog {
public:
    explicit QColorDialogEx(QWidget* parent = nullptr);
    explicit QColorDialogEx(const QColor& initial, QWidget* parent = nullptr);
};
