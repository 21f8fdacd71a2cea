/*
 * Turns the rule string into control code. EmitRules cuts the string into words at blanks and
 * hands each word to Emitter::Word. Word takes the type and operand from a marker, from the unary
 * minus or from the dictionary through LookUp, and writes them at a position that carries over
 * from word to word. A number takes its type from the entry written "1" and stores its value in
 * hundredths in place of an operand.
 */
#include "RuleEmitter.h"

#include "ControlCode.h"
#include "RuleReorder.h"
#include "RuleSigns.h"
#include "RulesMessages.h"
#include "TermDictionary.h"
#include "common/Cp1251.h"

#include <limits>
#include <optional>

namespace rules {
namespace {

// A number word in hundredths, truncated toward zero. Read exactly in decimal (0.29 gives
// 29, not the 28 a binary double would), up to the first character that cannot continue a
// number; values beyond the i32 range saturate.
qint32 HundredthsOf(QByteArrayView word)
{
    constexpr qint64 kMax = std::numeric_limits<qint32>::max();
    qint64 value = 0;
    qsizetype i = 0;
    for (; i < word.size() && IsDigit(word[i]); ++i)
        value = std::min(value * 10 + (word[i] - '0'), kMax);
    value *= 100;
    // Only two decimals count: "12.345" gives 1200, then 1230, then 1234, and the 5 is never read.
    if (i < word.size() && word[i] == '.') {
        ++i;
        if (i < word.size() && IsDigit(word[i]))
            value += 10 * (word[i++] - '0');
        if (i < word.size() && IsDigit(word[i]))
            value += word[i] - '0';
    }
    return qint32(std::min(value, kMax));
}

std::optional<quint16> MarkerOf(char mark)
{
    switch (mark) {
    case kRuleStartMark: return kRuleStart;
    case kActionsMark: return kActions;
    case kAlternativeMark: return kAlternative;
    case kEndMark: return kEnd;
    default: return std::nullopt;
    }
}

// m_offset is the next free byte of m_block and only grows. m_type and m_operand are set by Word's
// branches, or by LookUp, just before Word writes them out.
class Emitter {
public:
    Emitter(const TermDictionary& dictionary, QByteArray& block) : m_dictionary(dictionary), m_block(block) {}

    bool Word(const QByteArray& word, QString& error);

private:
    // Type and operand of a term: for a sign of the dictionary Value2 alone, else
    // Value2 | Faza << 8.
    bool LookUp(const QByteArray& designation, bool signOnly, QString& error);

    const TermDictionary& m_dictionary;
    QByteArray& m_block;
    qsizetype m_offset = 0;
    quint8 m_type = 0;
    quint16 m_operand = 0;
};

bool Emitter::LookUp(const QByteArray& designation, bool signOnly, QString& error)
{
    const int index = m_dictionary.FindTerm(designation);
    if (index == TermDictionary::kNone) {
        error = msg::CompileUnknownCode(cp1251::Decode(designation));
        return false;
    }
    const quint32 key = m_dictionary.KeyOf(index);
    m_type = TermDictionary::TypeOf(key);
    // With the key type | Value2 << 8 | Faza << 16, key >> 8 kept as 16 bits is Value2 | Faza <<
    // 8, so Value2 7 with Faza 2 gives 519.
    m_operand = signOnly ? TermDictionary::Value2Of(key) : quint16(key >> 8);
    return true;
}

bool Emitter::Word(const QByteArray& word, QString& error)
{
    bool isNumber = false;
    if (word.size() == 1 && !IsDigit(word[0])) {
        const char ch = word[0];
        if (const std::optional<quint16> marker = MarkerOf(ch)) {
            m_type = kMarkerType;
            m_operand = *marker;
        } else if (ch == kUnaryMinusSign) {
            m_type = kSignType;
            m_operand = kUnaryMinus;
        } else if (HasRole(ch, kDictionarySign)) {
            // A sign with a keyword is looked up by that keyword ("не" for "!"); any other sign is
            // looked up by its own character.
            const QByteArray keyword = KeywordForSign(ch);
            if (!LookUp(keyword.isEmpty() ? word : keyword, true, error))
                return false;
        } else if (!LookUp(word, false, error)) {
            return false;
        }
    } else if (IsNumberWord(word)) {
        if (!LookUp(QByteArray("1"), false, error))
            return false;
        isNumber = true;
    } else {
        // A leading 1 or 2 is not part of the term: "2UA" is written as UA.
        const bool dropDigit = word[0] == '1' || word[0] == '2';
        if (!LookUp(dropDigit ? word.mid(1) : word, false, error))
            return false;
    }

    const qsizetype size = isNumber ? kNumberSize : kTermSize;
    // The check runs before any byte of this word is written, so a word that does not fit adds
    // nothing.
    if (size > m_block.size() - m_offset) {
        error = msg::kCompileTooLong;
        return false;
    }
    m_block[m_offset++] = char(m_type);
    const quint32 value = isNumber ? quint32(HundredthsOf(word)) : m_operand;
    // The value goes out low byte first, in the size - 1 bytes after the type byte, which is the
    // order the decoder reads back.
    for (int shift = 0; shift < 8 * (size - 1); shift += 8)
        m_block[m_offset++] = char(value >> shift);
    return true;
}

} // namespace

bool EmitRules(const QByteArray& rules, const TermDictionary& dictionary, QByteArray& block, QString& error)
{
    Emitter emitter(dictionary, block);
    QByteArray word;
    for (char ch : rules) {
        if (ch != ' ') {
            word += ch;
            continue;
        }
        // Runs of blanks give no empty words, and a word with no blank after it is never passed
        // on.
        if (word.isEmpty())
            continue;
        if (!emitter.Word(word, error))
            return false;
        word.clear();
    }
    return true;
}

} // namespace rules
