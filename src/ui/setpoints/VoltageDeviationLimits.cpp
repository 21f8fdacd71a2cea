/*
 * Builds a voltage-limit page from a row list: a phase group on the left, a line-to-line group on
 * the right, a ">>" button between them, and one edit per row in each group. Each pair of edits is
 * kept with its row in m_rows, and that list drives both directions of ExchangeWithModel. Loading
 * formats each row's phase and line values with the row's own format. Storing passes each text
 * through the subclass's Stored and writes only the values it returns. The two subclasses differ
 * only in their row list, their group height and that Stored hook.
 */
#include "VoltageDeviationLimits.h"

#include "SubPageControls.h"
#include "common/CFormat.h"
#include "model/ConfigModel.h"
#include "model/ModelChanged.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace setpoints;

namespace {

// Edits sit this far right of their label's start, a little above its text line.
constexpr int kEditOffset = 95;
constexpr int kEditRise = 4;
constexpr int kEditWidth = 60;
constexpr int kEditHeight = 20;
// The plain-text rows put their edit in the second column of their group.
constexpr int kPhaseSecondColumn = 180;
// 582 is 180 plus 402, the line group's left edge, so the line column is the phase column moved by
// the line group's position.
constexpr int kLineSecondColumn = 582;

// Edit looks edits up by this same name, so id 3 is placed and found as "edit3"; if two rows
// shared an id, findChild would return only one of them.
QString EditName(int id)
{
    return QStringLiteral("edit%1").arg(id);
}

} // namespace

CVoltageLimitPage::CVoltageLimitPage(const char* objectName, const std::vector<VoltageLimitRow>& rows, int groupHeight,
                                     QWidget* parent)
    : CSetpointSubPage(parent)
{
    setObjectName(QString::fromLatin1(objectName));
    auto* phaseBox = new QGroupBox(kPhaseVoltageGroup, this);
    phaseBox->setGeometry(5, 4, 340, groupHeight);
    m_copy = new QPushButton(QStringLiteral(">>"), this);
    m_copy->setObjectName(QStringLiteral("copyPhaseToLine"));
    // Centres the 24-pixel button on the groups: with groupHeight 215 it starts at 4 + 107 - 12 =
    // 99, so its middle at 111 matches the group's middle.
    m_copy->setGeometry(351, 4 + groupHeight / 2 - 12, 45, 24);
    auto* lineBox = new QGroupBox(kLineVoltageGroup, this);
    lineBox->setGeometry(402, 4, 345, groupHeight);

    for (const VoltageLimitRow& row : rows) {
        RowEdits edits{row};
        const QString label = row.Label();
        int phaseEditX = row.phaseX + kEditOffset;
        int lineEditX = row.lineX + kEditOffset;
        // Rows with markup get a painted label in each group, with the edit 95 pixels right of the
        // label's start, e.g. phaseX 20 gives an edit at 115; plain rows instead put both edits in
        // the fixed second column, at 275 and 677.
        if (row.markup) {
            PlacePaintedLabel(this, QStringView(row.markup), row.phaseX, row.y);
            PlacePaintedLabel(this, QStringView(row.markup), row.lineX, row.y);
        } else {
            for (int x : {row.phaseX, row.lineX}) {
                auto* plain = new QLabel(label, this);
                plain->move(x, row.y - 1);
                plain->resize(plain->sizeHint());
            }
            phaseEditX = kPhaseSecondColumn + kEditOffset;
            lineEditX = kLineSecondColumn + kEditOffset;
        }
        // Both groups carry the same labels, so the group says which edit is meant.
        edits.phase = PlaceEdit(this, EditName(row.phaseId), QRect(phaseEditX, row.y - kEditRise, kEditWidth, kEditHeight),
                                kPhaseVoltageGroup + QStringLiteral(": ") + label);
        edits.line = PlaceEdit(this, EditName(row.lineId), QRect(lineEditX, row.y - kEditRise, kEditWidth, kEditHeight),
                               kLineVoltageGroup + QStringLiteral(": ") + label);
        for (QLineEdit* edit : {edits.phase, edits.line})
            connect(edit, &QLineEdit::textChanged, this, [] { modelChanged().Set(); });
        m_rows.push_back(edits);
    }
    connect(m_copy, &QPushButton::clicked, this, [this] { CopyPhaseToLine(); });
}

StoreResult CVoltageLimitPage::ExchangeWithModel(ConfigModel& model, ModelDirection direction)
{
    if (direction == ModelDirection::Load) {
        // The guard spans the loop below, in which every setText fires textChanged and so calls
        // modelChanged().Set().
        const ModelChangedFlag::Preserve keep(modelChanged());
        for (const RowEdits& edits : m_rows) {
            edits.phase->setText(FormatC(edits.row.format, edits.row.Value(model.phase_limits, VoltageKind::Phase)));
            edits.line->setText(FormatC(edits.row.format, edits.row.Value(model.line_limits, VoltageKind::Line)));
        }
        return StoreResult::Accepted;
    }
    // A refused value keeps the model's, without a word, while the edit keeps the text typed.
    StoreResult result = StoreResult::Accepted;
    // Value returns a reference into the model's limit struct, so a text that Stored accepts is
    // written in place; a refusal leaves that field alone and only marks the overall result.
    const auto store = [this, &result](const QString& text, double& field) {
        if (const std::optional<double> value = Stored(text))
            field = *value;
        else
            result = StoreResult::Refused;
    };
    // The loop does not stop at a refusal, so the remaining fields are still stored and the page
    // reports Refused if any one text was refused.
    for (const RowEdits& edits : m_rows) {
        store(edits.phase->text(), edits.row.Value(model.phase_limits, VoltageKind::Phase));
        store(edits.line->text(), edits.row.Value(model.line_limits, VoltageKind::Line));
    }
    return result;
}

void CVoltageLimitPage::CopyPhaseToLine()
{
    // Copies the text as typed, without parsing it; each setText marks the configuration changed
    // through the textChanged connection.
    for (const RowEdits& edits : m_rows)
        edits.line->setText(edits.phase->text());
}

QLineEdit* CVoltageLimitPage::Edit(int id) const
{
    // Returns nullptr when no edit was placed under that id.
    return findChild<QLineEdit*>(EditName(id));
}

CDataVoltageDU::CDataVoltageDU(QWidget* parent)
    : CVoltageLimitPage("CDataVoltageDU", SteadyLimitRows(), 215, parent)
{
}

std::optional<double> CDataVoltageDU::Stored(const QString& text) const
{
    return SteadyLimitFromText(text);
}

CDataVoltageDU1::CDataVoltageDU1(QWidget* parent)
    : CVoltageLimitPage("CDataVoltageDU1", WholeSignalLimitRows(), 265, parent)
{
}

std::optional<double> CDataVoltageDU1::Stored(const QString& text) const
{
    // ReadCNumber yields a plain number, so the optional always holds a value and this page never
    // refuses a text.
    return ReadCNumber(text);
}
