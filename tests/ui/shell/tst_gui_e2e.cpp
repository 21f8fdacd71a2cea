// The main window against the virtual meter over TCP: "Проверка связи", the read and write
// commands' identification and version check, and "Сменить пароль". With LADOGRAF_SCREENSHOTS
// set to a folder it also saves the pictures the README shows.
#include "MeterProcess.h"
#include "Screenshots.h"
#include "ScriptedPrompt.h"
#include "WindowFixture.h"
#include "common/Cp1251.h"
#include "device/DeviceMessages.h"
#include "device/PortScan.h"
#include "document/ConfigDoc.h"
#include "model/ModelChanged.h"
#include "ui/connection/ConnectionPage.h"
#include "ui/shell/AboutBox.h"
#include "ui/shell/ConfigView.h"
#include "ui/shell/MainFrame.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>


// One simulator process serves every test. init builds a fresh window pointed at its port, and
// cleanup destroys that window before the next one is made.
class GuiEndToEndTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    // Every test's window uses the same settings path in m_dir, so a window's stored settings are
    // what the next window starts from.
    void cleanup() { m_frame.reset(); }

    void testConnectionShowsTheIdentity();
    void readOnTheConnectionTabIdentifiesOnlyWhenTheModelHasNoIdentity();
    void writeRefusesAnotherMetersConfiguration();
    void writeAdoptsTheMetersIdentityIntoANewConfiguration();
    void changePassword();

private:
    // The connection page's widgets are found by object name. Label dereferences without a check,
    // so a wrong name crashes rather than fails.
    QLineEdit* Edit(const char* name) { return Page()->findChild<QLineEdit*>(QString::fromLatin1(name)); }
    QString Label(const char* name) { return Page()->findChild<QLabel*>(QString::fromLatin1(name))->text(); }
    CFirstView* Page() { return m_frame->View().ConnectionPage(); }
    void ClickTest() { Page()->findChild<QPushButton*>(QStringLiteral("testConnection"))->click(); }

    // Started once in initTestCase; any state a test leaves in the meter is seen by the tests
    // after it.
    MeterProcess m_meter;
    QTemporaryDir m_dir;
    ScriptedPrompt m_prompt;
    std::unique_ptr<CMainFrame> m_frame;
};

void GuiEndToEndTest::initTestCase()
{
    // Test mode keeps standard paths out of the user's own folders.
    QStandardPaths::setTestModeEnabled(true);
    // Port 0 lets the simulator take a free port. TcpPort then reports which one, and it must not
    // be 0.
    QVERIFY(m_meter.Start({QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0")}));
    QVERIFY(m_meter.TcpPort() != 0);
}

void GuiEndToEndTest::init()
{
    m_prompt.clear();
    m_frame = MakeTestWindow(m_prompt, m_dir.filePath(QStringLiteral("settings.ini")));
    // Sets the connection page to the local host and the simulator's port.
    PointAtMeter(*Page(), m_meter.TcpPort());
}

void GuiEndToEndTest::testConnectionShowsTheIdentity()
{
    // The next login prompt is answered with level 1 and password "1111".
    m_prompt.LoginNext(1, "1111");
    ClickTest();
    // The link test asks for exactly one thing, the login. The identity labels then show the
    // meter's serial, versions and model.
    QCOMPARE(m_prompt.kinds(), QStringList{QStringLiteral("auth")});
    QCOMPARE(Label("serialValue"), QStringLiteral("12345"));
    QCOMPARE(Label("versionValue"), QStringLiteral("1.7.0 / 2.1.3"));
    QCOMPARE(Label("modelValue"), QStringLiteral("Ворант-ПКЭ-1.7"));
    // For a TCP link the connection pane shows the host alone.
    QCOMPARE(m_frame->ConnectionPane()->text(), QStringLiteral("127.0.0.1"));
    QCOMPARE(m_frame->Document().Model().connection_address, 1);
    SaveShot(*m_frame, "connection-page.png");

    CAboutDlg about(m_frame.get());
    about.show();
    SaveShot(about, "about-box.png");
}

void GuiEndToEndTest::readOnTheConnectionTabIdentifiesOnlyWhenTheModelHasNoIdentity()
{
    // With both the firmware version and the modification filled in, the model already has an
    // identity. A read on the connection tab then sends nothing, so no login is asked.
    ConfigModel& model = m_frame->Document().Model();
    model.firmware_version = "1.0.0 / 1.0.0";
    model.modification = "x";
    m_frame->View().OnReadFromDevice();
    QVERIFY(m_prompt.shown().isEmpty());  // nothing was sent: no login was needed

    // Clearing both makes the next read identify the meter again.
    model.firmware_version.clear();
    model.modification.clear();
    // An address typed but not yet stored stays as typed after the identification.
    Edit("ethernetAddress")->setText(QStringLiteral("0001"));
    // Triggered through the action, as from the menu; the typed "0001" must survive the
    // identification's refresh of the page.
    m_prompt.LoginNext(1, "1111");
    m_frame->Action(command::kReadFromDevice)->trigger();
    QCOMPARE(Edit("ethernetAddress")->text(), QStringLiteral("0001"));
    QCOMPARE(m_prompt.kinds(), QStringList{QStringLiteral("auth")});
    QCOMPARE(model.firmware_version, QByteArray("1.7.0 / 2.1.3"));
    QCOMPARE(Label("versionValue"), QStringLiteral("1.7.0 / 2.1.3"));
    QCOMPARE(Label("modelValue"), QStringLiteral("Ворант-ПКЭ-1.7"));
    // The message pane is back to its idle text, a single space, after the command.
    QCOMPARE(m_frame->MessagePane()->text(), QStringLiteral(" "));
}

void GuiEndToEndTest::writeRefusesAnotherMetersConfiguration()
{
    ConfigModel& model = m_frame->Document().Model();
    // The version differs from the simulator's "2.1.3" in its last part only, and that is enough
    // for the write to refuse after the login.
    model.firmware_version = "1.7.0 / 2.1.4";
    model.modification = cp1251::Encode(u"Ворант-ПКЭ-1.7");
    m_frame->View().SetCurrentTab(PageId::Groups);
    m_prompt.LoginNext(1, "1111");
    m_frame->Action(command::kWriteToDevice)->trigger();
    // A login, then one error box with the version-conflict text; the model's version is not
    // overwritten.
    QCOMPARE(m_prompt.kinds(), (QStringList{QStringLiteral("auth"), QStringLiteral("error")}));
    QCOMPARE(m_prompt.texts().last(), msg::kVersionConflict);
    QCOMPARE(model.firmware_version, QByteArray("1.7.0 / 2.1.4"));
}

void GuiEndToEndTest::writeAdoptsTheMetersIdentityIntoANewConfiguration()
{
    // The groups go out after the identification: one login at the second level, no question.
    m_frame->View().SetCurrentTab(PageId::Groups);
    // Level 2 with "2222": one login covers both the identification and the groups write.
    m_prompt.LoginNext(2, "2222");
    m_frame->View().OnWriteToDevice();
    QCOMPARE(m_prompt.kinds(), QStringList{QStringLiteral("auth")});
    // The model had no identity, so the write takes the meter's version and its model name,
    // CP1251-encoded.
    QCOMPARE(m_frame->Document().Model().firmware_version, QByteArray("1.7.0 / 2.1.3"));
    QCOMPARE(m_frame->Document().Model().modification, cp1251::Encode(u"Ворант-ПКЭ-1.7"));
    // The connection page shows it, so storing the pages (a save, a print) keeps it.
    QCOMPARE(Label("versionValue"), QStringLiteral("1.7.0 / 2.1.3"));
    // CollectPages copies the pages back into the model. The version survives because the
    // connection page now shows it.
    m_frame->View().CollectPages();
    QCOMPARE(m_frame->Document().Model().firmware_version, QByteArray("1.7.0 / 2.1.3"));

    // An unreachable meter: the identification fails with the exchange-failure error.
    Edit("tcpPort")->setText(QStringLiteral("1"));
    // With port 1 nothing answers, and clearing the version forces the identification that then
    // fails.
    m_frame->Document().Model().firmware_version.clear();
    m_prompt.clear();
    m_frame->View().OnWriteToDevice();
    QCOMPARE(m_prompt.texts().last(), msg::kExchangeFailure);
    QCOMPARE(m_prompt.kinds().last(), QStringLiteral("error"));
}

void GuiEndToEndTest::changePassword()
{
    // The password dialog is replaced by a function returning the change. The result is one
    // message naming level 2 and an engine access level of 2.
    m_frame->View().SetPasswordDialog([] {
        return std::optional<CConfigView::PasswordChange>(CConfigView::PasswordChange{1, "2222", "2222"});
    });
    m_frame->Action(command::kChangePassword)->trigger();
    QCOMPARE(m_prompt.texts(), QStringList{msg::PasswordChanged(2)});
    QCOMPARE(m_frame->View().Processor().AccessLevel(), 2);

    // A cancelled dialog does nothing.
    m_prompt.clear();
    // An empty optional is a cancelled dialog: nothing is sent and nothing is shown.
    m_frame->View().SetPasswordDialog([] { return std::optional<CConfigView::PasswordChange>(); });
    m_frame->View().OnChangePassword();
    QVERIFY(m_prompt.shown().isEmpty());
}

QTEST_MAIN(GuiEndToEndTest)
#include "tst_gui_e2e.moc"
