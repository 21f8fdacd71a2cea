/*
 * Keeps every sign of the rule language in one table. Each query (scan class, role, rank, keyword)
 * is a linear search of that table by character, and a character missing from it is a word
 * character with no rank. Keywords are converted to cp1251, so they compare directly with rule
 * bytes.
 */
#include "RuleSigns.h"

#include "common/Cp1251.h"

namespace rules {
namespace {

// The binary signs that end a word, are reordered and are encoded with Value2 alone.
constexpr unsigned kOperator = kReordered | kTwoOperands | kDictionarySign;

// In the order of their ranks; brackets and the separators last.
constexpr RuleSign kSigns[] = {
    {'!', ScanClass::Other, 0, kReordered | kPrefix | kDictionarySign, u"не"},
    {'~', ScanClass::Other, 1, kReordered | kPrefix | kDictionarySign, nullptr},
    {kUnaryMinusSign, ScanClass::Other, 2, kReordered | kPrefix, nullptr},
    {'*', ScanClass::Operator, 3, kOperator, nullptr},
    {'/', ScanClass::Operator, 4, kOperator, nullptr},
    // Looked up with its Faza, like a term.
    {'%', ScanClass::Other, 5, kReordered | kTwoOperands, nullptr},
    {'+', ScanClass::Operator, 6, kOperator, nullptr},
    {'-', ScanClass::Minus, 7, kOperator, nullptr},
    {'<', ScanClass::Operator, 8, kOperator, nullptr},
    {'>', ScanClass::Operator, 9, kOperator, nullptr},
    {'=', ScanClass::Operator, 10, kOperator, nullptr},
    {'&', ScanClass::Operator, 11, kOperator, nullptr},
    {'^', ScanClass::Operator, 12, kOperator, nullptr},
    {'|', ScanClass::Operator, 13, kOperator, nullptr},
    // "и" and "или" keep their place in a condition.
    {':', ScanClass::Other, 14, kTwoOperands | kDictionarySign, u"и"},
    {';', ScanClass::Other, 15, kTwoOperands | kDictionarySign, u"или"},
    {'(', ScanClass::Operator, kNoRank, kReordered, nullptr},
    {')', ScanClass::Closer, kNoRank, kReordered, nullptr},
    {',', ScanClass::Closer, kNoRank, kDroppedFromTokens, nullptr},
    {'.', ScanClass::FullStop, kNoRank, kDroppedFromTokens, nullptr},
    {' ', ScanClass::Blank, kNoRank, 0, nullptr},
    {'\r', ScanClass::LineBreak, kNoRank, 0, nullptr},
    {'\n', ScanClass::LineBreak, kNoRank, 0, nullptr},
};

} // namespace

const RuleSign* FindSign(char ch)
{
    for (const RuleSign& s : kSigns) {
        if (s.sign == ch)
            return &s;
    }
    return nullptr;
}

ScanClass ScanClassOf(char ch)
{
    const RuleSign* s = FindSign(ch);
    // '_', '%', '!', '~', ':' and ';' are Other as well, so none of them ends a word when typed.
    return s ? s->scan : ScanClass::Other;
}

bool HasRole(char ch, unsigned role)
{
    const RuleSign* s = FindSign(ch);
    return s && (s->roles & role);
}

int Rank(char sign)
{
    const RuleSign* s = FindSign(sign);
    return s ? s->rank : kNoRank;
}

bool Pops(char top, char incoming)
{
    if (incoming == 0)
        return false;
    // A closing bracket drains everything down to its "(".
    if (incoming == ')')
        return top != '(';
    if (incoming == '(' && top != ')')
        return false;
    // A pending "(" stays until its ")" arrives.
    if (top == '(')
        return false;
    // Equal ranks pop, so a repeated sign groups left to right. "+" (rank 6) arriving on "*" (rank
    // 3) pops it, while "*" arriving on "+" does not.
    return Rank(incoming) >= Rank(top);
}

QByteArray KeywordForSign(char sign)
{
    const RuleSign* s = FindSign(sign);
    // The keyword is encoded anew on every call.
    return s && s->keyword ? cp1251::Encode(s->keyword) : QByteArray();
}

char SignForKeyword(QByteArrayView word)
{
    for (const RuleSign& s : kSigns) {
        if (s.keyword && word == cp1251::Encode(s.keyword))
            return s.sign;
    }
    return 0;
}

const RuleKeywords& Keywords()
{
    // Built once, on first use.
    static const RuleKeywords words{cp1251::Encode(u"Если"), cp1251::Encode(u"то"), cp1251::Encode(u"иначе")};
    return words;
}

bool IsKeyword(QByteArrayView word)
{
    const RuleKeywords& kw = Keywords();
    return word == kw.ifWord || word == kw.thenWord || word == kw.elseWord || SignForKeyword(word) != 0;
}

bool IsDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

bool IsNumberWord(QByteArrayView word)
{
    // An empty word passes as well, so callers check for emptiness first.
    for (char ch : word) {
        if (!IsDigit(ch) && ch != '.')
            return false;
    }
    return true;
}

} // namespace rules
