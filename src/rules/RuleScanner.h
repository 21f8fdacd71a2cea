#pragma once
// The word scan of the rule language: the one place that cuts a rule text (cp1251) into
// words. The compiler builds its token stream from it and the rule editor colours what it
// finds, so what is coloured is what the compiler sees.
#include <QByteArray>
#include <QList>

class TermDictionary;

namespace rules {

// One word and the character that ended it.
struct RuleWord {
    QByteArray text;        // the line breaks inside it left out; empty between two separators
    qsizetype start = 0;    // where its first character (or its separator) stands in the text
    bool ended = true;      // false for a word the text ends in
    char separator = 0;     // as it enters the token stream ('_' for a unary minus); 0 for none
};

// Splits a text at blanks, signs, commas and full stops (a full stop between digits is a
// decimal point). A minus in operator context (at the start, or right after one of
// & ( * + / < = > ^ |) becomes the unary "_".
QList<RuleWord> CutRuleWords(QByteArrayView text);

// The token stream of a rule text: every word checked against the dictionary, the words
// separated by their signs and a blank, "не", "и", "или" replaced by "!", ":", ";". False
// with badWord set at the first unknown word, or at a word the text ends in (only a
// separator ends a word, so it is refused even if it is known).
bool ScanTokens(QByteArrayView text, const TermDictionary& dictionary, QByteArray& tokens, QByteArray& badWord);

} // namespace rules
