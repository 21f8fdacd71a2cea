#pragma once
// How a page and the configuration model exchange values: which way, and what a store tells
// its caller. A page refuses a value it cannot take (out of range) and keeps the model's
// previous value for it; the save, print or write that asked for the store goes on with that
// value, and the user learns of it either from the page or from the caller.
#include <QString>

class UserPrompt;

enum class ModelDirection {
    Load,   // the model's values into the page's controls
    Store,  // the controls' values into the model, with the page's checks
};

// Ordered from best to worst: several stores together report the worst of them.
enum class StoreResult {
    Accepted,  // every value went into the model (a load reports this too)
    // A value was refused, and the page said so and that the model keeps the previous one
    // ("Адрес не будет изменён."): the caller has nothing to add.
    Announced,
    // A value was refused without a word: the model keeps the previous one while the page
    // shows another. The caller says so before the file, the report or the meter gets it.
    Refused,
};

inline StoreResult Worse(StoreResult a, StoreResult b)
{
    return a < b ? b : a;
}

namespace msg {
inline const QString kValuesRefused =
    QStringLiteral("Значения вне допустимого диапазона не приняты.\nОстаются прежние значения.");
}

// What every caller of a store does with its result before it saves, prints or writes: a
// silent refusal is told with kValuesRefused (exclamation icon).
void TellRefusedStore(StoreResult result, UserPrompt& prompt);
