/*
 * Cuts the token stream into rules at "Если", "то" and "иначе" and writes the rule string, with a
 * mark before each part. Each condition goes through AppendPostfix, a shunting-yard pass whose
 * pops follow Pops from RuleSigns, so operands come out before their signs. Action text is copied
 * unchanged. Output is appended to rules, which is never cleared here.
 */
#include "RuleReorder.h"

#include "RuleSigns.h"
#include "RulesMessages.h"

namespace rules {
namespace {

// The sign stack of the condition reordering has room for this many pending signs.
constexpr int kMaxPendingSigns = 20;

// Operator-precedence reordering of one condition, character by character; everything that
// is not a sign of the reordering (blanks, letters, digits, ":" and ";") passes straight
// through.
bool AppendPostfix(QByteArrayView condition, QByteArray& out)
{
    char stack[kMaxPendingSigns];
    int depth = 0;
    for (char ch : condition) {
        if (!HasRole(ch, kReordered)) {
            out += ch;
            continue;
        }
        // Pops every pending sign that binds at least as tightly. With " A+ B* C " nothing leaves
        // when "*" arrives (rank 3 against 6), and the end gives " A B C * + ".
        while (depth > 0 && Pops(stack[depth - 1], ch)) {
            out += ' ';
            out += stack[--depth];
            out += ' ';
        }
        // A ")" that meets its "(" takes it off and is itself dropped. A ")" without one is pushed
        // and dropped at the end, as is an unclosed "(".
        if (depth > 0 && stack[depth - 1] == '(' && ch == ')') {
            --depth;
        } else {
            if (depth == kMaxPendingSigns)
                return false;
            stack[depth++] = ch;
        }
    }
    // Signs still pending at the end follow the text in stack order, with brackets left out.
    while (depth > 0) {
        const char top = stack[--depth];
        if (top != '(' && top != ')') {
            out += top;
            out += ' ';
        }
    }
    return true;
}

void AppendMark(QByteArray& rules, char mark)
{
    rules += ' ';
    rules += mark;
}

} // namespace

bool SplitRules(const QByteArray& tokens, QByteArray& rules, QString& error)
{
    const RuleKeywords& kw = Keywords();
    const qsizetype length = tokens.size();
    qsizetype from = 0;
    for (bool first = true;; first = false) {
        const qsizetype ruleStart = tokens.indexOf(kw.ifWord, from);
        // The first rule must begin the token stream; each later one is searched from the end of
        // the one before.
        if (ruleStart < 0 || (first && ruleStart != 0)) {
            error = msg::kCompileNoIf;
            return false;
        }
        const qsizetype conditionStart = ruleStart + kw.ifWord.size();
        const qsizetype then = tokens.indexOf(kw.thenWord, conditionStart);
        if (then < 0) {
            error = msg::kCompileIfWithoutThen;
            return false;
        }
        if (conditionStart >= then) {
            error = msg::kCompileNoIf;
            return false;
        }
        AppendMark(rules, kRuleStartMark);
        if (!AppendPostfix(QByteArrayView(tokens).sliced(conditionStart, then - conditionStart), rules)) {
            error = msg::kCompileTooComplex;
            return false;
        }

        const qsizetype actionsStart = then + kw.thenWord.size();
        const qsizetype otherwise = tokens.indexOf(kw.elseWord, actionsStart);
        const qsizetype nextRule = tokens.indexOf(kw.ifWord, actionsStart);
        // Actions stop at the first "иначе" after "то", else at the next "Если", else at the end
        // of the tokens.
        const qsizetype actionsEnd = otherwise >= 0 ? otherwise : nextRule >= 0 ? nextRule : length;
        if (actionsStart >= actionsEnd) {
            error = msg::kCompileNothingAfterThen;
            return false;
        }
        AppendMark(rules, kActionsMark);
        rules += QByteArrayView(tokens).sliced(actionsStart, actionsEnd - actionsStart);

        qsizetype ruleEnd = actionsEnd;
        if (otherwise >= 0) {
            const qsizetype elseStart = otherwise + kw.elseWord.size();
            qsizetype elseEnd = tokens.indexOf(kw.ifWord, elseStart);
            if (elseEnd < 0)
                elseEnd = length;
            if (elseStart >= elseEnd) {
                error = msg::kCompileNothingAfterElse;
                return false;
            }
            AppendMark(rules, kAlternativeMark);
            rules += QByteArrayView(tokens).sliced(elseStart, elseEnd - elseStart);
            ruleEnd = elseEnd;
        }
        // Only a rule that runs to the end of the tokens closes the string with " $" and ends the
        // loop.
        if (ruleEnd == length) {
            AppendMark(rules, kEndMark);
            return true;
        }
        from = ruleEnd;
    }
}

} // namespace rules
