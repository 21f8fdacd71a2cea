/*
 * Drives rule compilation stage by stage: the word scan, the rule splitting, then code emission. A
 * progress line goes out before the scan and before emission, and the first stage that fails stops
 * the run with its error line. Decode forwards to the decoder, and both directions use the
 * dictionary held by reference.
 */
#include "RuleCompiler.h"

#include "RuleDecoder.h"
#include "RuleEmitter.h"
#include "RuleReorder.h"
#include "RuleScanner.h"
#include "RulesMessages.h"
#include "common/Cp1251.h"

QByteArray EmptyControlCode()
{
    return QByteArray(kControlCodeSize, char(0xFF));
}

bool RuleCompiler::Compile(QByteArrayView text, QByteArray& block, QStringList& messages,
                           WordSpan* offendingWord) const
{
    // Returns before messages.clear(), so the caller's earlier messages stay as they were.
    if (text.isEmpty() || text == "\n")
        return true;

    messages.clear();
    messages << msg::kCompileAnalysing;
    QByteArray tokens;
    QByteArray badWord;
    if (!rules::ScanTokens(text, m_dictionary, tokens, badWord)) {
        if (offendingWord) {
            // Finds only the first occurrence of the word. When it is not found, start is -1 and
            // length 0.
            offendingWord->start = text.indexOf(badWord);
            offendingWord->length = offendingWord->start < 0 ? 0 : badWord.size();
        }
        messages << msg::CompileUnknownWord(cp1251::Decode(badWord));
        return false;
    }

    QByteArray ruleString;
    QString error;
    // A split failure leaves only the analysing line and the error, because the generating line
    // comes later.
    if (!rules::SplitRules(tokens, ruleString, error)) {
        messages << error;
        return false;
    }

    messages << msg::kCompileGenerating;
    if (!rules::EmitRules(ruleString, m_dictionary, block, error)) {
        messages << error;
        return false;
    }
    messages << msg::kCompileDone;
    return true;
}

bool RuleCompiler::Decode(QByteArrayView block, QByteArray& text) const
{
    return rules::DecodeControlCode(block, m_dictionary, text);
}
