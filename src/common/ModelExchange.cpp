#include "ModelExchange.h"

#include "UserPrompt.h"

// Only a silent refusal gets a notice, since Announced already told.
void TellRefusedStore(StoreResult result, UserPrompt& prompt)
{
    if (result == StoreResult::Refused)
        prompt.Notice(msg::kValuesRefused);
}
