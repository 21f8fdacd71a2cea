// The page "Архивируемые данные" offscreen: the depth label of each sub-page, clicks on the
// real grids, the three-wire action on its timer, what a store keeps and what a load shows.
#include "document/DocumentState.h"
#include "model/ConfigModel.h"
#include "model/ModelChanged.h"
#include "ui/selection/ArchivePage.h"
#include "ui/selection/ArchiveSubPage.h"
#include "ui/widgets/Grid.h"

#include <QAccessible>
#include <QLabel>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

// Scrolling first matters because the harmonic grids are wider than the 1000-pixel view, and a
// cell outside the viewport would get a rectangle the click cannot reach.
void Click(CGrid* grid, int row, int column)
{
    grid->scrollToItem(grid->item(row, column));
    const QRect cell = grid->visualItemRect(grid->item(row, column));
    // The click goes through the viewport's real mouse events, so the grid's own press handling
    // runs rather than a slot called directly.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

// Only the exact text "*" counts as marked; an empty cell or any other text counts as clear.
bool Marked(CGrid* grid, int row, int column) { return grid->item(row, column)->text() == QLatin1String("*"); }

// Reads the depth caption that the sub-page of that kind shows, which changes as its marks change.
QString Depth(CArhiveView& view, ArchiveKind kind) { return view.SubPage(kind)->StorageDepth()->text(); }

} // namespace

// The view, model and state are rebuilt before each test, so no test sees another test's clicks or
// requests.
class ArchivePageTest : public QObject {
    Q_OBJECT
private:
    // Held by pointer so that cleanup can destroy the view and init can build a new one for each
    // test.
    std::unique_ptr<CArhiveView> m_view;
    // A new configuration, loaded into the view in init; tests write into it with a store and then
    // compare its bytes.
    ConfigModel m_model;
    // Where the voltage page leaves its request.
    DocumentState m_state;

    CArchiveSubPage* Sub(ArchiveKind kind) { return m_view->SubPage(kind); }

private slots:
    // The order matters: the view is attached to the state before anything can post a request, and
    // it is shown before the load so the grids have real geometry for clicks and isVisible.
    void init()
    {
        m_state = DocumentState();
        m_model = NewConfigModel();
        m_view = std::make_unique<CArhiveView>();
        m_view->AttachState(m_state);
        m_view->resize(1000, 600);
        m_view->show();
        m_view->ExchangeWithModel(m_model, ModelDirection::Load);
        // The flag is cleared after the load so that each test sees only the changes its own
        // actions raise.
        modelChanged().Clear();
    }
    void cleanup() { m_view.reset(); }

    // The tab index is also cast to ArchiveKind, so tab order and kind order must agree; the
    // minute caption has no space after the colon and the others do, and the expected strings keep
    // that difference.
    void newConfigurationDepths_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("label");
        QTest::newRow("minute") << 0 << "Глубина хранения:9 дн.";
        QTest::newRow("10 minutes") << 1 << "Глубина хранения: 9 дн.";
        QTest::newRow("2 hours") << 2 << "Глубина хранения: 31 дн.";
        QTest::newRow("day/week") << 3 << "Глубина хранения: 105 дн. / 441 дн.";
    }
    void newConfigurationDepths()
    {
        QFETCH(int, tab);
        QFETCH(QString, label);
        // The tab is made current first so the depth label is on screen and isVisible can hold.
        m_view->SubPageTabs()->setCurrentIndex(tab);
        QCOMPARE(Depth(*m_view, ArchiveKind(tab)), label);
        QVERIFY(Sub(ArchiveKind(tab))->StorageDepth()->isVisible());
        QCOMPARE(m_view->SubPageTabs()->tabText(tab),
                 (QStringList{"Минутные значения", "Значения за 10 минут", "Значения за 2 часа", "ПКЭ (сутки/неделя)"}[tab]));
    }

    void gridShapes()
    {
        CArchiveSubPage* minute = Sub(ArchiveKind::Minute);
        CArchiveSubPage* day = Sub(ArchiveKind::Day);
        // Row 0 of each grid holds captions; the minute harmonic grid starts at order 2 in 50
        // columns, while the day grid starts at order 1 in 51 columns with "n" in the corner.
        QCOMPARE(minute->PhaseGrid()->item(0, 0)->text(), QStringLiteral("Фаза"));
        QCOMPARE(minute->PhaseGrid()->item(0, 4)->text(), QStringLiteral("AB"));
        QCOMPARE(minute->QuantityList()->rowCount(), 9);
        QCOMPARE(day->QuantityList()->rowCount(), 16);
        QCOMPARE(minute->HarmonicGrid()->columnCount(), 50);
        QCOMPARE(minute->HarmonicGrid()->item(0, 1)->text(), QStringLiteral("2"));
        QCOMPARE(day->HarmonicGrid()->columnCount(), 51);
        QCOMPARE(day->HarmonicGrid()->item(0, 1)->text(), QStringLiteral("1"));
        QCOMPARE(day->HarmonicGrid()->item(0, 0)->text(), QStringLiteral("n"));
        // The cells without a choice stay empty in a new configuration.
        QVERIFY(!Marked(day->HarmonicGrid(), 1, 1));
        // In a new configuration, row 1 column 1 and row 2 column 50 of the day grid stay unmarked
        // while their neighbours in columns 2 and 49 are marked.
        QVERIFY(!Marked(day->HarmonicGrid(), 2, 50));
        QVERIFY(Marked(day->HarmonicGrid(), 1, 2));
        QVERIFY(Marked(day->HarmonicGrid(), 2, 49));
        // Row 8 is named only on the 10-minute and 2-hour sub-pages; on the minute sub-page its
        // caption is empty, which is the unnamed row in loadThenStoreIsByteIdentical.
        QCOMPARE(Sub(ArchiveKind::TenMinute)->findChild<QLabel*>("quantityName8")->text(), QStringLiteral("Кратковременная доза фликера"));
        QCOMPARE(Sub(ArchiveKind::TwoHour)->findChild<QLabel*>("quantityName8")->text(), QStringLiteral("Длительная доза фликера"));
        QCOMPARE(minute->findChild<QLabel*>("quantityName8")->text(), QString());
        QCOMPARE(minute->QuantityList()->LabelType(), 3);
        QCOMPARE(Sub(ArchiveKind::TenMinute)->QuantityList()->LabelType(), 9);
        QCOMPARE(Sub(ArchiveKind::TwoHour)->QuantityList()->LabelType(), 10);
        QCOMPARE(day->QuantityList()->LabelType(), 2);
        QCOMPARE(minute->HarmonicGrid()->LabelType(), 11);
        QCOMPARE(day->HarmonicGrid()->LabelType(), 12);

        // Screen readers get the painted captions through the table interface.
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(day->QuantityList());
        // The table interface is checked before cellAt is used, because every later line goes
        // through it.
        QVERIFY(list && list->tableInterface());
        QCOMPARE(list->tableInterface()->cellAt(0, 0)->text(QAccessible::Name), QStringLiteral("δU"));
        QCOMPARE(list->tableInterface()->cellAt(12, 0)->text(QAccessible::Name), QStringLiteral("Δtпр"));
        // Column 0 carries the painted caption and column 1 the mark, so row 12 is marked in a new
        // configuration.
        QCOMPARE(list->tableInterface()->cellAt(12, 1)->text(QAccessible::Name), QStringLiteral("*"));
        QAccessibleInterface* harmonics = QAccessible::queryAccessibleInterface(day->HarmonicGrid());
        QCOMPARE(harmonics->text(QAccessible::Name), QStringLiteral("Коэффициенты"));
        QCOMPARE(harmonics->tableInterface()->cellAt(2, 0)->text(QAccessible::Name), QStringLiteral("KUig(n)"));
    }

    // Clearing the phases and the three phase-free quantities leaves an empty record; K0u alone
    // makes it 30 bytes.
    void clicksDownToNothingAndK0u()
    {
        CArchiveSubPage* minute = Sub(ArchiveKind::Minute);
        Click(minute->PhaseGrid(), 1, 0);  // A is marked: all six are cleared
        // Columns 1 to 6 of row 1 are the six phase cells that the caption click in column 0
        // cleared.
        for (int c = 1; c <= 6; ++c)
            QVERIFY(!Marked(minute->PhaseGrid(), 1, c));
        // A click raises the change flag at once, even though the model's bytes change only at a
        // store.
        QVERIFY(modelChanged().IsSet());
        Click(minute->QuantityList(), 2, 0);  // K0u, by its caption
        Click(minute->QuantityList(), 3, 1);  // K2u, by its mark
        Click(minute->QuantityList(), 4, 1);  // δU1
        QCOMPARE(Depth(*m_view, ArchiveKind::Minute), QStringLiteral("Глубина хранения:0 дн."));
        // Clicking K0u's mark again gives the record with K0u alone, so the depth goes from 0 to
        // 211 days.
        Click(minute->QuantityList(), 2, 1);
        QVERIFY(Marked(minute->QuantityList(), 2, 1));
        QCOMPARE(Depth(*m_view, ArchiveKind::Minute), QStringLiteral("Глубина хранения:211 дн."));
        Click(minute->PhaseGrid(), 1, 0);  // A is not marked: all six come back
        QVERIFY(Marked(minute->PhaseGrid(), 1, 6));

        // The day tab is made current so its grids are on screen for the clicks.
        m_view->SubPageTabs()->setCurrentIndex(3);
        CArchiveSubPage* day = Sub(ArchiveKind::Day);
        Click(day->PhaseGrid(), 1, 0);
        for (int r : {2, 3, 4, 13, 14, 15})
            Click(day->QuantityList(), r, 1);
        // The day sub-page shows two depths, and both reach 0 once its phases and these six
        // quantities are cleared.
        QCOMPARE(Depth(*m_view, ArchiveKind::Day), QStringLiteral("Глубина хранения: 0 дн. / 0 дн."));
    }

    // On the minute sub-page the harmonic row's caption looks at order 3, in column 2.
    void minuteCaptionDecidedByOrderThree()
    {
        // Here column 1 is order 2 and column 2 is order 3, so clearing order 2 first shows that
        // only order 3 decides the caption click.
        CGrid* grid = Sub(ArchiveKind::Minute)->HarmonicGrid();
        Click(grid, 1, 1);  // clear order 2
        QVERIFY(!Marked(grid, 1, 1));
        Click(grid, 1, 0);  // order 3 is marked: the row is cleared
        for (int c = 1; c < 50; ++c)
            QVERIFY2(!Marked(grid, 1, c), qPrintable(QString::number(c)));
        Click(grid, 1, 0);
        for (int c = 1; c < 50; ++c)
            QVERIFY(Marked(grid, 1, c));
        // A column header toggles that column's cell in row 1; here order 50 goes from marked to
        // clear.
        Click(grid, 0, 49);  // header of order 50
        QVERIFY(!Marked(grid, 1, 49));
        grid->setCurrentCell(1, 49);
        // Space on the current cell acts like a click and marks order 50 again.
        QTest::keyClick(grid, Qt::Key_Space);  // the keyboard's click
        QVERIFY(Marked(grid, 1, 49));
        modelChanged().Clear();
        Click(grid, 0, 0);  // the corner
        // The corner cell has no action, so the change flag stays clear.
        QVERIFY(!modelChanged().IsSet());
    }

    void headerOfColumnOneDoesNothing()
    {
        CGrid* grid = Sub(ArchiveKind::TenMinute)->HarmonicGrid();
        // The tab is made current before the first click so this grid is on screen.
        m_view->SubPageTabs()->setCurrentIndex(1);
        Click(grid, 0, 1);
        // The header of column 1 changes nothing: row 2 stays marked and no change is flagged.
        QVERIFY(Marked(grid, 2, 1));
        QVERIFY(!modelChanged().IsSet());
        Click(grid, 0, 50);
        // After the header clicks on columns 50 and 7, the checked cells of those columns are
        // clear.
        QVERIFY(!Marked(grid, 1, 50));
        Click(grid, 0, 7);
        QVERIFY(!Marked(grid, 1, 7));
        QVERIFY(!Marked(grid, 2, 7));
    }

    void threeWireClearThenRestore()
    {
        // The timer runs from construction with a 1000 ms interval; the test calls
        // OnPhaseActionTimer itself rather than waiting for it.
        QVERIFY(m_view->PhaseActionTimer()->isActive());
        QCOMPARE(m_view->PhaseActionTimer()->interval(), 1000);
        CGrid* tenPhases = Sub(ArchiveKind::TenMinute)->PhaseGrid();
        Click(tenPhases, 1, 2);  // B off on the 10-minute sub-page
        // Cleared after the user's click, so the later check proves that the Clear action itself
        // raised the flag.
        modelChanged().Clear();

        m_state.RequestArchivePhases(ArchivePhaseAction::Clear);
        m_view->OnPhaseActionTimer();
        // The request is reset to None once handled, so a later tick does not repeat it.
        QCOMPARE(m_state.ArchivePhaseRequest(), ArchivePhaseAction::None);
        // On every sub-page, columns 1 to 3 (the single phases) are cleared while column 4, "AB",
        // stays marked.
        for (int k = 0; k < kArchiveKinds; ++k) {
            CGrid* phases = Sub(ArchiveKind(k))->PhaseGrid();
            for (int c = 1; c <= 3; ++c)
                QVERIFY(!Marked(phases, 1, c));
            QVERIFY(Marked(phases, 1, 4));
        }
        QVERIFY(modelChanged().IsSet());
        // Fewer marked phases make each record smaller, so the minute depth rises from 9 to 17
        // days.
        QCOMPARE(Depth(*m_view, ArchiveKind::Minute), QStringLiteral("Глубина хранения:17 дн."));
        // The model follows at the next store only.
        QCOMPARE(m_model.archive_mask[0], quint8(0xFF));

        m_state.RequestArchivePhases(ArchivePhaseAction::Restore);
        m_view->OnPhaseActionTimer();
        QCOMPARE(m_state.ArchivePhaseRequest(), ArchivePhaseAction::None);
        QVERIFY(Marked(Sub(ArchiveKind::Minute)->PhaseGrid(), 1, 1));
        // Restore returns each sub-page to its marks from before the Clear, not to all marked: B
        // stays off where the user turned it off.
        QVERIFY(!Marked(tenPhases, 1, 2));
        QVERIFY(Marked(tenPhases, 1, 1));
        QCOMPARE(Depth(*m_view, ArchiveKind::Minute), QStringLiteral("Глубина хранения:9 дн."));
    }

    void restoreWithoutClearMarksThePhases()
    {
        // With every mask byte zero there are no earlier marks to return to, and Restore marks the
        // three single phases instead.
        m_model.archive_mask.fill(0);
        m_view->ExchangeWithModel(m_model, ModelDirection::Load);
        m_state.RequestArchivePhases(ArchivePhaseAction::Restore);
        m_view->OnPhaseActionTimer();
        for (int k = 0; k < kArchiveKinds; ++k) {
            CGrid* phases = Sub(ArchiveKind(k))->PhaseGrid();
            for (int c = 1; c <= 6; ++c)
                QCOMPARE(Marked(phases, 1, c), c <= 3);
        }
        m_view->ExchangeWithModel(m_model, ModelDirection::Store);
        // After the store, each of the bytes at offsets 0, 8, 24 and 40 is 0x07, the three low
        // bits set, one byte per sub-page.
        for (int offset : {0, 8, 24, 40})
            QCOMPARE(m_model.archive_mask[std::size_t(offset)], quint8(0x07));
    }

    // A store writes what the grids show and keeps every bit the grids do not show.
    void storeKeepsUnlistedBits()
    {
        Click(Sub(ArchiveKind::Day)->QuantityList(), 15, 1);  // idle time: Q1 bit 56
        m_view->ExchangeWithModel(m_model, ModelDirection::Store);
        std::array<quint8, kArchiveMaskSize> expected;
        // A new configuration's mask is all 0xFF; the one click clears only the low bit of byte 40
        // + 15, giving 0xFE.
        expected.fill(0xFF);
        expected[40 + 15] = 0xFE;
        QCOMPARE(m_model.archive_mask, expected);
    }

    // Whatever bytes come in go out unchanged when nothing is clicked; the minute sub-page's
    // unnamed row never reaches the file.
    void loadThenStoreIsByteIdentical()
    {
        // The value i * 37 + 11 wraps to a byte (i = 0 gives 11, i = 7 gives 270 − 256 = 14),
        // which mixes set and clear bits across the whole mask.
        for (int i = 0; i < kArchiveMaskSize; ++i)
            m_model.archive_mask[std::size_t(i)] = quint8(i * 37 + 11);
        const auto bytes = m_model.archive_mask;
        m_view->ExchangeWithModel(m_model, ModelDirection::Load);
        // Clicking the minute sub-page's unnamed row 8 must not show in the stored bytes.
        Click(Sub(ArchiveKind::Minute)->QuantityList(), 8, 1);
        ConfigModel out = NewConfigModel();
        // The target already holds the same bytes, so the bits that the grids do not show compare
        // equal as well.
        out.archive_mask = bytes;
        m_view->ExchangeWithModel(out, ModelDirection::Store);
        QCOMPARE(out.archive_mask, bytes);
        // The two-hour sub-page's marks must equal those derived from the loaded model.
        QCOMPARE(Sub(ArchiveKind::TwoHour)->Marks(), MarksFromModel(m_model, ArchiveKind::TwoHour));
    }
};

// Runs every slot in order, with init and cleanup around each test function and one run per data
// row.
QTEST_MAIN(ArchivePageTest)
#include "tst_archivepage.moc"
