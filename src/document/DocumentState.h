#pragma once
// What the document keeps for the rest of the run beside its model. The transformer ratios
// the voltage page offers: the fixed entries, then every ratio typed in this run (the model
// keeps only the chosen index, so the report reads the entry here). And the voltage page's
// request to the archive page: clear the phase A, B and C marks when the wiring turns
// three-wire, bring them back when it turns four-wire; the archive page takes it on its
// timer.
#include "model/ArchivePhaseAction.h"

#include <QString>
#include <QStringList>

class DocumentState {
public:
    DocumentState();

    const QStringList& RatioEntries() const { return m_ratios; }
    // The index of the entry with exactly this text; appended when the list lacks it.
    int AddRatio(const QString& text);

    ArchivePhaseAction ArchivePhaseRequest() const { return m_archivePhases; }
    void RequestArchivePhases(ArchivePhaseAction action) { m_archivePhases = action; }
    // The request for the archive page to carry out; none is left behind.
    ArchivePhaseAction TakeArchivePhaseRequest();

private:
    QStringList m_ratios;
    ArchivePhaseAction m_archivePhases = ArchivePhaseAction::None;
};
