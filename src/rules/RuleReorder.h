#pragma once
// The rule splitting of the compiler: the token stream is cut into rules at the keywords
// and each condition reordered into postfix, operands before their signs.
#include <QByteArray>
#include <QString>

namespace rules {

// The marks of the rule string, one per part of a rule; the emitter turns them into the
// markers of the control code.
constexpr char kRuleStartMark = '?';
constexpr char kActionsMark = '@';
constexpr char kAlternativeMark = '#';
constexpr char kEndMark = '$';

// The rule string: " ?" condition-in-postfix " @" actions [" #" alternative actions] per
// rule, then " $". Keywords are found by plain search, so a word that merely contains "то",
// "иначе" or "Если" counts as that keyword. False with error set to the message line.
bool SplitRules(const QByteArray& tokens, QByteArray& rules, QString& error);

} // namespace rules
