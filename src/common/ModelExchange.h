#pragma once
// How a page and the configuration model exchange values: which way, and what a store tells
// its caller. A page refuses a value it cannot take (out of range) and keeps the model's
// previous value for it; the save, print or write that asked for the store goes on with that
// value. Some pages say so themselves; others show the model's value again at their next load.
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
    // A value was refused without a word (the rapid-voltage-change thresholds, a steady-state
    // limit outside -100..100): the model keeps the previous one while the page shows
    // another until it is next filled from the model.
    Refused,
};

inline StoreResult Worse(StoreResult a, StoreResult b)
{
    return a < b ? b : a;
}
