#pragma once
// The last step of the compiler: the words of the rule string become control-code
// instructions, each looked up in the term dictionary.
#include <QByteArray>
#include <QString>

class TermDictionary;

namespace rules {

// Encodes every word of rules (words end at a blank; the closing " $" has none after it and
// is not written: the 0xFF filling already ends the code with FF FF FF) into block from
// offset 0. False with error set to the message line when a word is not in the dictionary
// or the code does not fit the block.
bool EmitRules(const QByteArray& rules, const TermDictionary& dictionary, QByteArray& block, QString& error);

} // namespace rules
