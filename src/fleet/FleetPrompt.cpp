/*
 * Each message is kept in order for the meter's result, and every question gets the answer fixed
 * at construction.
 */
#include "FleetPrompt.h"

namespace fleet {

void FleetPrompt::Message(MessageKind, const QString& text) { m_messages << text; }

bool FleetPrompt::Ask(QuestionKind, const QString&, QuestionIcon) { return m_yes; }

} // namespace fleet
