/*
 * Starts the ratio list with the fixed entries and grows it by AddRatio; TakeArchivePhaseRequest
 * hands over a pending request once and resets it to None.
 */
#include "DocumentState.h"

#include "setpoints/TransformerRatios.h"

DocumentState::DocumentState()
    : m_ratios(TransformerRatioEntries())
{
}

int DocumentState::AddRatio(const QString& text)
{
    // The match is exact and case-sensitive: with five entries, new text gets index 5.
    const int index = m_ratios.indexOf(text);
    if (index >= 0)
        return index;
    m_ratios << text;
    return int(m_ratios.size()) - 1;
}

ArchivePhaseAction DocumentState::TakeArchivePhaseRequest()
{
    const ArchivePhaseAction action = m_archivePhases;
    m_archivePhases = ArchivePhaseAction::None;
    return action;
}
