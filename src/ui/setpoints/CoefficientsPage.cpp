/*
 * Builds the coefficients sub-page: six line edits for the unbalance and distortion limits, and a
 * grid of four harmonic and interharmonic limit rows. Beside the grid sits a one-column grid that
 * holds the row labels, so the labels stay put while the cells scroll. Cells are not edited by the
 * table itself: a double-click lays one shared QLineEdit over the cell, and changing cell,
 * scrolling or storing closes it and writes its text back. ExchangeWithModel moves the edits, the
 * four rows and the auto box between widgets and ConfigModel. ApplyVoltageClass rewrites the total
 * and harmonic limits from the voltage class table.
 */
#include "CoefficientsPage.h"

#include "SubPageControls.h"
#include "VoltagePage.h"
#include "common/CFormat.h"
#include "common/Cp1251.h"
#include "model/ConfigModel.h"
#include "model/ModelChanged.h"
#include "setpoints/CoefficientRules.h"
#include "ui/widgets/Grid.h"
#include "ui/widgets/Markup.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

using namespace setpoints;

namespace {

// kRows is the header row plus the four tables of Row; column c of the grid holds harmonic order
// c, so kColumns covers the label column and orders 1 to 50.
constexpr int kRows = 5;
constexpr int kColumns = 51;
constexpr int kLabelColumnWidth = 110;  // 1650 twips
constexpr int kCellWidth = 53;          // 800 twips
constexpr int kHeaderRowHeight = 17;
constexpr int kRowHeight = 26;          // 400 twips
// An edit starts kEditOffset pixels right of its painted label's x and sits 4 pixels above the
// label's y.
constexpr int kEditOffset = 85;
constexpr int kEditWidth = 60;
constexpr int kEditHeight = 20;

// Grid row numbers: row 0 is the header with the orders, and these four are the value rows.
enum Row { HarmonicNormal = 1, HarmonicMax = 2, InterharmonicNormal = 3, InterharmonicMax = 4 };

// Indexed by row - 1; it gives both the row labels' accessible text and the cell editor's
// accessible name.
const char16_t* const kRowMarkup[] = {u"K~U(n)нд~,%", u"K~U(n)пред~,%", u"K~Uig(n)нд~,%", u"K~Uig(n)пред~,%"};

// id becomes the object name "edit<id>" that Edit(id) looks up; x and y place the painted label,
// and the edit is placed relative to it.
struct EditPlace {
    int id;
    const char16_t* markup;
    int x;
    int y;
};

// In the order of the page's edit indices (KuMax .. K0uNormal).
constexpr EditPlace kEdits[] = {
    {1020, u"K~U пред~,%", 380, 57},  {1021, u"K~U нд~,%", 380, 30},  {1028, u"K~2u пред~,%", 180, 57},
    {1029, u"K~2u нд~,%", 180, 30},   {1026, u"K~0u пред~,%", 20, 57}, {1027, u"K~0u нд~,%", 20, 30},
};

// The model array behind a grid row, and the harmonic order of its first element.
std::array<quint16, kHarmonicCount>& RowValues(ConfigModel& m, int row)
{
    // Any row other than 1 to 3 falls to iharm_max; callers pass only rows 1 to 4.
    switch (row) {
    case HarmonicNormal:
        return m.harm_normal;
    case HarmonicMax:
        return m.harm_max;
    case InterharmonicNormal:
        return m.iharm_normal;
    default:
        return m.iharm_max;
    }
}

// Element i of a row goes to column FirstOrder(row) + i: harm_normal[0] lands in column 2,
// iharm_normal[0] in column 1.
int FirstOrder(int row)
{
    return row <= HarmonicMax ? 2 : 1;
}

// Flags hold only ItemIsEnabled, so header and label cells cannot be selected or edited.
QTableWidgetItem* FixedItem(const QString& text, const QBrush& background)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    item->setBackground(background);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

// Both grids go through this, so their row heights match and their rows line up side by side;
// built-in editing is off because cells are edited through m_editor.
void ShapeGrid(CGrid* grid, int columns)
{
    grid->setRowCount(kRows);
    grid->setColumnCount(columns);
    grid->setFrameShape(QFrame::NoFrame);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    grid->setRowHeight(0, kHeaderRowHeight);
    for (int r = 1; r < kRows; ++r)
        grid->setRowHeight(r, kRowHeight);
    grid->setColumnWidth(0, kLabelColumnWidth);
    for (int c = 1; c < columns; ++c)
        grid->setColumnWidth(c, kCellWidth);
}

} // namespace

// Rejects the header row, the label column and anything outside the grid. Harmonic rows begin at
// order 2, so (1, 1) is false; interharmonic rows stop before the last column, so (3, 50) is false
// while (3, 1) is true.
bool CDataCoeffDialog::IsEditableCell(int row, int column)
{
    if (row < 1 || row >= kRows || column < 1 || column >= kColumns)
        return false;
    if (row <= HarmonicMax)
        return column != 1;
    return column != kColumns - 1;
}

CDataCoeffDialog::CDataCoeffDialog(QWidget* parent)
    : CSetpointSubPage(parent)
{
    setObjectName(QStringLiteral("CDataCoeffDialog"));

    auto* unbalance = new QGroupBox(QStringLiteral("Несимметрия"), this);
    unbalance->setGeometry(8, 6, 335, 84);
    auto* distortion = new QGroupBox(QStringLiteral("Искажения синусоидальности"), this);
    distortion->setGeometry(360, 6, 200, 84);
    // m_edits[i] takes kEdits[i], so the fields array in ExchangeWithModel must list the model
    // values in this same order.
    for (std::size_t i = 0; i < m_edits.size(); ++i) {
        const EditPlace& place = kEdits[i];
        PlacePaintedLabel(this, QStringView(place.markup), place.x, place.y);
        // The object name "edit<id>" is what Edit(id) searches for later.
        m_edits[i] = PlaceEdit(this, QStringLiteral("edit%1").arg(place.id),
                               QRect(place.x + kEditOffset, place.y - 4, kEditWidth, kEditHeight),
                               MarkupPlainText(cp1251::Encode(QStringView(place.markup))));
        // setText fires this too, so a load and ApplyVoltageClass also reach this handler.
        connect(m_edits[i], &QLineEdit::textChanged, this, [] { modelChanged().Set(); });
    }

    auto* title = new QLabel(QStringLiteral("Коэффициенты гармонической и интергармонической составляющей напряжения:"), this);
    title->move(8, 97);
    title->resize(title->sizeHint());

    // The flex grid's fixed column stays put while the cells scroll: it is a grid of its own
    // beside the cells, carrying the painted row labels.
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setGeometry(6, 116, 744, 140);
    // A grid of its own with one column; its scroll bar is off and it takes no focus, so only
    // m_grid scrolls and receives keys.
    m_rowLabels = new CGrid(frame);
    m_rowLabels->setObjectName(QStringLiteral("coefficientRowLabels"));
    ShapeGrid(m_rowLabels, 1);
    m_rowLabels->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_rowLabels->setFixedWidth(kLabelColumnWidth);
    m_rowLabels->setFocusPolicy(Qt::NoFocus);
    m_rowLabels->SetLabelType(GridLabel::CoefficientHarmonics);
    m_rowLabels->SetLabelFont(PaintedLabelFont(m_rowLabels->font()));
    m_rowLabels->setAccessibleName(QStringLiteral("n"));
    m_grid = new CGrid(frame);
    m_grid->setObjectName(QStringLiteral("coefficientGrid"));
    ShapeGrid(m_grid, kColumns);
    m_grid->SetLabelType(GridLabel::None);
    // m_grid keeps a column 0 with the same items, but hides it because m_rowLabels shows that
    // column.
    m_grid->setColumnHidden(0, true);
    m_grid->setAccessibleName(title->text());
    auto* frameLayout = new QHBoxLayout(frame);
    frameLayout->setContentsMargins(1, 1, 1, 1);
    frameLayout->setSpacing(0);
    frameLayout->addWidget(m_rowLabels);
    frameLayout->addWidget(m_grid);

    const QBrush fixed = palette().button();
    // Both grids get the header "n" and the four label items in column 0.
    for (CGrid* grid : {m_rowLabels, m_grid}) {
        grid->setItem(0, 0, FixedItem(QStringLiteral("n"), fixed));
        for (int r = 1; r < kRows; ++r) {
            QTableWidgetItem* label = FixedItem(QString(), fixed);
            // The label is painted over the cell; a screen reader gets it as the cell's text.
            label->setData(Qt::AccessibleTextRole, MarkupPlainText(cp1251::Encode(QStringView(kRowMarkup[r - 1]))));
            grid->setItem(r, 0, label);
        }
    }
    // The header of column c reads c, the harmonic order. Cells that IsEditableCell rejects get
    // only ItemIsEnabled, so they cannot be selected.
    for (int c = 1; c < kColumns; ++c) {
        m_grid->setItem(0, c, FixedItem(QString::number(c), fixed));
        for (int r = 1; r < kRows; ++r) {
            auto* cell = new QTableWidgetItem;
            cell->setTextAlignment(Qt::AlignCenter);
            if (!IsEditableCell(r, c))
                cell->setFlags(Qt::ItemIsEnabled);
            m_grid->setItem(r, c, cell);
        }
    }

    // The editor is a child of the viewport, so visualItemRect, which is in viewport coordinates,
    // places it exactly over a cell. It stays hidden until a cell editor opens.
    m_editor = new QLineEdit(m_grid->viewport());
    m_editor->setObjectName(QStringLiteral("cellEditor"));
    m_editor->setAlignment(Qt::AlignCenter);
    m_editor->hide();

    m_auto = new QCheckBox(QStringLiteral("Коэффициенты зависят от междуфазного напряжения и схемы включения"), this);
    m_auto->setObjectName(QStringLiteral("coeffAuto"));
    m_auto->move(8, 264);
    m_auto->resize(m_auto->sizeHint());
    // This is only the starting state; a load sets it from model.coeff_auto.
    m_auto->setChecked(true);
    // Like every edit, ticking reaches the model only at the next store: it is a change.
    connect(m_auto, &QCheckBox::clicked, this, [] { modelChanged().Set(); });

    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) { OpenCellEditor(row, column); });
    // Moving to another cell commits the open editor's text through CloseCellEditor.
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this] {
        if (m_editing)
            CloseCellEditor();
    });
    connect(m_grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (m_editing)
            CloseCellEditor();
    });
}

// Found by the object name given in the constructor; an id not in kEdits gives null.
QLineEdit* CDataCoeffDialog::Edit(int id) const
{
    return findChild<QLineEdit*>(QStringLiteral("edit%1").arg(id));
}

// A missing item reads as an empty text.
QString CDataCoeffDialog::CellText(int row, int column) const
{
    const QTableWidgetItem* item = m_grid->item(row, column);
    return item ? item->text() : QString();
}

void CDataCoeffDialog::SetCellText(int row, int column, const QString& text)
{
    if (QTableWidgetItem* item = m_grid->item(row, column))
        item->setText(text);
}

// Any editor already open is closed first, so its text is committed before the new cell is taken.
// The widget that had focus is remembered, so CloseCellEditor can give focus back to it. For row
// 1, column 5 the accessible name reads "<row 1 label> n = 5".
bool CDataCoeffDialog::OpenCellEditor(int row, int column)
{
    if (!IsEditableCell(row, column))
        return false;
    if (m_editing)
        CloseCellEditor();
    m_editRow = row;
    m_editColumn = column;
    m_editor->setGeometry(m_grid->visualItemRect(m_grid->item(row, column)));
    m_editor->setFont(m_grid->font());
    m_editor->setText(CellText(row, column));
    m_editor->setAccessibleName(QStringLiteral("%1 n = %2")
                                    .arg(MarkupPlainText(cp1251::Encode(QStringView(kRowMarkup[row - 1]))))
                                    .arg(column));
    m_focusBeforeEdit = QApplication::focusWidget();
    m_editor->show();
    m_editor->setFocus();
    m_editing = true;
    return true;
}

void CDataCoeffDialog::CloseCellEditor()
{
    // Scrolling away closes the editor as leaving the cell does; a changed text is a change
    // of the configuration either way.
    m_editing = false;
    // An unchanged text sets no change flag and leaves the cell alone.
    if (m_editor->text() != CellText(m_editRow, m_editColumn)) {
        modelChanged().Set();
        SetCellText(m_editRow, m_editColumn, m_editor->text());
    }
    // The QPointer is null if that widget has since been destroyed; then focus stays where it is.
    if (m_focusBeforeEdit)
        m_focusBeforeEdit->setFocus();
    m_editor->hide();
}

StoreResult CDataCoeffDialog::ExchangeWithModel(ConfigModel& model, ModelDirection direction)
{
    // Same order as m_edits and kEdits: KuMax, KuNormal, K2uMax, K2uNormal, K0uMax, K0uNormal.
    quint16* fields[EditCount] = {&model.ku_max,  &model.ku_normal,  &model.k2u_max,
                                  &model.k2u_normal, &model.k0u_max, &model.k0u_normal};
    if (direction == ModelDirection::Load) {
        // Stays in scope through every setText below, and each of those fires a textChanged
        // handler that calls modelChanged().Set().
        const ModelChangedFlag::Preserve keep(modelChanged());
        for (std::size_t i = 0; i < m_edits.size(); ++i)
            m_edits[i]->setText(CoefficientText(*fields[i]));
        // Only columns FirstOrder(r) to FirstOrder(r) + kHarmonicCount - 1 are written; other
        // cells keep their text.
        for (int r = 1; r < kRows; ++r) {
            const auto& values = RowValues(model, r);
            for (int i = 0; i < kHarmonicCount; ++i)
                SetCellText(r, FirstOrder(r) + i, CoefficientText(values[std::size_t(i)]));
        }
        m_auto->setChecked(model.coeff_auto != 0);
        return StoreResult::Accepted;
    }
    // A value still in the cell editor belongs to the configuration that is being stored.
    if (m_editing)
        CloseCellEditor();
    // Parsing goes through CoefficientFromText and nothing is refused, so this page always returns
    // Accepted.
    for (std::size_t i = 0; i < m_edits.size(); ++i)
        *fields[i] = CoefficientFromText(m_edits[i]->text());
    for (int r = 1; r < kRows; ++r) {
        auto& values = RowValues(model, r);
        for (int i = 0; i < kHarmonicCount; ++i)
            values[std::size_t(i)] = CoefficientFromText(CellText(r, FirstOrder(r) + i));
    }
    model.coeff_auto = m_auto->isChecked() ? 1 : 0;
    return StoreResult::Accepted;
}

// Runs only when the voltage page reports a changed voltage. If the box is not ticked, the flag
// stays set and the table is applied on a later tick.
void CDataCoeffDialog::ApplyVoltageClass(CDataDeltaDialog& voltagePage)
{
    if (!voltagePage.VoltageChanged())
        return;
    // Until the box is ticked the change waits: ticking it later applies the table.
    if (!m_auto->isChecked())
        return;
    // Line voltage text, then volts, then voltage class, then that class's limits.
    const VoltageClassLimits& limits = VoltageClassTable(VoltageClassFor(LineVoltsForClass(voltagePage.LineVoltageText())));
    // Only the Ku edits and the two harmonic rows are rewritten; the K2u and K0u edits and the
    // interharmonic rows keep their values.
    m_edits[KuNormal]->setText(limits.kuNormalText);
    m_edits[KuMax]->setText(limits.kuMaxText);
    for (int n = kFirstHarmonic; n <= kLastHarmonic; ++n) {
        // Column n holds order n, and the table is indexed from kFirstHarmonic. Each maximum comes
        // from MaximumFromNormal, and both are written with two decimals.
        const double normal = limits.harmonicNormal[std::size_t(n - kFirstHarmonic)];
        SetCellText(HarmonicNormal, n, FormatC("%.2f", normal));
        SetCellText(HarmonicMax, n, FormatC("%.2f", MaximumFromNormal(normal)));
    }
    // Cleared only after the values are written, so each voltage change is applied once.
    voltagePage.ClearVoltageChanged();
}
