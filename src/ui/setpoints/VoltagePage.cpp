/*
 * Builds the nominal-voltage sub-page: a transformation-ratio list, phase and line voltage edits,
 * three radio groups and the archive-clearing checkbox. Collect copies the radio and checkbox
 * states into the m_*Value fields, and most handlers call it before comparing them with the
 * earlier values. Typing in a voltage edit starts a one-second single-shot timer; its tick
 * recomputes both voltages from the editable one according to the input type. A store runs a
 * pending tick at once. Ratio entries and archive-phase requests go through the DocumentState that
 * AttachState sets in m_state.
 */
#include "VoltagePage.h"

#include "NewRatioDialog.h"
#include "SubPageControls.h"
#include "SubPageSupport.h"
#include "common/CFormat.h"
#include "model/ConfigModel.h"
#include "model/ModelChanged.h"
#include "setpoints/SetpointLists.h"
#include "setpoints/VoltageRules.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTimer>

using namespace setpoints;

namespace {
constexpr int kRecomputeDelayMs = 1000;
const QString kPhaseLabel = QStringLiteral(u"U~ном.ф~,В");
const QString kLineLabel = QStringLiteral(u"U~ном.мф~,В");
} // namespace

CDataDeltaDialog::CDataDeltaDialog(QWidget* parent)
    : CSetpointSubPage(parent)
{
    setObjectName(QStringLiteral("CDataDeltaDialog"));

    auto* ratioBox = new QGroupBox(QStringLiteral("Коэффициент трансформации"), this);
    ratioBox->setGeometry(10, 4, 230, 46);
    m_ratioList = new QComboBox(ratioBox);
    m_ratioList->setObjectName(QStringLiteral("ratioList"));
    m_ratioList->setGeometry(10, 20, 110, 22);
    ShowRatioEntries();
    m_ratioList->setAccessibleName(ratioBox->title());

    PlacePaintedLabel(this, kPhaseLabel, 20, 56);
    m_phase = PlaceEdit(this, QStringLiteral("phaseVoltage"), QRect(110, 52, 110, 22), QStringLiteral("Uном.ф,В"));
    PlacePaintedLabel(this, kLineLabel, 20, 90);
    m_line = PlaceEdit(this, QStringLiteral("lineVoltage"), QRect(110, 86, 110, 22), QStringLiteral("Uном.мф,В"));

    m_scheme = new QButtonGroup(this);
    PlaceRadioPair(this, QStringLiteral("Схема включения"), QRect(260, 4, 220, 66), WiringSchemeEntries(), m_scheme);
    m_input = new QButtonGroup(this);
    PlaceRadioPair(this, QStringLiteral("Тип входа напряжения"), QRect(260, 76, 220, 66), InputTypeEntries(), m_input);
    m_reference = new QButtonGroup(this);
    PlaceRadioPair(this, QStringLiteral("Опорное напряжение"), QRect(500, 4, 200, 66), ReferenceVoltageEntries(),
                   m_reference);

    m_clearArchive = new QCheckBox(
        QStringLiteral("Очищать список архивируемых данных для фаз А, В и С при трёхпроводной схеме включения"), this);
    m_clearArchive->setObjectName(QStringLiteral("clearArchive"));
    m_clearArchive->move(10, 154);
    m_clearArchive->resize(m_clearArchive->sizeHint());
    m_clearArchive->setChecked(m_clearArchiveValue != 0);

    m_recomputeTimer = new QTimer(this);
    m_recomputeTimer->setSingleShot(true);
    m_recomputeTimer->setInterval(kRecomputeDelayMs);
    connect(m_recomputeTimer, &QTimer::timeout, this, [this] { OnRecomputeTimer(); });

    // OnRatioChosen asks for a new ratio only through this function; by default it calls
    // CNewKoef::Ask with this page.
    m_askRatio = [this] { return CNewKoef::Ask(this); };

    // activated fires only on a user's choice, not on setCurrentIndex, so loading and the
    // selection made in OnRatioChosen do not come back here.
    connect(m_ratioList, &QComboBox::activated, this, [this] { OnRatioChosen(); });
    // textChanged also fires on setText, which is why OnVoltageTextChanged ignores changes while
    // the page is being loaded.
    connect(m_phase, &QLineEdit::textChanged, this, [this] { OnVoltageTextChanged(); });
    connect(m_line, &QLineEdit::textChanged, this, [this] { OnVoltageTextChanged(); });
    // A typed voltage reaches the model only at the next store: typing counts as a change
    // of the configuration, so closing without saving asks first.
    connect(m_phase, &QLineEdit::textEdited, this, [] { modelChanged().Set(); });
    connect(m_line, &QLineEdit::textEdited, this, [] { modelChanged().Set(); });
    connect(m_input, &QButtonGroup::idClicked, this, [this] { OnInputTypeClicked(); });
    connect(m_scheme, &QButtonGroup::idClicked, this, [this] { OnSchemeClicked(); });
    connect(m_reference, &QButtonGroup::idClicked, this, [] { modelChanged().Set(); });
    connect(m_clearArchive, &QCheckBox::clicked, this, [this] { OnClearArchiveClicked(); });
}

void CDataDeltaDialog::AttachState(DocumentState& state)
{
    m_state = &state;
    ShowRatioEntries();
}

void CDataDeltaDialog::ShowRatioEntries()
{
    const QStringList& entries = m_state->RatioEntries();
    // Appends only the entries past the current count: with 5 items in the list and 6 in the
    // state, only entries[5] is added. The items already in the list are taken to match the first
    // entries.
    for (int i = m_ratioList->count(); i < entries.size(); ++i)
        m_ratioList->addItem(entries[i]);
}

void CDataDeltaDialog::Collect()
{
    // checkedId gives -1 when no button in a group is checked.
    m_schemeValue = m_scheme->checkedId();
    m_inputValue = m_input->checkedId();
    m_referenceValue = m_reference->checkedId();
    m_clearArchiveValue = m_clearArchive->isChecked() ? 1 : 0;
}

QString CDataDeltaDialog::LineVoltageText() const
{
    return m_line->text();
}

void CDataDeltaDialog::ShowInputType(int inputType)
{
    // Only one voltage edit is editable at a time, and it is the one the recompute reads: phase
    // for direct input, line for transformer input.
    const bool transformer = inputType == TransformerInput;
    m_ratioList->setEnabled(transformer);
    m_phase->setReadOnly(transformer);
    m_line->setReadOnly(!transformer);
}

StoreResult CDataDeltaDialog::ExchangeWithModel(ConfigModel& model, ModelDirection direction)
{
    if (direction == ModelDirection::Load) {
        const ModelChangedFlag::Preserve keep(modelChanged());
        // Keeps the setText calls below from starting the recompute timer.
        m_fillingFromModel = true;
        m_schemeValue = model.wiring_scheme;
        m_inputValue = model.input_type;
        m_referenceValue = model.reference_nominal ? 1 : 0;
        m_clearArchiveValue = model.clear_archive_three_wire;
        SetChoice(m_scheme, m_schemeValue);
        SetChoice(m_input, m_inputValue);
        SetChoice(m_reference, m_referenceValue);
        m_clearArchive->setChecked(m_clearArchiveValue != 0);
        // An index outside the list, such as -1 or one past the last entry, leaves no ratio
        // selected.
        const bool listed = model.ratio_index >= 0 && model.ratio_index < m_ratioList->count();
        m_ratioList->setCurrentIndex(listed ? model.ratio_index : -1);
        m_phase->setText(FormatC("%.3f", model.u_nom_phase));
        m_line->setText(FormatC("%.3f", model.u_nom_line));
        ShowInputType(model.input_type);
        m_fillingFromModel = false;
        return StoreResult::Accepted;
    }
    // A recomputation still pending would leave the typed voltages unchecked in the model.
    if (m_recomputeTimer->isActive())
        OnRecomputeTimer();
    Collect();
    model.clear_archive_three_wire = m_clearArchiveValue;
    model.wiring_scheme = m_schemeValue;
    model.input_type = m_inputValue;
    model.reference_nominal = m_referenceValue != 0;
    model.ratio_index = m_ratioList->currentIndex();
    model.u_nom_phase = ReadCNumber(m_phase->text());
    model.u_nom_line = ReadCNumber(m_line->text());
    return StoreResult::Accepted;
}

void CDataDeltaDialog::OnVoltageTextChanged()
{
    // start restarts a timer that is already running, so the recompute happens 1000 ms after the
    // last change, not after the first.
    if (!m_fillingFromModel)
        m_recomputeTimer->start();
}

void CDataDeltaDialog::OnRecomputeTimer()
{
    Collect();
    // Any other input value, such as -1 when no radio is checked, recomputes nothing, but the
    // change is still recorded below.
    if (m_inputValue == DirectInput) {
        const NominalVoltageTexts texts = RecomputeDirect(ReadCNumber(m_phase->text()));
        m_phase->setText(texts.phase);
        m_line->setText(texts.line);
    } else if (m_inputValue == TransformerInput) {
        // When RecomputeTransformer returns nothing, both edits keep their text.
        if (const auto texts = RecomputeTransformer(ReadCNumber(m_ratioList->currentText()), ReadCNumber(m_line->text()))) {
            m_phase->setText(texts->phase);
            m_line->setText(texts->line);
        }
    }
    m_voltageChanged = true;
    // Writing the edits restarted the timer.
    m_recomputeTimer->stop();
}

void CDataDeltaDialog::OnRatioChosen()
{
    Collect();
    double ratio = ReadCNumber(m_ratioList->currentText());
    // A list entry whose text reads as 0 makes the page ask for a new ratio. That ratio is added
    // to the state, shown in the list and selected, which does not emit activated again.
    if (ratio == 0.0) {
        // The ratio stays in the list for the rest of the run, and the report finds it there.
        const RatioEntry entry = RatioEntryFromTyped(m_askRatio());
        ratio = entry.ratio;
        const int index = m_state->AddRatio(entry.text);
        ShowRatioEntries();
        m_ratioList->setCurrentIndex(index);
    }
    const NominalVoltageTexts texts = RatioChosenTexts(ratio);
    m_phase->setText(texts.phase);
    m_line->setText(texts.line);
    m_voltageChanged = true;
    // Switching to transformer input also comes through here, so it always marks the configuration
    // changed, even when the input type was already transformer.
    modelChanged().Set();
}

void CDataDeltaDialog::OnInputTypeClicked()
{
    const int before = m_inputValue;
    Collect();
    if (m_inputValue != before)
        modelChanged().Set();
    if (m_inputValue == TransformerInput) {
        ShowInputType(TransformerInput);
        OnRatioChosen();
        return;
    }
    // Direct input resets the ratio list to its first entry and puts the fixed direct texts into
    // both edits, with no recompute.
    m_ratioList->setCurrentIndex(0);
    ShowInputType(DirectInput);
    m_phase->setText(kDirectPhaseText);
    m_line->setText(kDirectLineText);
    m_voltageChanged = true;
}

void CDataDeltaDialog::OnSchemeClicked()
{
    const int before = m_schemeValue;
    Collect();
    // Clicking the scheme that is already chosen does nothing, so it never repeats an archive
    // request.
    if (m_schemeValue == before)
        return;
    // With clearing ticked, switching to four-wire restores the archived phases and any other
    // scheme clears them; with clearing unticked, nothing is requested.
    if (m_clearArchiveValue != 0)
        m_state->RequestArchivePhases(m_schemeValue == FourWire ? ArchivePhaseAction::Restore : ArchivePhaseAction::Clear);
    m_voltageChanged = true;
    modelChanged().Set();
}

void CDataDeltaDialog::OnClearArchiveClicked()
{
    Collect();
    // The checkbox affects the archive only under the three-wire scheme: ticking it clears the
    // phases and unticking restores them. The change is always marked, whatever the scheme.
    if (m_schemeValue == ThreeWire)
        m_state->RequestArchivePhases(m_clearArchiveValue != 0 ? ArchivePhaseAction::Clear : ArchivePhaseAction::Restore);
    modelChanged().Set();
}
