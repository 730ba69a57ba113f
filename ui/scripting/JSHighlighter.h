#pragma once

#include <QRegExp>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

#include <vector>

/// Colours script text: keywords, comments, double-quoted strings, white space and names of called functions.
class JSHighlighter final : public QSyntaxHighlighter {
    Q_OBJECT

public:
    explicit JSHighlighter(QTextDocument* document);

protected:
    void highlightBlock(const QString& text) override;

private:
    struct HighlightingRule {
        QRegExp pattern;
        QTextCharFormat format;
    };

    /// Applied in order, so a later rule wins on the same characters.
    std::vector<HighlightingRule> highlightingRules;
    QRegExp commentStartExpression{"/\\*"};
    QRegExp commentEndExpression{"\\*/"};
    QTextCharFormat keywordFormat;
    QTextCharFormat singleLineCommentFormat;
    QTextCharFormat multiLineCommentFormat;
    QTextCharFormat quotationFormat;
    QTextCharFormat functionFormat;
    QTextCharFormat whitespaceFormat;
};
