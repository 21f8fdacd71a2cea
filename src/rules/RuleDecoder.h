#pragma once
// The way back: a control-code block read from a meter turned into rule text, each
// instruction looked up in the term dictionary and each condition rebuilt from postfix.
#include <QByteArray>

class TermDictionary;

namespace rules {

// See RuleCompiler::Decode.
bool DecodeControlCode(QByteArrayView block, const TermDictionary& dictionary, QByteArray& text);

} // namespace rules
