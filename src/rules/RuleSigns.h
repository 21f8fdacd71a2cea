#pragma once
// The signs and keywords of the rule language, each written once: how the word scan treats
// a sign, where it stands in the reordering of conditions, how it is encoded and how the
// decoder writes it back. Rule texts are cp1251 bytes.
#include <QByteArray>

namespace rules {

// How the word scan treats a character.
enum class ScanClass {
    Other,      // part of a word (letters, digits and the signs not listed as separators)
    LineBreak,  // dropped without ending the word: a line break between two words joins them
    Blank,      // ends the word
    Operator,   // ends the word; a minus right after it is unary
    Closer,     // ends the word; a minus right after it is binary
    Minus,      // ends the word; unary or binary by what stands before it
    FullStop,   // a decimal point between digits, else ends the word
};

// What else a sign does besides ending words; any number of them.
enum SignRole : unsigned {
    kDroppedFromTokens = 1u << 0,  // ends a word but does not enter the token stream
    kReordered = 1u << 1,          // a sign of the condition reordering
    kPrefix = 1u << 2,             // one operand, written before it
    kTwoOperands = 1u << 3,        // two operands, written between them
    kDictionarySign = 1u << 4,     // encoded with its dictionary entry's Value2 alone
};

struct RuleSign {
    char sign;
    ScanClass scan;
    int rank;  // smaller binds tighter; every sign has a rank of its own
    unsigned roles;
    const char16_t* keyword;  // the word the sign stands for in the token stream, or null
};

// The sign the word scan writes for a minus in operator context.
constexpr char kUnaryMinusSign = '_';
// The rank of every character that is no sign.
constexpr int kNoRank = 16;

// The table entry of a character; null for letters, digits and every other character.
const RuleSign* FindSign(char ch);
ScanClass ScanClassOf(char ch);
bool HasRole(char ch, unsigned role);
int Rank(char sign);

// Whether the pending sign top leaves the stack when incoming arrives (0: nothing arrives).
// The reordering and the decoder's brackets both go by it.
bool Pops(char top, char incoming);

// The keyword a sign stands for ("не" for "!"), empty for none; and back, 0 for a word that
// is no such keyword. Only the exact letters count.
QByteArray KeywordForSign(char sign);
char SignForKeyword(QByteArrayView word);

// The keywords that build a rule, as the rule splitting searches them (exact letters).
struct RuleKeywords {
    QByteArray ifWord;
    QByteArray thenWord;
    QByteArray elseWord;
};
const RuleKeywords& Keywords();
// One of the six keywords of a rule, written exactly so.
bool IsKeyword(QByteArrayView word);

bool IsDigit(char ch);
// Digits and full stops only (the word scan never starts a word with a full stop).
bool IsNumberWord(QByteArrayView word);

} // namespace rules
