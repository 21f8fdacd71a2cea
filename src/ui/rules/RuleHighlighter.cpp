/*
 * Colours each text block by splitting it into tokens with RuleTokens, using the dictionary, and
 * giving each keyword, term or number span the format from the matching static builder below.
 * Anything that compares formats with those builders sees exactly what the editor shows.
 */
#include "RuleHighlighter.h"

#include "rules/RuleTokens.h"

CRuleHighlighter::CRuleHighlighter(const TermDictionary& dictionary, QTextDocument* document)
    : QSyntaxHighlighter(document)
    , m_dictionary(dictionary)
{
}

QTextCharFormat CRuleHighlighter::KeywordFormat()
{
    QTextCharFormat format;
    format.setForeground(QColor(0x00, 0x00, 0xA0));
    format.setFontWeight(QFont::Bold);
    return format;
}

QTextCharFormat CRuleHighlighter::TermFormat()
{
    QTextCharFormat format;
    format.setForeground(QColor(0x00, 0x70, 0x30));
    return format;
}

QTextCharFormat CRuleHighlighter::NumberFormat()
{
    QTextCharFormat format;
    format.setForeground(QColor(0xA0, 0x40, 0x00));
    return format;
}

void CRuleHighlighter::highlightBlock(const QString& text)
{
    // Tokens are recomputed from this block's text on every call. The dictionary is held by
    // reference, so it must outlive the highlighter.
    const QList<RuleToken> tokens = RuleTokens(text, m_dictionary);
    for (const RuleToken& token : tokens) {
        switch (token.kind) {
        case RuleTokenKind::Keyword:
            setFormat(int(token.start), int(token.length), KeywordFormat());
            break;
        case RuleTokenKind::Term:
            setFormat(int(token.start), int(token.length), TermFormat());
            break;
        case RuleTokenKind::Number:
            setFormat(int(token.start), int(token.length), NumberFormat());
            break;
        }
    }
}
