// The page "Группы" in the main window: read from the meter-sim program through the
// window's own read command, change, write back and find the change in the meter; the Edit
// commands of the window on this tab; a ".cfg" opened and saved unchanged stays byte for
// byte. With LADOGRAF_SCREENSHOTS set to a folder it also saves the README's pictures.
#include "MeterProcess.h"
#include "Screenshots.h"
#include "ScriptedPrompt.h"
#include "TestFiles.h"
#include "WindowFixture.h"
#include "common/Cp1251.h"
#include "device/DeviceMessages.h"
#include "device/PortScan.h"
#include "document/ConfigDoc.h"
#include "model/ConfigFile.h"
#include "model/ModelChanged.h"
#include "ui/connection/ConnectionPage.h"
#include "ui/selection/DialogListElements.h"
#include "ui/selection/GroupsPage.h"
#include "ui/shell/ConfigView.h"
#include "ui/shell/MainFrame.h"
#include "ui/widgets/TreeList.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A configuration whose groups differ from a new one's: group 5 named and filled, a name
// with bytes after its zero byte, and a record the page cannot show exactly (count 60,
// no zero byte in the name).
ConfigModel WithGroups()
{
    ConfigModel m = NewConfigModel();
    // The voltage page stores the nominal voltages as it shows them ("%.3f"); a new
    // configuration's √3 × 220 V has more decimals, so the file takes the shown value.
    m.u_nom_line = 381.051;
    // groups[4] is shown as group 5, because rows are numbered from one.
    m.groups[4].SetNameText(cp1251::Encode(u"Моя группа"));
    m.groups[4].count = 2;
    m.groups[4].parameters[0] = ParameterId{114, 2, 0};
    m.groups[4].parameters[1] = ParameterId{20, 4, 0};
    // Group 2 gets a byte after its zero byte; the page cannot show it, but openAndSaveUnchanged
    // needs it kept.
    m.groups[1].name[12] = 'z';
    ParameterGroupRecord& odd = m.groups[5];
    odd.count = 60;
    // All 16 name bytes are filled with no zero byte; the page shows the first 15.
    std::memcpy(odd.name.data(), "0123456789ABCDEF", 16);
    // Only 50 entries are written although count says 60; i % 49 cycles the first field over 57 to
    // 105 (i = 49 gives 57 again) and i % 6 cycles the second over 0 to 5.
    for (int i = 0; i < 50; ++i)
        odd.parameters[size_t(i)] = ParameterId{quint16(57 + i % 49), quint8(i % 6), 0};
    return m;
}

} // namespace

// initTestCase writes the meter file once; each test gets a new window and a cleared prompt from
// init.
class GroupsEndToEndTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    ScriptedPrompt m_prompt;
    std::unique_ptr<CMainFrame> m_frame;
    QString m_meterFile;

    CGroupView* Page() { return static_cast<CGroupView*>(m_frame->View().Page(PageId::Groups)); }
    // Expanded groups put parameter rows between the group rows, so a group is found by its
    // one-based number in column 0; the result is -1 if no row has it.
    int RowOfGroup(int g)
    {
        for (int r = 0; r < Page()->List()->topLevelItemCount(); ++r) {
            if (Page()->List()->topLevelItem(r)->text(0) == QString::number(g + 1))
                return r;
        }
        return -1;
    }
    QString Text(int row, int column) { return Page()->List()->topLevelItem(row)->text(column); }

private slots:
    void initTestCase()
    {
        // Test mode keeps QStandardPaths out of the user's real folders.
        QStandardPaths::setTestModeEnabled(true);
        m_meterFile = m_dir.filePath(QStringLiteral("meter.cfg"));
        QString error;
        QVERIFY2(SaveConfigFile(m_meterFile, WithGroups(), &error), qPrintable(error));
    }
    void init()
    {
        // Cleared so that kinds() and shown() list only this test's prompts.
        m_prompt.clear();
        m_frame = MakeTestWindow(m_prompt, m_dir.filePath(QStringLiteral("settings.ini")));
        m_frame->View().SetCurrentTab(PageId::Groups);
    }
    void cleanup() { m_frame.reset(); }

    void readChangeAndWriteBack()
    {
        MeterProcess meter;
        // Port 0 lets the meter choose a free port, which TcpPort reports.
        QVERIFY(meter.Start({QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--config"), m_meterFile}));
        PointAtMeter(*m_frame->View().ConnectionPage(), meter.TcpPort());
        // Answers the one login prompt of the read with level 2 and its password.
        m_prompt.LoginNext(2, "2222");
        m_frame->Action(command::kReadFromDevice)->trigger();
        QCOMPARE(m_prompt.kinds(), QStringList{QStringLiteral("auth")});
        QVERIFY(modelChanged().IsSet());
        QCOMPARE(Page()->List()->topLevelItemCount(), 6);
        QCOMPARE(Text(4, 1), QStringLiteral("Моя группа"));
        QCOMPARE(Text(5, 1), QStringLiteral("0123456789ABCDE"));  // at most 15 name bytes
        // Expanding group 5 puts its two parameters at rows 5 and 6, ahead of group 6.
        Page()->OnRowActivated(4);
        QCOMPARE(Text(5, 3), QStringLiteral("Значение напряжения фазы C"));
        QCOMPARE(Text(6, 3), QStringLiteral("Коэффициент гармоники 14 фазы BC"));
        QCOMPARE(Text(6, 4), QStringLiteral("Ku14 BC"));
        Page()->OnRowActivated(7);
        // Group 6 is now at row 7, and expanding it adds 50 rows although its count is 60.
        QCOMPARE(Page()->List()->topLevelItemCount(), 6 + 2 + 50);  // at most 50 entries

        // "Частота" after the first parameter of group 5; delete the first entry of group 6.
        Page()->SetDialogRunner([](QDialog& d) {
            auto& add = dynamic_cast<CDialogListElements&>(d);
            add.ToggleItem(add.CategoryItem(16));
            add.AddButton()->click();
            return add.result();
        });
        // Row 5 is group 5's first parameter, so the additions go after it.
        Page()->SelectRow(5);
        Page()->OnAdd();
        // The rows shifted after the add, so group 6's first entry is found one row below its
        // caption.
        Page()->SelectRow(RowOfGroup(5) + 1);
        Page()->OnDelete();
        m_prompt.clear();
        m_frame->Action(command::kWriteToDevice)->trigger();
        // On failure the texts of any prompts shown are joined into the message.
        QVERIFY2(m_prompt.shown().isEmpty(), qPrintable(m_prompt.texts().join(QLatin1Char('|'))));

        // What the meter holds now, read by the command-line tool.
        const QString back = m_dir.filePath(QStringLiteral("back.cfg"));
        QString out, err;
        // The tool reads with level 1 and its own password, separately from the window's level 2
        // login.
        QCOMPARE(RunProgram(QStringLiteral(LADOGRAF_CLI_PATH),
                            {QStringLiteral("read"), QStringLiteral("groups"), QStringLiteral("--tcp"),
                             QStringLiteral("127.0.0.1:%1").arg(meter.TcpPort()), QStringLiteral("--address"),
                             QStringLiteral("1"), QStringLiteral("--level"), QStringLiteral("1"),
                             QStringLiteral("--password"), QStringLiteral("1111"), QStringLiteral("--cfg"), back},
                            &out, &err),
                 0);
        ConfigModel held = NewConfigModel();
        QString error;
        QVERIFY(LoadConfigFile(back, held, m_prompt, &error));
        ConfigModel expected = WithGroups();
        // Group 5 now holds its first entry, the two added ones, then its old second entry.
        expected.groups[4].count = 4;
        expected.groups[4].parameters[1] = ParameterId{106, 0, 0};
        expected.groups[4].parameters[2] = ParameterId{107, 0, 0};
        expected.groups[4].parameters[3] = ParameterId{20, 4, 0};
        ParameterGroupRecord& odd = expected.groups[5];
        // The 50 shown entries less the deleted first one give 49; the rest shift left and the
        // last slot is emptied.
        odd.count = 49;
        std::copy(odd.parameters.begin() + 1, odd.parameters.end(), odd.parameters.begin());
        odd.parameters[49] = ParameterId{};
        // The page kept 15 name bytes, so byte 15 goes back as zero.
        odd.name[15] = 0;
        for (int g = 0; g < kGroupCount; ++g)
            QCOMPARE(held.groups[size_t(g)].ToBytes().toHex(), expected.groups[size_t(g)].ToBytes().toHex());
    }

    void shortReadLeavesThePage()
    {
        MeterProcess meter;
        // The meter is started with a fault so that the read fails partway.
        QVERIFY(meter.Start({QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--config"),
                             m_meterFile, QStringLiteral("--fault"), QStringLiteral("short=300@0x10")}));
        PointAtMeter(*m_frame->View().ConnectionPage(), meter.TcpPort());
        UncheckedReplies(*m_frame->View().ConnectionPage());
        // A snapshot of the groups before the read, to show that a failed read changes nothing.
        const QByteArray before = GroupsToBytes(m_frame->Document().Model().groups);
        m_prompt.LoginNext(1, "1111");
        m_frame->View().OnReadFromDevice();
        QCOMPARE(m_prompt.texts().last(), msg::kReadFailure);
        QCOMPARE(GroupsToBytes(m_frame->Document().Model().groups), before);
        // The page still shows the new configuration's name, not the meter's "Моя группа".
        QCOMPARE(Text(4, 1), QStringLiteral("Группа 5"));
    }

    void editCommandsOfTheWindow()
    {
        Page()->OnRowActivated(0);
        Page()->SelectRow(1);
        m_frame->Action(command::kEditCut)->trigger();
        // Cutting group 1's first parameter leaves 15 of its entries.
        QCOMPARE(Page()->Groups().Group(0).parameters.size(), 15);
        Page()->SelectRow(RowOfGroup(4));
        m_frame->Action(command::kEditPaste)->trigger();
        // The clipboard keeps the cut entry after a paste, so two pastes add it twice to the empty
        // group 5.
        m_frame->Action(command::kEditPaste)->trigger();
        QCOMPARE(Page()->Groups().Group(4).parameters,
                 (QList<ParameterId>{ParameterId{114, 0, 0}, ParameterId{114, 0, 0}}));
        Page()->SelectRow(RowOfGroup(4) + 1);
        m_frame->Action(command::kEditCopy)->trigger();
        QCOMPARE(Page()->Groups().Clipboard(), std::optional<ParameterId>(ParameterId{114, 0, 0}));

        // On another tab the same commands leave the groups alone.
        m_frame->View().SetCurrentTab(PageId::Limits);
        // With the Limits tab current, a paste leaves group 5 with its two entries.
        m_frame->Action(command::kEditPaste)->trigger();
        QCOMPARE(Page()->Groups().Group(4).parameters.size(), 2);
    }

    void openAndSaveUnchanged()
    {
        QVERIFY(m_frame->Document().OnOpenDocument(m_meterFile));
        QCOMPARE(Text(5, 1), QStringLiteral("0123456789ABCDE"));
        const QString saved = m_dir.filePath(QStringLiteral("saved.cfg"));
        QVERIFY(m_frame->Document().OnSaveDocument(saved));
        // The opened file has a name byte after the zero byte and a 16-byte name without a zero
        // byte, and both must survive an unchanged save.
        QCOMPARE(FileBytes(saved), FileBytes(m_meterFile));
    }

    void screenshots()
    {
        if (qEnvironmentVariableIsEmpty("LADOGRAF_SCREENSHOTS"))
            QSKIP("LADOGRAF_SCREENSHOTS not set");
        Page()->OnRowActivated(1);
        Page()->SelectRow(3);
        SaveShot(*m_frame, "groups-page.png");
        // The dialog is built over the window with two leaves of category 0 and all of category 16
        // ticked, then shown for the picture.
        CDialogListElements dialog(50, RunModal, m_frame.get());
        dialog.CategoryItem(0)->setExpanded(true);
        dialog.ToggleItem(dialog.LeafItem(0, 0));
        dialog.ToggleItem(dialog.LeafItem(0, 6));
        dialog.CategoryItem(16)->setExpanded(true);
        dialog.ToggleItem(dialog.CategoryItem(16));
        dialog.show();
        SaveShot(dialog, "groups-add-dialog.png");
    }
};

QTEST_MAIN(GroupsEndToEndTest)
#include "tst_groups_e2e.moc"
