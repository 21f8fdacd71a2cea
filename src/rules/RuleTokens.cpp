#include "RuleTokens.h"

#include "RuleScanner.h"
#include "RuleSigns.h"
#include "TermDictionary.h"
#include "common/Cp1251.h"

QList<RuleToken> RuleTokens(QStringView line, const TermDictionary& dictionary)
{
    // cp1251 has one byte for every character (the ones it lacks become '?'), so positions
    // in the bytes are positions in the line.
    QList<RuleToken> tokens;
    for (const rules::RuleWord& w : rules::CutRuleWords(cp1251::Encode(line))) {
        if (w.text.isEmpty())
            continue;
        if (rules::IsKeyword(w.text))
            tokens.append({w.start, w.text.size(), RuleTokenKind::Keyword});
        else if (rules::IsNumberWord(w.text))
            tokens.append({w.start, w.text.size(), RuleTokenKind::Number});
        else if (dictionary.FindTerm(w.text) != TermDictionary::kNone)
            tokens.append({w.start, w.text.size(), RuleTokenKind::Term});
    }
    return tokens;
}
