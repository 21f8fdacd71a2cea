/*
 * Builds one archive sub-page from three grids, a depth label and a legend, and keeps the grids in
 * step with m_marks. The grids' shapes, captions and the bit behind each cell all come from
 * ArchiveMask functions keyed by the archive kind. Mouse clicks, and the space key through the
 * event filter, go to the Click* rules, which change m_marks and report whether anything changed.
 * AfterClick then redraws, flags the model and recomputes the depth. SetMarks replaces the marks
 * wholesale and leaves the depth to the caller.
 */
#include "ArchiveSubPage.h"

#include "common/CellFont.h"
#include "model/ModelChanged.h"
#include "ui/widgets/Grid.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// The flex grid's sizes in pixels: 800 twips per column, 1000 for the harmonic grid's first
// column, 360 for its data rows; other rows keep the grid's 240.
constexpr int kColumnWidth = 53;
constexpr int kHarmonicCaptionWidth = 67;
constexpr int kRowHeight = 16;
constexpr int kDataRowHeight = 24;
constexpr int kMarkPointSize = 18;

// A cell counts as marked when its text is this, and shows an empty text otherwise.
const QString kMark = QStringLiteral("*");

// The None fallback is reached only for a value outside the four kinds.
GridLabel LabelTypeOfQuantities(ArchiveKind kind)
{
    switch (kind) {
    case ArchiveKind::Minute: return GridLabel::MinuteArchive;
    case ArchiveKind::TenMinute: return GridLabel::TenMinuteArchive;
    case ArchiveKind::TwoHour: return GridLabel::TwoHourArchive;
    case ArchiveKind::Day: return GridLabel::DayArchive;
    }
    return GridLabel::None;
}

// The grids' label font: MS Sans Serif with lines of the height the sub-page gives. That
// bitmap font never came smaller than its 8-point face, whose lines are 13 pixels high, so a
// smaller height shows at that size.
QFont GridFont(int height)
{
    return CellHeightFont(QStringLiteral("MS Sans Serif"), std::max(height, 13));
}

// Returns the cell's item, creating it on first use as enabled, not selectable or editable, and
// centred. Every later call therefore gets an item, never null.
QTableWidgetItem* Cell(CGrid* grid, int row, int column)
{
    QTableWidgetItem* item = grid->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        item->setFlags(Qt::ItemIsEnabled);
        item->setTextAlignment(Qt::AlignCenter);
        grid->setItem(row, column, item);
    }
    return item;
}

// The fixed first row and column look like the flex grid's.
void SetFixed(CGrid* grid, int row, int column, const QString& text)
{
    QTableWidgetItem* item = Cell(grid, row, column);
    item->setText(text);
    item->setBackground(grid->palette().button());
}

void SetMark(CGrid* grid, int row, int column, bool marked)
{
    QTableWidgetItem* item = Cell(grid, row, column);
    const QString text = marked ? kMark : QString();
    // Writes only when the mark differs, so a full redraw by ShowMarks leaves unchanged cells
    // untouched.
    if (item->text() != text)
        item->setText(text);
}

// No selection and no editing, because marks change only through the click handlers. Strong focus
// lets the space key arrive. A minimum section size of 1 lets the small widths and heights below
// apply. Creating every item up front lets later code format any cell directly.
void Shape(CGrid* grid, int rows, int columns, GridLabel labelType, const QFont& font)
{
    grid->setRowCount(rows);
    grid->setColumnCount(columns);
    grid->SetLabelType(labelType);
    grid->SetLabelFont(font);
    grid->setFont(font);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setFocusPolicy(Qt::StrongFocus);
    grid->horizontalHeader()->setMinimumSectionSize(1);
    grid->verticalHeader()->setMinimumSectionSize(1);
    for (int c = 0; c < columns; ++c)
        grid->setColumnWidth(c, kColumnWidth);
    for (int r = 0; r < rows; ++r)
        grid->setRowHeight(r, kRowHeight);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c)
            Cell(grid, r, c);
    }
}

// Whole grid visible without scrolling.
void FitWithoutScrolling(CGrid* grid)
{
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Sums the frame on both sides with every column and row. For example, the phase grid's rows
    // of 16 and 24 with a 1-pixel frame give 1+16+24+1 = 42 pixels high.
    int width = 2 * grid->frameWidth();
    for (int c = 0; c < grid->columnCount(); ++c)
        width += grid->columnWidth(c);
    int height = 2 * grid->frameWidth();
    for (int r = 0; r < grid->rowCount(); ++r)
        height += grid->rowHeight(r);
    grid->setFixedSize(width, height);
}

QPixmap LegendIcon()
{
    // The legend sample cell is half a column wide and a row plus 4 high. The large "*" is drawn 4
    // pixels lower so it sits inside the box.
    QPixmap pixmap(kColumnWidth / 2, kRowHeight + 4);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setPen(Qt::gray);
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    QFont font;
    font.setPointSize(kMarkPointSize);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(pixmap.rect().adjusted(0, 4, 0, 4), Qt::AlignCenter, kMark);
    return pixmap;
}

} // namespace

CArchiveSubPage::CArchiveSubPage(ArchiveKind kind, QWidget* parent)
    : QWidget(parent)
    , m_kind(kind)
{
    const bool day = kind == ArchiveKind::Day;
    // Through GridFont's clamp, this asks for 13-pixel lines.
    const QFont small = GridFont(8);

    m_phases = new CGrid(this);
    m_phases->setObjectName(QStringLiteral("phaseGrid"));
    Shape(m_phases, 2, kPhaseGridColumns, GridLabel::None, day ? small : GridFont(12));
    // Row 0 holds the headings, with the "Фаза" corner in column 0. Row 1 holds one mark per phase
    // column from column 1 on. The array must have at least kPhaseGridColumns entries.
    static const char* const phaseNames[] = {"Фаза", "A", "B", "C", "AB", "BC", "CA"};
    for (int c = 0; c < kPhaseGridColumns; ++c)
        SetFixed(m_phases, 0, c, QString::fromUtf8(phaseNames[c]));
    SetFixed(m_phases, 1, 0, QString());
    // This must come before FitWithoutScrolling, which sums the row heights at the moment it is
    // called.
    m_phases->setRowHeight(1, kDataRowHeight);
    FitWithoutScrolling(m_phases);
    m_phases->setAccessibleName(QStringLiteral("Фаза"));

    m_quantities = new CGrid(this);
    m_quantities->setObjectName(QStringLiteral("quantityList"));
    // Column 0 is a blank caption cell carrying the row's label text and name for accessibility,
    // and column 1 holds the mark. The visible names are separate labels laid out beside the grid.
    const int rows = QuantityRows(kind);
    Shape(m_quantities, rows, 2, LabelTypeOfQuantities(kind), small);
    const QStringList captions = CGrid::RowLabelTexts(int(LabelTypeOfQuantities(kind)));
    auto* names = new QVBoxLayout;
    // The top margin equals the grid's frame and each label is one row high, so label r lines up
    // with row r.
    names->setContentsMargins(0, m_quantities->frameWidth(), 0, 0);
    names->setSpacing(0);
    for (int r = 0; r < rows; ++r) {
        QTableWidgetItem* caption = Cell(m_quantities, r, 0);
        caption->setBackground(m_quantities->palette().button());
        // A row beyond the caption list gets an empty text instead of reading past the list's end.
        caption->setData(Qt::AccessibleTextRole, r < captions.size() ? captions[r] : QString());
        caption->setData(Qt::AccessibleDescriptionRole, QuantityRowName(kind, r));
        auto* name = new QLabel(QuantityRowName(kind, r), this);
        name->setObjectName(QStringLiteral("quantityName%1").arg(r));
        name->setFixedHeight(kRowHeight);
        names->addWidget(name);
    }
    names->addStretch();
    FitWithoutScrolling(m_quantities);
    m_quantities->setAccessibleName(QStringLiteral("Параметры"));

    m_harmonics = new CGrid(this);
    m_harmonics->setObjectName(QStringLiteral("harmonicGrid"));
    const int hRows = HarmonicGridRows(kind);
    const int hColumns = HarmonicGridColumns(kind);
    Shape(m_harmonics, hRows, hColumns,
          kind == ArchiveKind::Minute ? GridLabel::Harmonics : GridLabel::HarmonicsAndInterharmonics, small);
    m_harmonics->setColumnWidth(0, kHarmonicCaptionWidth);
    SetFixed(m_harmonics, 0, 0, QStringLiteral("n"));
    // Row r takes caption r-1 because row 0 is the heading row. value() yields an empty string
    // past the list's end.
    const QStringList harmonicCaptions = CGrid::RowLabelTexts(m_harmonics->LabelType());
    for (int r = 1; r < hRows; ++r) {
        m_harmonics->setRowHeight(r, kDataRowHeight);
        SetFixed(m_harmonics, r, 0, QString());
        Cell(m_harmonics, r, 0)->setData(Qt::AccessibleTextRole, harmonicCaptions.value(r - 1));
    }
    for (int c = 1; c < hColumns; ++c)
        SetFixed(m_harmonics, 0, c, QString::number(HarmonicColumnHeading(kind, c)));
    m_harmonics->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_harmonics->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // This grid scrolls only sideways, so its fixed height is every row, plus the frame, plus the
    // horizontal scroll bar. Its width is left to the layout.
    int hHeight = 2 * m_harmonics->frameWidth() + m_harmonics->horizontalScrollBar()->sizeHint().height();
    for (int r = 0; r < hRows; ++r)
        hHeight += m_harmonics->rowHeight(r);
    m_harmonics->setFixedHeight(hHeight);
    m_harmonics->setAccessibleName(QStringLiteral("Коэффициенты"));

    // The mark cells show "*" large.
    QFont markFont = font();
    markFont.setPointSize(kMarkPointSize);
    // Only mark cells get the large font; heading and caption cells keep the small one.
    for (int c = 1; c < kPhaseGridColumns; ++c)
        Cell(m_phases, 1, c)->setFont(markFont);
    for (int r = 0; r < rows; ++r) {
        // The large "*" sits high in its line; in the list's low rows it is kept at the top.
        Cell(m_quantities, r, 1)->setFont(markFont);
        Cell(m_quantities, r, 1)->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }
    for (int r = 1; r < hRows; ++r) {
        for (int c = 1; c < hColumns; ++c)
            Cell(m_harmonics, r, c)->setFont(markFont);
    }

    m_depth = new QLabel(this);
    m_depth->setObjectName(QStringLiteral("storageDepth"));
    m_depth->setAlignment(Qt::AlignRight | Qt::AlignTop);
    m_depth->setMinimumWidth(320);

    auto* title = new QLabel(QStringLiteral("Коэффициенты"), this);
    title->setObjectName(QStringLiteral("harmonicTitle"));
    auto* legendIcon = new QLabel(this);
    legendIcon->setPixmap(LegendIcon());
    auto* legend = new QLabel(QStringLiteral("Параметр выбран для архивирования"), this);
    legend->setObjectName(QStringLiteral("legend"));

    auto* top = new QHBoxLayout;
    top->addWidget(m_phases, 0, Qt::AlignTop);
    top->addStretch();
    top->addWidget(m_depth, 0, Qt::AlignTop);
    auto* middle = new QHBoxLayout;
    middle->addWidget(m_quantities, 0, Qt::AlignTop);
    middle->addSpacing(6);
    middle->addLayout(names);
    middle->addStretch();
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(legendIcon);
    bottom->addWidget(legend);
    bottom->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(top);
    layout->addSpacing(6);
    layout->addLayout(middle);
    layout->addSpacing(6);
    layout->addWidget(title);
    layout->addWidget(m_harmonics);
    layout->addLayout(bottom);
    layout->addStretch();

    // The space key acts on the current cell as a click does.
    for (CGrid* grid : {m_phases, m_quantities, m_harmonics})
        grid->installEventFilter(this);
    connect(m_phases, &QTableWidget::cellClicked, this, &CArchiveSubPage::OnPhaseClicked);
    connect(m_quantities, &QTableWidget::cellClicked, this, &CArchiveSubPage::OnQuantityClicked);
    connect(m_harmonics, &QTableWidget::cellClicked, this, &CArchiveSubPage::OnHarmonicClicked);
    ShowMarks();
    RefreshStorageDepth();
}

bool CArchiveSubPage::eventFilter(QObject* watched, QEvent* event)
{
    // The filter is installed only on the three grids, so the watched object is always a CGrid
    // here.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        auto* grid = static_cast<CGrid*>(watched);
        const int row = grid->currentRow();
        const int column = grid->currentColumn();
        // With no current cell (-1), the key passes on to normal handling. Otherwise it is
        // consumed, so the grid does not act on it as well.
        if (row >= 0 && column >= 0) {
            if (grid == m_phases)
                OnPhaseClicked(row, column);
            else if (grid == m_quantities)
                OnQuantityClicked(row, column);
            else
                OnHarmonicClicked(row, column);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CArchiveSubPage::SetMarks(const ArchiveMarks& marks)
{
    // ArchivePage refreshes the depth itself, and only for the showing tab.
    m_marks = marks;
    ShowMarks();
}

void CArchiveSubPage::ShowMarks()
{
    // PhaseCellBit and QuantityRowBit are dereferenced unchecked, so they must yield a bit for
    // every data cell. HarmonicCellBit may yield none, and such a cell always shows empty.
    for (int c = 1; c < kPhaseGridColumns; ++c)
        SetMark(m_phases, 1, c, IsMarked(m_marks, *PhaseCellBit(c)));
    for (int r = 0; r < m_quantities->rowCount(); ++r)
        SetMark(m_quantities, r, 1, IsMarked(m_marks, *QuantityRowBit(m_kind, r)));
    for (int r = 1; r < m_harmonics->rowCount(); ++r) {
        for (int c = 1; c < m_harmonics->columnCount(); ++c) {
            const auto bit = HarmonicCellBit(m_kind, r, c);
            SetMark(m_harmonics, r, c, bit && IsMarked(m_marks, *bit));
        }
    }
}

void CArchiveSubPage::RefreshStorageDepth()
{
    m_depth->setText(StorageDepthLabel(m_kind, m_marks));
}

// Only a real change redraws the grids and flags the model for saving. The depth is recomputed on
// every click regardless.
void CArchiveSubPage::AfterClick(bool changed)
{
    if (changed) {
        ShowMarks();
        modelChanged().Set();
    }
    RefreshStorageDepth();
}

void CArchiveSubPage::OnPhaseClicked(int row, int column)
{
    AfterClick(ClickPhaseGrid(m_marks, row, column));
}

void CArchiveSubPage::OnQuantityClicked(int row, int column)
{
    // A click anywhere in a row, caption included, goes to the same quantity.
    Q_UNUSED(column);
    AfterClick(ClickQuantityList(m_marks, m_kind, row));
}

void CArchiveSubPage::OnHarmonicClicked(int row, int column)
{
    // Heading and caption cells are passed on as well; ClickHarmonicGrid decides what they do.
    AfterClick(ClickHarmonicGrid(m_marks, m_kind, row, column));
}
