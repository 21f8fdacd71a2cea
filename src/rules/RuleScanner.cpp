/*
 * CutRuleWords walks the text once. It keeps the current word and whether the last sign seen was
 * an operator, which decides how a minus reads. ScanTokens checks each word against the dictionary
 * and appends word, kept separator and a blank to tokens.
 */
#include "RuleScanner.h"

#include "RuleSigns.h"
#include "TermDictionary.h"

namespace rules {

QList<RuleWord> CutRuleWords(QByteArrayView text)
{
    QList<RuleWord> words;
    RuleWord word;
    // This starts true, so a leading minus is unary. Blanks leave it as it is, so in "A* -B" the
    // minus is still read as unary.
    bool operatorContext = true;
    const auto endWord = [&](qsizetype at, char separator) {
        // A word cut before any letter, such as between two signs, is placed where its separator
        // stands.
        if (word.text.isEmpty())
            word.start = at;
        word.separator = HasRole(separator, kDroppedFromTokens) ? 0 : separator;
        words.append(std::move(word));
        word = RuleWord();
    };

    for (qsizetype i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        switch (ScanClassOf(ch)) {
        case ScanClass::LineBreak:
            operatorContext = false;
            break;
        case ScanClass::Blank:
            endWord(i, ch);
            break;
        case ScanClass::Operator:
            operatorContext = true;
            endWord(i, ch);
            break;
        case ScanClass::Closer:
            operatorContext = false;
            endWord(i, ch);
            break;
        case ScanClass::Minus:
            endWord(i, operatorContext ? kUnaryMinusSign : ch);
            operatorContext = false;
            break;
        case ScanClass::FullStop:
            operatorContext = false;
            // Only a digit on both sides keeps the stop inside the word: "1.5" is one word, while
            // "A.5" is two.
            if (!word.text.isEmpty() && IsDigit(word.text.back()) && i + 1 < text.size() && IsDigit(text[i + 1]))
                word.text += ch;
            else
                endWord(i, ch);
            break;
        case ScanClass::Other:
            operatorContext = false;
            if (word.text.isEmpty())
                word.start = i;
            word.text += ch;
            break;
        }
    }
    if (!word.text.isEmpty()) {
        word.ended = false;
        words.append(std::move(word));
    }
    return words;
}

bool ScanTokens(QByteArrayView text, const TermDictionary& dictionary, QByteArray& tokens, QByteArray& badWord)
{
    for (const RuleWord& w : CutRuleWords(text)) {
        QByteArray word = w.text;
        if (!w.ended) {
            badWord = word;
            return false;
        }
        // Empty words and numbers are not looked up. The case-blind dictionary search accepts
        // "НЕ", yet only the exact "не" becomes "!".
        if (!word.isEmpty() && !IsNumberWord(word)) {
            if (dictionary.FindTerm(word) == TermDictionary::kNone) {
                badWord = word;
                return false;
            }
            if (const char sign = SignForKeyword(word))
                word = QByteArray(1, sign);
        }
        tokens += word;
        if (w.separator)
            tokens += w.separator;
        tokens += ' ';
    }
    return true;
}

} // namespace rules
