#include "RuleDecoder.h"

#include "ControlCode.h"
#include "RuleSigns.h"
#include "TermDictionary.h"

#include <QList>

#include <cmath>

namespace rules {
namespace {

// One decoded instruction: Type, then a u16 operand or, for numbers, an i32.
struct Instruction {
    quint8 type = 0;
    quint16 operand = 0;
    qint32 number = 0;
    qsizetype next = 0;

    bool Is(quint16 marker) const { return type == kMarkerType && operand == marker; }
};

// False at the block end, including an instruction that would reach past it.
bool ReadInstruction(QByteArrayView block, qsizetype offset, Instruction& in)
{
    if (offset >= block.size())
        return false;
    const auto byte = [&](qsizetype i) { return quint32(quint8(block[i])); };
    in.type = quint8(block[offset]);
    const qsizetype size = in.type == kNumberType ? kNumberSize : kTermSize;
    if (size > block.size() - offset)
        return false;
    if (in.type == kNumberType) {
        in.number = qint32(byte(offset + 1) | byte(offset + 2) << 8 | byte(offset + 3) << 16 | byte(offset + 4) << 24);
        in.operand = 0;
    } else {
        in.operand = quint16(byte(offset + 1) | byte(offset + 2) << 8);
    }
    in.next = offset + size;
    return true;
}

// "%.2f" of a stored condition number: the value / 100 in single precision, printed
// without the process locale (a Russian locale would print a decimal comma).
QByteArray ConditionNumberText(qint32 value)
{
    const double exact = double(float(value) / 100.0f);
    // A float times 100 is exact in a double; round half to even like printf.
    const double hundredths = std::nearbyint(exact * 100.0);
    const qint64 magnitude = qint64(std::fabs(hundredths));
    QByteArray text = exact < 0 ? "-" : "";
    text += QByteArray::number(magnitude / 100);
    text += '.';
    text += char('0' + magnitude % 100 / 10);
    text += char('0' + magnitude % 10);
    return text;
}

// How a sign reads in rule text: its keyword where it has one, the unary minus as "-".
QByteArray SignText(char sign)
{
    if (sign == kUnaryMinusSign)
        return "-";
    const QByteArray keyword = KeywordForSign(sign);
    return keyword.isEmpty() ? QByteArray(1, sign) : keyword;
}

// Rebuilds the infix text of a condition from its postfix words. Brackets go around a left
// operand whose last sign binds no tighter than the current one; the right operand never
// gets any, which is how read-back code has always looked. Any shortage of operands gives
// an empty condition.
QByteArray Infix(QByteArrayView postfix)
{
    if (postfix.size() < 2)
        return {};
    QList<QByteArray> stack;
    char lastSign = 0;
    qsizetype i = 1;
    while (i < postfix.size()) {
        const char ch = postfix[i];
        if (ch == ' ') {
            ++i;
        } else if (HasRole(ch, kPrefix)) {
            if (stack.isEmpty())
                return {};
            // A keyword stands apart from its operand ("не A"), a sign right before it.
            const QByteArray keyword = KeywordForSign(ch);
            stack.last().prepend(keyword.isEmpty() ? SignText(ch) : keyword + ' ');
            ++i;
        } else if (HasRole(ch, kTwoOperands)) {
            if (stack.size() < 2)
                return {};
            const QByteArray right = stack.takeLast();
            if (lastSign != 0 && Pops(ch, lastSign))
                stack.last() = '(' + stack.last() + ')';
            stack.last() += ' ' + SignText(ch) + ' ' + right;
            lastSign = ch;
            ++i;
        } else {
            qsizetype end = postfix.indexOf(' ', i);
            if (end < 0)
                end = postfix.size();
            stack.append(postfix.sliced(i, end - i).toByteArray());
            i = end;
        }
    }
    // A condition of blanks only (terms the dictionary does not know) leaves nothing.
    if (stack.isEmpty())
        return {};
    return ' ' + stack.last();
}

} // namespace

bool DecodeControlCode(QByteArrayView block, const TermDictionary& dictionary, QByteArray& text)
{
    const auto designation = [&dictionary](quint8 type, quint16 operand) {
        return dictionary.DesignationOf(dictionary.FindByCode(type, operand));
    };
    const RuleKeywords& kw = Keywords();
    text.clear();
    Instruction in;
    if (!ReadInstruction(block, 0, in) || !in.Is(kRuleStart))
        return true;

    qsizetype offset = in.next;
    for (;;) {
        text += kw.ifWord;
        QByteArray postfix;
        bool blockEnded = false;
        for (;;) {
            if (!ReadInstruction(block, offset, in)) {
                blockEnded = true;
                break;
            }
            offset = in.next;
            if (in.type == kNumberType) {
                postfix += ' ' + ConditionNumberText(in.number);
            } else if (in.type == kMarkerType) {
                if (in.operand == kActions)
                    break;
            } else {
                QByteArray word = designation(in.type == kOutputActionType ? kOutputType : in.type, in.operand);
                if (in.type == kSignType && in.operand == kUnaryMinus)
                    word = QByteArray(1, kUnaryMinusSign);
                const char sign = SignForKeyword(word);
                postfix += ' ' + (sign ? QByteArray(1, sign) : word);
            }
        }
        text += Infix(postfix);
        text += ", " + kw.thenWord;
        if (blockEnded || !ReadInstruction(block, offset, in))
            return false;

        bool anotherRule = false;
        for (;;) {
            offset = in.next;
            if (in.type == kNumberType) {
                text += ' ' + QByteArray::number(in.number / 100);
            } else if (in.type == kMarkerType) {
                if (in.operand == kEnd)
                    break;
                if (in.operand == kRuleStart) {
                    anotherRule = true;
                    break;
                }
                if (in.operand == kAlternative)
                    text += ", " + kw.elseWord;
            } else {
                text += ' ' + designation(in.type, in.operand);
            }
            if (!ReadInstruction(block, offset, in))
                break;
        }
        text += ".\n";
        if (!anotherRule)
            return true;
    }
}

} // namespace rules
