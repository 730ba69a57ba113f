#include "ui/scripting/JSHighlighter.h"

namespace {

/// The block state of a block that ends inside a comment.
constexpr int kInComment = 1;

constexpr const char* kKeywords[] = {"break",      "case",   "catch",   "class", "continue", "default", "delete",
                                     "do",         "else",   "finally", "for",   "function", "if",      "in",
                                     "instanceof", "return", "switch",  "this",  "throw",    "try",     "typeof",
                                     "var",        "void",   "while",   "with",  "true",     "false",   "null"};

} // namespace

JSHighlighter::JSHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {
    keywordFormat.setForeground(QBrush(Qt::blue));
    keywordFormat.setFontWeight(QFont::Bold);
    singleLineCommentFormat.setForeground(QBrush(Qt::darkGreen));
    multiLineCommentFormat.setForeground(QBrush(Qt::darkGreen));
    quotationFormat.setForeground(QBrush(Qt::darkMagenta));
    functionFormat.setFontItalic(false);
    functionFormat.setForeground(QBrush(Qt::darkRed));
    whitespaceFormat.setForeground(QBrush(Qt::lightGray));

    // The rules copy their format, so the formats have to be complete before this point. The order
    // decides overlaps: "return" after "//" turns green, because the comment rule follows the
    // keywords.
    for (const char* keyword : kKeywords)
        highlightingRules.push_back({QRegExp(QString("\\b%1\\b").arg(keyword)), keywordFormat});
    highlightingRules.push_back({QRegExp("//[^\n]*"), singleLineCommentFormat});
    highlightingRules.push_back({QRegExp("\".*\""), quotationFormat});
    highlightingRules.push_back({QRegExp("\\s+"), whitespaceFormat});
    highlightingRules.push_back({QRegExp("\\b[A-Za-z0-9_]+(?=\\()"), functionFormat});
}

void JSHighlighter::highlightBlock(const QString& text) {
    for (HighlightingRule& rule : highlightingRules) {
        // An empty match ends the loop, since it would not move the index on and the search would
        // never finish.
        for (int index = rule.pattern.indexIn(text); index >= 0 && rule.pattern.matchedLength() > 0;
             index = rule.pattern.indexIn(text, index + rule.pattern.matchedLength()))
            setFormat(index, rule.pattern.matchedLength(), rule.format);
    }
    // Clears what an earlier pass may have left, so a block whose comment has since been closed no
    // longer passes it on.
    setCurrentBlockState(0);

    int start = previousBlockState() == kInComment ? 0 : commentStartExpression.indexIn(text);
    while (start >= 0) {
        const int end = commentEndExpression.indexIn(text, start);
        int length = 0;
        if (end < 0) {
            setCurrentBlockState(kInComment);
            length = text.length() - start;
        } else {
            length = end - start + commentEndExpression.matchedLength();
        }
        setFormat(start, length, multiLineCommentFormat);
        start = commentStartExpression.indexIn(text, start + length);
    }
}
