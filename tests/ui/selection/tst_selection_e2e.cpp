// "Архивируемые данные" and "Отклонения" in the main window against the meter-sim program: the
// window's read command shows the meter's selection, a change written back is what the meter
// then holds (read back with the command-line tool), and a short reply changes nothing. With
// LADOGRAF_SCREENSHOTS set to a folder it also saves the pictures the README shows.
#include "LimitSlots.h"
#include "MeterProcess.h"
#include "Screenshots.h"
#include "ScriptedPrompt.h"
#include "WindowFixture.h"
#include "device/DeviceMessages.h"
#include "device/PortScan.h"
#include "document/ConfigDoc.h"
#include "model/ConfigFile.h"
#include "model/ModelChanged.h"
#include "ui/connection/ConnectionPage.h"
#include "ui/selection/ArchivePage.h"
#include "ui/selection/ArchiveSubPage.h"
#include "ui/selection/LimitsPage.h"
#include "ui/setpoints/SetpointsPage.h"
#include "ui/setpoints/VoltagePage.h"
#include "ui/shell/ConfigView.h"
#include "ui/shell/MainFrame.h"
#include "ui/widgets/Grid.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

// What the meter holds at start: a minute archive of phases A and B without δU and δU(1), a
// day archive without interharmonics; three limits out of tree order.
ConfigModel MeterContent()
{
    // Starts from a new configuration and changes only the archive mask and three limit slots.
    // Each call builds the same model afresh, so the tests can use it again later as the expected
    // starting content.
    ConfigModel m = NewConfigModel();
    // Byte 0 holds 0x03, so bits 0 and 1 are set and bit 2 is clear. The minute phase grid is then
    // expected to mark columns 1 and 2 of row 1 but not column 3. Clicking column 3 later turns
    // the byte into 0x07.
    m.archive_mask[0] = 0x03;
    // Clears the six bytes 48 to 53. After the day harmonic row is clicked on, the write check
    // expects these six bytes and byte 54 all to read 0xFF.
    for (int i = 40 + 8; i < 40 + 14; ++i)
        m.archive_mask[std::size_t(i)] = 0;
    m.archive_mask[40 + 14] = 0xFE;  // interharmonic 49 (bit 48) off, flicker (bit 49) on
    // The slots are filled in the order 107, 9, 114. After a write, the meter holds 114, 9, 106,
    // 107, so the page writes the slots in its own order rather than keeping the file's order.
    PutSlot(m.deviation_limits.data(), 0, 107, 0, 0.2f, -0.2f);
    PutSlot(m.deviation_limits.data(), 1, 9, 0, 1.2345f, 0.0f);
    PutSlot(m.deviation_limits.data(), 2, 114, 1, 253.0f, 207.0f);
    return m;
}

// Scrolls before clicking because visualItemRect gives the cell's place in the viewport, and a
// cell scrolled out of view would be clicked at the wrong point.
void Click(CGrid* grid, int row, int column)
{
    grid->scrollToItem(grid->item(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(row, column)).center());
}

// A grid shows a selected bit as the text "*". Any other text, including an empty cell, counts as
// unmarked.
bool Marked(CGrid* grid, int row, int column) { return grid->item(row, column)->text() == QLatin1String("*"); }

} // namespace

// initTestCase writes meter.cfg and starts one meter process for the whole run. Each test gets a
// new window from init, pointed at that meter, and loses it in cleanup. Writes made by one test
// stay in the meter for the tests that run after it.
class SelectionEndToEndTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup() { m_frame.reset(); }

    void archiveReadShowsTheMeterAndAChangeIsWritten();
    void limitsReadShowsTheMeterAndAChangeIsWritten();
    void openThenSaveIsByteIdentical();
    void wiringSchemeClearsAndRestoresThePhases();
    void shortReadChangesNothing_data();
    void shortReadChangesNothing();

private:
    // Points the window's connection page at the meter's TCP port, so the read and write commands
    // that follow go to that process.
    void Connect(const MeterProcess& meter);
    ConfigModel ReadBackWithCli(const MeterProcess& meter, const QString& page);
    // The cast holds only as long as Page(PageId::Archive) returns the archive page type.
    CArhiveView* Archive() { return static_cast<CArhiveView*>(m_frame->View().Page(PageId::Archive)); }
    CLimitView* Limits() { return static_cast<CLimitView*>(m_frame->View().Page(PageId::Limits)); }

    // Started once in initTestCase and used by every test except shortReadChangesNothing, which
    // starts its own meter.
    MeterProcess m_meter;
    // Holds meter.cfg, the window's settings.ini and the files read back through the command-line
    // tool, all for the length of the run.
    QTemporaryDir m_dir;
    // Gives scripted answers to the window's dialogs and records which ones were shown.
    ScriptedPrompt m_prompt;
    std::unique_ptr<CMainFrame> m_frame;
};

void SelectionEndToEndTest::initTestCase()
{
    // Qt's test mode sends QStandardPaths locations to test folders, so the window never reads or
    // writes the user's real settings.
    QStandardPaths::setTestModeEnabled(true);
    const QString config = m_dir.filePath(QStringLiteral("meter.cfg"));
    QString error;
    QVERIFY2(SaveConfigFile(config, MeterContent(), &error), qPrintable(error));
    // Port 0 lets the system pick a free port. The tests then use whatever port TcpPort() reports.
    QVERIFY(m_meter.Start({QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--config"), config}));
}

void SelectionEndToEndTest::init()
{
    // Clears the record left by the previous test, so the exact comparisons of kinds() and texts()
    // see only this test's dialogs.
    m_prompt.clear();
    m_frame = MakeTestWindow(m_prompt, m_dir.filePath(QStringLiteral("settings.ini")));
    Connect(m_meter);
}

void SelectionEndToEndTest::Connect(const MeterProcess& meter)
{
    PointAtMeter(*m_frame->View().ConnectionPage(), meter.TcpPort());
}

ConfigModel SelectionEndToEndTest::ReadBackWithCli(const MeterProcess& meter, const QString& page)
{
    // The file is named after the page, as in "archive-back.cfg". Removing it first stops a failed
    // run from leaving an older file to be loaded.
    const QString file = m_dir.filePath(page + QStringLiteral("-back.cfg"));
    QFile::remove(file);
    QString out, err;
    const int code = RunProgram(QStringLiteral(LADOGRAF_CLI_PATH),
                                {QStringLiteral("read"), page, QStringLiteral("--tcp"),
                                 QStringLiteral("127.0.0.1:%1").arg(meter.TcpPort()), QStringLiteral("--address"),
                                 QStringLiteral("1"), QStringLiteral("--level"), QStringLiteral("1"),
                                 QStringLiteral("--password"), QStringLiteral("1111"), QStringLiteral("--cfg"), file},
                                &out, &err);
    // A failed run only logs the tool's error output. The caller's comparison of the loaded model
    // then decides whether the test fails.
    if (code != 0)
        qWarning("ladograf-cli read %s: %s", qPrintable(page), qPrintable(err));
    ConfigModel m = NewConfigModel();
    // A separate prompt, so any dialog raised while loading does not appear in m_prompt's record.
    ScriptedPrompt prompt;
    LoadConfigFile(file, m, prompt, nullptr);
    return m;
}

void SelectionEndToEndTest::archiveReadShowsTheMeterAndAChangeIsWritten()
{
    // The read command acts on the current tab. LoginNext answers the one login dialog, and the
    // check below proves that it was the only dialog shown.
    m_frame->View().SetCurrentTab(PageId::Archive);
    m_prompt.LoginNext(2, "2222");
    // Clearing the flag first means IsSet afterwards proves that this read raised it.
    modelChanged().Clear();
    m_frame->Action(command::kReadFromDevice)->trigger();
    QCOMPARE(m_prompt.kinds(), QStringList{QStringLiteral("auth")});
    QVERIFY(modelChanged().IsSet());
    QCOMPARE(m_frame->Document().Model().archive_mask, MeterContent().archive_mask);

    CArchiveSubPage* minute = Archive()->SubPage(ArchiveKind::Minute);
    QVERIFY(Marked(minute->PhaseGrid(), 1, 1));
    QVERIFY(Marked(minute->PhaseGrid(), 1, 2));
    QVERIFY(!Marked(minute->PhaseGrid(), 1, 3));
    QVERIFY(!Marked(minute->QuantityList(), 0, 1));
    QVERIFY(!Marked(minute->QuantityList(), 5, 1));
    QVERIFY(Marked(minute->QuantityList(), 6, 1));
    // 28 + 6 + 2 * (1 + 2 * 52) = 244 bytes: 37472 records of a minute.
    QCOMPARE(minute->StorageDepth()->text(), QStringLiteral("Глубина хранения:26 дн."));
    // Bytes 48 to 53 are zero and bit 48 of byte 54 is clear, so the cells in columns 1 and 49 of
    // row 2 are unmarked. Quantity row 8 comes from the 0xFE byte.
    CArchiveSubPage* day = Archive()->SubPage(ArchiveKind::Day);
    QVERIFY(!Marked(day->HarmonicGrid(), 2, 1));
    QVERIFY(!Marked(day->HarmonicGrid(), 2, 49));
    QVERIFY(Marked(day->QuantityList(), 8, 1));

    // One file per archive kind, indexed by tab. The list therefore assumes kArchiveKinds is four.
    const QStringList shots{"archive-minute.png", "archive-10min.png", "archive-2h.png", "archive-day.png"};
    for (int tab = 0; tab < kArchiveKinds; ++tab) {
        Archive()->SubPageTabs()->setCurrentIndex(tab);
        SaveShot(*m_frame, shots[tab]);
    }
    Archive()->SubPageTabs()->setCurrentIndex(0);

    // Sets bit 2 of byte 0, changing 0x03 into the 0x07 expected below.
    Click(minute->PhaseGrid(), 1, 3);
    Click(day->HarmonicGrid(), 2, 0);  // interharmonic 1 is off: the whole row comes on
    m_prompt.clear();
    // The session is already logged in, so the write should show no dialog. If one appears, the
    // failure message joins the dialog texts.
    m_frame->Action(command::kWriteToDevice)->trigger();
    QVERIFY2(m_prompt.shown().isEmpty(), qPrintable(m_prompt.texts().join(QLatin1Char('|'))));
    ConfigModel expected = MeterContent();
    expected.archive_mask[0] = 0x07;
    for (int i = 40 + 8; i < 40 + 14; ++i)
        expected.archive_mask[std::size_t(i)] = 0xFF;
    expected.archive_mask[40 + 14] = 0xFF;
    QCOMPARE(m_frame->Document().Model().archive_mask, expected.archive_mask);
    // The command-line tool reads over its own connection, so this checks what the meter now holds
    // rather than the window's model.
    QCOMPARE(ReadBackWithCli(m_meter, QStringLiteral("archive")).archive_mask, expected.archive_mask);
}

void SelectionEndToEndTest::limitsReadShowsTheMeterAndAChangeIsWritten()
{
    m_frame->View().SetCurrentTab(PageId::Limits);
    m_prompt.LoginNext(2, "2222");
    m_frame->Action(command::kReadFromDevice)->trigger();
    QCOMPARE(m_prompt.kinds(), QStringList{QStringLiteral("auth")});
    CLimitView* page = Limits();
    // The label counts the chosen limits, which are the three filled slots.
    QCOMPARE(page->findChild<QLabel*>(QStringLiteral("chosenCount"))->text(), QStringLiteral("3"));
    const auto& leaves = page->Selection().Leaves();
    // Searches the page's leaf list one by one for an id and returns -1 when the id is not there.
    auto leafOf = [&](ParameterId id) {
        for (std::size_t i = 0; i < leaves.size(); ++i) {
            if (leaves[i].id == id)
                return int(i);
        }
        return -1;
    };
    for (ParameterId id : {ParameterId{107, 0}, ParameterId{9, 0}, ParameterId{114, 1}})
        QCOMPARE(page->LeafItem(leafOf(id))->checkState(0), Qt::Checked);
    QCOMPARE(page->CategoryItem(0)->checkState(0), Qt::Checked);
    QCOMPARE(page->CategoryItem(1)->checkState(0), Qt::Unchecked);

    // Tick "Значение частоты" and type a new upper limit for the harmonic.
    const int frequency = leafOf(ParameterId{106, 0});
    // Clicks the leaf's check image, which ticks "Значение частоты" and raises the count from 3 to
    // 4.
    page->Tree()->scrollToItem(page->LeafItem(frequency));
    QTest::mouseClick(page->Tree()->viewport(), Qt::LeftButton, {}, page->ImageRect(page->LeafItem(frequency)).center());
    QCOMPARE(page->findChild<QLabel*>(QStringLiteral("chosenCount"))->text(), QStringLiteral("4"));
    page->CategoryItem(0)->setExpanded(true);
    page->CategoryItem(16)->setExpanded(true);
    // Selecting the (114, 1) leaf fills the lower edit from its slot: 207.0 is shown with two
    // decimals.
    page->Tree()->setCurrentItem(page->LeafItem(leafOf(ParameterId{114, 1})));
    QCOMPARE(page->LowerEdit()->text(), QStringLiteral("207.00"));
    page->Tree()->scrollToItem(page->Tree()->topLevelItem(0));
    SaveShot(*m_frame, QStringLiteral("limits.png"));
    const int harmonic = leafOf(ParameterId{9, 0});
    page->Tree()->setCurrentItem(page->LeafItem(harmonic));
    // The stored 1.2345 is shown as "1.23". The text typed next replaces it, and the slot then
    // holds exactly 4.5.
    QCOMPARE(page->UpperEdit()->text(), QStringLiteral("1.23"));
    page->UpperEdit()->selectAll();
    QTest::keyClicks(page->UpperEdit(), QStringLiteral("4.5"));

    m_prompt.clear();
    m_frame->Action(command::kWriteToDevice)->trigger();
    QVERIFY2(m_prompt.shown().isEmpty(), qPrintable(m_prompt.texts().join(QLatin1Char('|'))));
    // The expected table follows the tree order 114, 9, 106, 107. The newly ticked frequency leaf
    // gets 0 for both of its limits.
    ConfigModel expected = MeterContent();
    PutSlot(expected.deviation_limits.data(), 0, 114, 1, 253.0f, 207.0f);
    PutSlot(expected.deviation_limits.data(), 1, 9, 0, 4.5f, 0.0f);
    PutSlot(expected.deviation_limits.data(), 2, 106, 0, 0.0f, 0.0f);
    PutSlot(expected.deviation_limits.data(), 3, 107, 0, 0.2f, -0.2f);
    QCOMPARE(ReadBackWithCli(m_meter, QStringLiteral("limits")).deviation_limits, expected.deviation_limits);
}

// A file whose archive and limits the pages show exactly keeps those bytes through open and save.
void SelectionEndToEndTest::openThenSaveIsByteIdentical()
{
    // Every byte gets its own pattern value, truncated to 8 bits: byte 0 holds 3, byte 1 holds 32
    // and byte 9 holds 264 mod 256, which is 8. A byte the pages rewrite would therefore show in
    // the comparison.
    ConfigModel m = NewConfigModel();
    for (int i = 0; i < kArchiveMaskSize; ++i)
        m.archive_mask[std::size_t(i)] = quint8(i * 29 + 3);
    for (int i = 0; i < kDeviationLimitsSize; ++i)
        m.deviation_limits[std::size_t(i)] = quint8(i * 11 + 1);
    PutSlot(m.deviation_limits.data(), 0, 114, 1, 253.0f, 207.0f);
    PutSlot(m.deviation_limits.data(), 1, 9, 0, 1.2345f, -1.0f);
    PutSlot(m.deviation_limits.data(), 2, 107, 0, 0.2f, -0.2f);
    // Slots 3 onward, ten bytes each, get 0xFF in their first two bytes. The count of 3 below
    // shows the page then counts only the three slots set with PutSlot.
    for (int slot = 3; slot < kLimitSlots; ++slot)
        m.deviation_limits[std::size_t(slot * 10)] = m.deviation_limits[std::size_t(slot * 10 + 1)] = 0xFF;
    const QString original = m_dir.filePath(QStringLiteral("original.cfg"));
    const QString saved = m_dir.filePath(QStringLiteral("saved.cfg"));
    QString error;
    QVERIFY2(SaveConfigFile(original, m, &error), qPrintable(error));
    // Opening the file fills the pages. Saving must then give back the same bytes in both arrays.
    QVERIFY(m_frame->Document().OnOpenDocument(original));
    QCOMPARE(Limits()->findChild<QLabel*>(QStringLiteral("chosenCount"))->text(), QStringLiteral("3"));
    QVERIFY(m_frame->Document().OnSaveDocument(saved));
    ConfigModel back = NewConfigModel();
    ScriptedPrompt prompt;
    QVERIFY(LoadConfigFile(saved, back, prompt, nullptr));
    QCOMPARE(back.archive_mask, m.archive_mask);
    QCOMPARE(back.deviation_limits, m.deviation_limits);
}

// The voltage page's scheme radios reach the archive grids through the page's timer.
void SelectionEndToEndTest::wiringSchemeClearsAndRestoresThePhases()
{
    QWidget* voltage = m_frame->View().SetpointPage()->VoltagePage();
    // Finds a radio on the voltage page by its text and returns nullptr when none matches; the
    // QVERIFY below checks the result.
    auto radio = [&](const char* text) {
        for (QRadioButton* button : voltage->findChildren<QRadioButton*>()) {
            if (button->text() == QString::fromUtf8(text))
                return button;
        }
        return static_cast<QRadioButton*>(nullptr);
    };
    QRadioButton* threeWire = radio("Трёхпроводная");
    QRadioButton* fourWire = radio("Четырёхпроводная");
    auto* clear = voltage->findChild<QCheckBox*>(QStringLiteral("clearArchive"));
    QVERIFY(threeWire && fourWire && clear);
    m_frame->View().SetCurrentTab(PageId::Setpoints);
    // Brings the window to four-wire with the box ticked. The timer handler is called directly
    // instead of waiting for the timer.
    fourWire->click();
    if (!clear->isChecked())
        clear->click();
    Archive()->OnPhaseActionTimer();
    CGrid* dayPhases = Archive()->SubPage(ArchiveKind::Day)->PhaseGrid();
    QVERIFY(Marked(dayPhases, 1, 1));

    // The request waits in the document's state until the archive page takes it.
    threeWire->click();
    // Three-wire with the box ticked asks to clear. The timer handler takes the request, and the
    // state then goes back to None.
    QCOMPARE(m_frame->Document().State().ArchivePhaseRequest(), ArchivePhaseAction::Clear);
    Archive()->OnPhaseActionTimer();
    QCOMPARE(m_frame->Document().State().ArchivePhaseRequest(), ArchivePhaseAction::None);
    // For every archive kind, columns 1 to 3 of row 1 are cleared while column 4 stays marked.
    for (int k = 0; k < kArchiveKinds; ++k) {
        CGrid* phases = Archive()->SubPage(ArchiveKind(k))->PhaseGrid();
        QVERIFY(!Marked(phases, 1, 1) && !Marked(phases, 1, 2) && !Marked(phases, 1, 3));
        QVERIFY(Marked(phases, 1, 4));
    }
    // Going back to four-wire puts columns 1 to 3 back on.
    fourWire->click();
    Archive()->OnPhaseActionTimer();
    QVERIFY(Marked(dayPhases, 1, 1) && Marked(dayPhases, 1, 2) && Marked(dayPhases, 1, 3));
}

void SelectionEndToEndTest::shortReadChangesNothing_data()
{
    // The fault text goes unchanged to the meter's --fault option.
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("fault");
    QTest::newRow("archive") << int(PageId::Archive) << "short=60@0x0B/0x01";
    QTest::newRow("limits") << int(PageId::Limits) << "short=300@0x15/0x01";
}

void SelectionEndToEndTest::shortReadChangesNothing()
{
    QFETCH(int, page);
    QFETCH(QString, fault);
    // A second meter that lives only for this test. It starts from the same meter.cfg, and m_meter
    // is left as it was.
    MeterProcess faulty;
    QVERIFY(faulty.Start({QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--config"),
                          m_dir.filePath(QStringLiteral("meter.cfg")), QStringLiteral("--fault"), fault}));
    Connect(faulty);
    UncheckedReplies(*m_frame->View().ConnectionPage());
    // A copy taken before the read, so both arrays can be compared with it afterwards.
    const ConfigModel before = m_frame->Document().Model();
    m_frame->View().SetCurrentTab(PageId(page));
    m_prompt.LoginNext(1, "1111");
    modelChanged().Clear();
    // Calls the view's read handler directly instead of triggering the window action.
    m_frame->View().OnReadFromDevice();
    QCOMPARE(m_prompt.texts().last(), msg::kReadFailure);
    QCOMPARE(m_prompt.kinds().last(), QStringLiteral("warning"));
    QCOMPARE(m_frame->Document().Model().archive_mask, before.archive_mask);
    QCOMPARE(m_frame->Document().Model().deviation_limits, before.deviation_limits);
    // The window was never read, so it still shows its own model. Column 3 staying marked and a
    // count of 0 prove the failed read left the pages alone.
    QVERIFY(Marked(Archive()->SubPage(ArchiveKind::Minute)->PhaseGrid(), 1, 3));
    QCOMPARE(Limits()->findChild<QLabel*>(QStringLiteral("chosenCount"))->text(), QStringLiteral("0"));
    QVERIFY(!modelChanged().IsSet());
}

QTEST_MAIN(SelectionEndToEndTest)
#include "tst_selection_e2e.moc"
