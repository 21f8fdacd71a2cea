// The connection page and the two password dialogs, against the virtual meter in memory.
#include "MemoryLink.h"
#include "MeterSim.h"
#include "ScriptedPrompt.h"
#include "common/Cp1251.h"
#include "device/DeviceMessages.h"
#include "device/EthernetPort.h"
#include "device/MeterConnection.h"
#include "device/ProcessCommand.h"
#include "document/AppSettings.h"
#include "model/ConfigModel.h"
#include "ui/connection/ConnectionPage.h"
#include "ui/widgets/AccessibleControls.h"
#include "ui/widgets/PasswordDialogs.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

namespace {

// A connection page wired to an in-memory meter on its serial link.
struct Bench {
    // The meter and its in-memory link are declared before the connection and the page, so they
    // are built first and destroyed last.
    MeterSim meter;
    MemoryLink serial{meter};
    ScriptedPrompt prompt;
    // The engine and ethernet references below come from the connection, so they must be declared
    // after it: members are initialized in declaration order.
    MeterConnection connection{prompt};
    CProcessCommand& engine = connection.Engine();
    CEthernetPort& ethernet = connection.EthernetLink();
    ConfigModel model;
    CFirstView page;
    QString systemAddress;

    Bench()
    {
        // A no-op pause keeps the engine's waits from slowing the tests.
        engine.SetPauseFunction([](int) {});
        // The serial link is replaced by the in-memory one, so a serial test reaches the virtual
        // meter; the ethernet link stays the connection's own.
        connection.SubstituteLink(LinkKind::Serial, &serial);
        page.SetConnection(&connection);
        page.SetModel(&model);
        // The sink records the address text the page reports, so a test can see whether anything
        // was sent and what it was.
        page.SetSystemAddressSink([this](const QString& text) { systemAddress = text; });
        page.AttachProcessCommand(&engine);
    }
    // The page's settings as the next command hands them to the connection.
    void ApplySettings() { connection.Apply(page.CurrentSettings()); }
    // Applies the page's settings and returns the transport the engine then holds, which is the
    // link the next command would use.
    CSerial* NextTransport()
    {
        ApplySettings();
        return engine.Transport();
    }
    // Looks a child up by object name, so the names here must match those the page gives its
    // controls.
    template <typename T> T* Child(const char* name) { return page.findChild<T*>(QString::fromLatin1(name)); }
    QLineEdit* Edit(const char* name) { return Child<QLineEdit>(name); }
    QString Label(const char* name) { return Child<QLabel>(name)->text(); }
    // Clicks the link-test button. As the tests below show, this runs the address check, the login
    // and the identification in turn.
    void Test() { Child<QPushButton>("testConnection")->click(); }
};

} // namespace

class ConnectionPageTest : public QObject {
    Q_OBJECT
private slots:
    void addressCopiesToTheChosenLink();
    void enableRulesFollowTheLinkChoice();
    void linkChoiceRetargetsTheEngine();
    void tooltips();
    void accessibleNames_data();
    void accessibleNames();
    void readerHearsValuesAndGroupedLabels();
    void invalidAddressSendsNothing_data();
    void invalidAddressSendsNothing();
    void identificationFillsPageAndModel();
    void secondIdentificationOfTheSameMeterKeepsTheModel();
    void cancelledLoginKeepsTheIdentity();
    void timeoutSetsTheWaitCount_data();
    void timeoutSetsTheWaitCount();
    void modelExchange();
    void settingsInAndOut();
    void timeoutTakesOneToThreeThousandSixHundred();
    void exchangeChecksInAndOut();

    void changePasswordValidation_data();
    void changePasswordValidation();
    void authenticationDialog();
};

// Choosing a link copies the address from the other link's edit into the chosen one.
void ConnectionPageTest::addressCopiesToTheChosenLink()
{
    Bench b;
    b.Edit("serialAddress")->setText(QStringLiteral("12"));
    b.Child<QRadioButton>("ethernetRadio")->click();
    QCOMPARE(b.Edit("ethernetAddress")->text(), QStringLiteral("12"));

    // An empty address is not copied: the other edit keeps its text.
    b.Edit("ethernetAddress")->setText(QStringLiteral("40"));
    // Going back to serial copies the ethernet "40" over the serial "12".
    b.Child<QRadioButton>("serialRadio")->click();
    QCOMPARE(b.Edit("serialAddress")->text(), QStringLiteral("40"));
    b.Edit("serialAddress")->clear();
    b.Child<QRadioButton>("ethernetRadio")->click();
    // The serial edit was empty, so nothing is copied and the ethernet edit keeps "40".
    QCOMPARE(b.Edit("ethernetAddress")->text(), QStringLiteral("40"));
}

void ConnectionPageTest::enableRulesFollowTheLinkChoice()
{
    Bench b;
    const auto serialSide = {"serialAddress", "portList", "baudList", "refreshPorts"};
    const auto ethernetSide = {"ethernetAddress", "host", "tcpPort", "timeout"};
    // Both choices are visited, ethernet first, so each side is seen both enabled and disabled.
    for (int choice : {int(CFirstView::EthernetLink), int(CFirstView::SerialLink)}) {
        b.page.SetLinkChoice(choice);
        const bool serial = choice == CFirstView::SerialLink;
        for (const char* name : serialSide)
            QVERIFY2(b.Child<QWidget>(name)->isEnabled() == serial, name);
        for (const char* name : ethernetSide)
            QVERIFY2(b.Child<QWidget>(name)->isEnabled() == !serial, name);
        // The modem controls are never usable.
        for (const char* name : {"modem", "phone", "modemInit"})
            QVERIFY2(!b.Child<QWidget>(name)->isEnabled(), name);
    }
}

void ConnectionPageTest::linkChoiceRetargetsTheEngine()
{
    Bench b;
    // A new page uses the serial link.
    QCOMPARE(b.NextTransport(), static_cast<CSerial*>(&b.serial));
    b.Child<QRadioButton>("ethernetRadio")->click();
    QCOMPARE(b.NextTransport(), static_cast<CSerial*>(&b.ethernet));
    b.Edit("host")->setText(QStringLiteral("10.0.0.5"));
    b.Edit("tcpPort")->setText(QStringLiteral("5555"));
    b.Edit("ethernetAddress")->setText(QStringLiteral("3"));
    // Target() carries the chosen link's host, port and address as LinkSettings.
    const LinkSettings target = b.page.CurrentSettings().Target();
    QCOMPARE(target.portName, QStringLiteral("10.0.0.5"));
    QCOMPARE(target.linkParameter, 5555u);
    QCOMPARE(target.deviceAddress, 3);
    // For ethernet the status pane shows the host alone. For serial it shows the port and the baud
    // rate; 115200 is the rate a new page selects.
    QCOMPARE(b.page.ConnectionPaneText(), QStringLiteral("10.0.0.5"));
    b.Child<QRadioButton>("serialRadio")->click();
    QCOMPARE(b.NextTransport(), static_cast<CSerial*>(&b.serial));
    QCOMPARE(b.page.ConnectionPaneText(), b.Child<QComboBox>("portList")->currentText() + QStringLiteral(":115200"));
}

void ConnectionPageTest::tooltips()
{
    Bench b;
    QCOMPARE(b.Edit("serialAddress")->toolTip(), QStringLiteral("Адрес прибора - число от 1 до 65 535"));
    QCOMPARE(b.Child<QComboBox>("portList")->toolTip(), QStringLiteral("Последовательный порт"));
    QCOMPARE(b.Child<QComboBox>("baudList")->toolTip(), QStringLiteral("Скорость обмена по выбранному порту"));
    // The list holds 11 baud rates, lowest first.
    QCOMPARE(b.Child<QComboBox>("baudList")->count(), 11);
    QCOMPARE(b.Child<QComboBox>("baudList")->itemText(0), QStringLiteral("110"));
    // The two address edits are centred, the time-out is not.
    QCOMPARE(int(b.Edit("serialAddress")->alignment() & Qt::AlignHorizontal_Mask), int(Qt::AlignHCenter));
    QCOMPARE(int(b.Edit("ethernetAddress")->alignment() & Qt::AlignHorizontal_Mask), int(Qt::AlignHCenter));
    QCOMPARE(int(b.Edit("timeout")->alignment() & Qt::AlignHorizontal_Mask), int(Qt::AlignLeft));
}

// Each row pairs a control's object name with the name a screen reader should say; for lists only
// the part after the last ": " is compared.
void ConnectionPageTest::accessibleNames_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::newRow("serial address") << "serialAddress" << "Последовательный порт: Адрес прибора:";
    QTest::newRow("port list") << "portList" << "Последовательный порт: Номер порта:";
    QTest::newRow("refresh button") << "refreshPorts" << "Обновить список портов";
    QTest::newRow("baud list") << "baudList" << "Скорость обмена:";
    QTest::newRow("phone") << "phone" << "Номер телефона:";
    QTest::newRow("ethernet address") << "ethernetAddress" << "Ethernet: Адрес прибора:";
    QTest::newRow("host") << "host" << "Имя / IP-адрес:";
    QTest::newRow("tcp port") << "tcpPort" << "Ethernet: Номер порта:";
    QTest::newRow("timeout") << "timeout" << "Тайм-аут:";
    QTest::newRow("retries") << "retries" << "Повторов при сбое:";
    QTest::newRow("reply check") << "replyCheck" << "Проверять контрольную сумму ответа";
    QTest::newRow("verified write") << "verifyWrites" << "Проверять запись чтением";
    QTest::newRow("test button") << "testConnection" << "Проверка связи";
    QTest::newRow("serial radio") << "serialRadio" << "Последовательный порт";
}

// What a screen reader says for each control.
void ConnectionPageTest::accessibleNames()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    Bench b;
    b.page.show();
    // findChild searches nested children too, so controls inside group boxes are found.
    QWidget* widget = b.page.findChild<QWidget*>(control);
    QVERIFY(widget);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(accessible);
    // Edits, buttons and radio buttons are judged by their own accessible name.
    if (!qobject_cast<QComboBox*>(widget)) {
        QCOMPARE(accessible->text(QAccessible::Name), name);
        return;
    }
    // On Linux a list's name is its current entry; the reader says the label it is
    // labelled by.
    const auto labels = accessible->relations(QAccessible::Label);
    QCOMPARE(labels.size(), 1);
    // section(": ", -1) keeps the text after the last ": ": "Последовательный порт: Номер порта:"
    // → "Номер порта:". "Скорость обмена:" contains no ": " and stays whole.
    QCOMPARE(labels.first().first->text(QAccessible::Name), name.section(QStringLiteral(": "), -1));
}

// Addresses 1..65535 pass; 0, 65536 and an empty edit fail.
void ConnectionPageTest::invalidAddressSendsNothing_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("valid");
    QTest::newRow("zero") << "0" << false;
    QTest::newRow("above the range") << "65536" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("highest") << "65535" << true;
}

void ConnectionPageTest::invalidAddressSendsNothing()
{
    QFETCH(QString, address);
    QFETCH(bool, valid);
    Bench b;
    b.Edit("serialAddress")->setText(address);
    // With the login cancelled, a valid address stops at the login prompt, so each row sees either
    // the login or the error message, never both.
    b.prompt.CancelNextLogin();
    b.Test();
    if (valid) {
        // The link test went out; the cancelled login ended it.
        QCOMPARE(b.prompt.kinds(), QStringList{QStringLiteral("auth")});
        // The typed address reached the engine even though the login was cancelled.
        QCOMPARE(b.engine.DeviceAddress(), std::uint16_t(65535));
    } else {
        QCOMPARE(b.prompt.kinds(), QStringList{QStringLiteral("plain")});
        QCOMPARE(b.prompt.texts(), QStringList{msg::kAddressRangePage});
        // A refused address sends no request at all, not even a login.
        QVERIFY(b.meter.Requests().isEmpty());
    }
}

void ConnectionPageTest::identificationFillsPageAndModel()
{
    Bench b;
    // The earlier 9 shows that a successful test overwrites the model's connection address.
    b.model.connection_address = 9;
    b.Edit("serialAddress")->setText(QStringLiteral("05"));
    b.prompt.LoginNext(1, "1111");
    b.Test();
    QCOMPARE(b.prompt.kinds(), QStringList{QStringLiteral("auth")});
    // The labels show the identity the virtual meter answers with.
    QCOMPARE(b.Label("serialValue"), QStringLiteral("12345"));
    QCOMPARE(b.Label("versionValue"), QStringLiteral("1.7.0 / 2.1.3"));
    QCOMPARE(b.Label("modelValue"), QStringLiteral("Ворант-ПКЭ-1.7"));
    QCOMPARE(b.model.firmware_version, QByteArray("1.7.0 / 2.1.3"));
    // The model keeps the modification as CP1251 bytes, while the label shows the decoded text.
    QCOMPARE(b.model.modification, cp1251::Encode(u"Ворант-ПКЭ-1.7"));
    // The text "05" is stored as the number 5 in both address fields.
    QCOMPARE(b.model.connection_address, 5);
    QCOMPARE(b.model.device_address, std::uint16_t(5));
    QCOMPARE(b.systemAddress, QStringLiteral("05"));  // the text as typed
    // The virtual meter's detail bytes count up from 1.
    QByteArray details;
    for (int i = 1; i <= 29; ++i)
        details.append(char(i));
    // Only the first 29 bytes of identity_block are compared.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(b.model.identity_block.data()), 29), details);
    // The login at level 1 leaves the engine at that level.
    QCOMPARE(b.engine.AccessLevel(), 1);
}

void ConnectionPageTest::secondIdentificationOfTheSameMeterKeepsTheModel()
{
    Bench b;
    b.Edit("serialAddress")->setText(QStringLiteral("5"));
    b.prompt.LoginNext(1, "1111");
    b.Test();
    b.Edit("serialAddress")->setText(QStringLiteral("8"));
    b.prompt.LoginNext(1, "1111");
    b.Test();
    // Same serial, version and model name: only the device address follows the test.
    QCOMPARE(b.model.connection_address, 5);
    QCOMPARE(b.model.device_address, std::uint16_t(8));
}

void ConnectionPageTest::cancelledLoginKeepsTheIdentity()
{
    Bench b;
    // A version set beforehand shows that a cancelled login changes nothing in the model.
    b.model.firmware_version = "old";
    b.Edit("serialAddress")->setText(QStringLiteral("5"));
    b.prompt.CancelNextLogin();
    b.Test();
    // The identity labels stay empty, the model's version is not replaced, and the address sink is
    // never called.
    QCOMPARE(b.Label("serialValue"), QString());
    QCOMPARE(b.model.firmware_version, QByteArray("old"));
    QVERIFY(b.systemAddress.isEmpty());
}

// The wait count is 50 per second of time-out: 2 s → 100 and 3600 s → 180000. An empty or zero
// time-out gives the page's 10 s (500), and anything over 3600 is held at 180000.
void ConnectionPageTest::timeoutSetsTheWaitCount_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<uint>("waitCount");
    QTest::newRow("2 s") << QStringLiteral("2") << 100u;
    // No time-out is no wait at all, which fails every connection at once: the default.
    QTest::newRow("empty") << QString() << 500u;
    QTest::newRow("zero") << QStringLiteral("0") << 500u;
    QTest::newRow("longest") << QStringLiteral("3600") << 180000u;
    // Beyond an hour the wait is an hour, never a wrapped short one.
    QTest::newRow("first beyond") << QStringLiteral("3601") << 180000u;
    QTest::newRow("many digits") << QStringLiteral("99999999999999999999") << 180000u;
}

void ConnectionPageTest::timeoutSetsTheWaitCount()
{
    QFETCH(QString, typed);
    QFETCH(uint, waitCount);
    Bench b;
    // Applied first with serial chosen, to show that the ethernet link already holds the 10 s
    // default.
    b.ApplySettings();
    QCOMPARE(b.ethernet.WaitCount(), 500u);  // the page's 10 s
    b.page.SetLinkChoice(CFirstView::EthernetLink);
    b.Edit("timeout")->setText(typed);
    b.ApplySettings();
    QCOMPARE(b.ethernet.WaitCount(), waitCount);
}

void ConnectionPageTest::modelExchange()
{
    Bench b;
    b.model.connection_address = 250;
    b.model.firmware_version = "1.7.0 / 2.1.3";
    b.model.modification = cp1251::Encode(u"Ворант-ПКЭ-1.7");
    b.page.SetLinkChoice(CFirstView::EthernetLink);
    // Load fills both address edits from connection_address and fills the identity labels. It
    // leaves the link choice as it was, as the next transport shows.
    b.page.ExchangeWithModel(b.model, ModelDirection::Load);
    QCOMPARE(b.Edit("ethernetAddress")->text(), QStringLiteral("250"));
    QCOMPARE(b.Edit("serialAddress")->text(), QStringLiteral("250"));
    QCOMPARE(b.Label("versionValue"), QStringLiteral("1.7.0 / 2.1.3"));
    QCOMPARE(b.Label("modelValue"), QStringLiteral("Ворант-ПКЭ-1.7"));
    QCOMPARE(b.NextTransport(), static_cast<CSerial*>(&b.ethernet));

    b.Edit("ethernetAddress")->setText(QStringLiteral("77"));
    ConfigModel out;
    // Store takes the address from the chosen link's edit and copies the version and modification
    // unchanged.
    b.page.ExchangeWithModel(out, ModelDirection::Store);
    QCOMPARE(out.connection_address, 77);
    QCOMPARE(out.firmware_version, b.model.firmware_version);
    QCOMPARE(out.modification, b.model.modification);

    // Address 0 shows as an empty edit and reads back as 0.
    b.model.connection_address = 0;
    b.Edit("ethernetAddress")->setText(QStringLiteral("1"));
    // The "1" typed before is overwritten by the load.
    b.page.ExchangeWithModel(b.model, ModelDirection::Load);
    QCOMPARE(b.Edit("ethernetAddress")->text(), QString());
    b.page.ExchangeWithModel(out, ModelDirection::Store);
    QCOMPARE(out.connection_address, 0);
}

void ConnectionPageTest::settingsInAndOut()
{
    Bench b;
    AppSettings in;
    // A type of "1" selects the ethernet link.
    in.type = QStringLiteral("1");
    in.comName = QStringLiteral("no-such-port");
    in.comBaud = QStringLiteral("230400");  // no entry begins with it: the first one
    in.ethernetName = QStringLiteral("127.0.0.1");
    in.ethernetPort = QStringLiteral("5555");
    in.ethernetTimeout = QStringLiteral("3");
    in.telephone = QStringLiteral("123");
    b.page.LoadSettings(in);
    QCOMPARE(b.page.LinkChoiceValue(), int(CFirstView::EthernetLink));
    QCOMPARE(b.Child<QComboBox>("baudList")->currentText(), QStringLiteral("110"));
    // The saved port name is not added to the list; with no scan, the list has no entries.
    QCOMPARE(b.Child<QComboBox>("portList")->count(), 0);
    b.ApplySettings();
    // The loaded 3 s time-out gives 150 waits.
    QCOMPARE(b.ethernet.WaitCount(), 150u);

    b.Edit("serialAddress")->setText(QStringLiteral("11"));
    b.Edit("ethernetAddress")->setText(QStringLiteral("22"));
    AppSettings out;
    b.page.StoreSettings(out);
    // With TCP chosen the TCP address is the one stored.
    QCOMPARE(out.number, QStringLiteral("22"));
    QCOMPARE(out.type, QStringLiteral("1"));
    // The baud stored is the list's current entry, not the unmatched value that was loaded.
    QCOMPARE(out.comBaud, QStringLiteral("110"));
    // With an empty port list, no port name is stored.
    QCOMPARE(out.comName, QString());
    QCOMPARE(out.ethernetName, in.ethernetName);
    QCOMPARE(out.ethernetPort, in.ethernetPort);
    QCOMPARE(out.ethernetTimeout, in.ethernetTimeout);
    QCOMPARE(out.telephone, in.telephone);

    // The scan's list selects the first entry that begins with the saved name.
    b.page.SetPortList({QStringLiteral("ttyS0"), QStringLiteral("COM10"), QStringLiteral("COM11")}, QStringLiteral("COM1"));
    // "COM10" is the first entry that begins with "COM1", so it wins over the later "COM11";
    // "ttyS0" does not begin with it.
    QCOMPARE(b.Child<QComboBox>("portList")->currentText(), QStringLiteral("COM10"));
    b.page.SetPortList({QStringLiteral("ttyS0"), QStringLiteral("ttyS1")}, QStringLiteral("COM1"));
    // No entry begins with "COM1", so the first entry is selected.
    QCOMPARE(b.Child<QComboBox>("portList")->currentText(), QStringLiteral("ttyS0"));
}

void ConnectionPageTest::timeoutTakesOneToThreeThousandSixHundred()
{
    Bench b;
    b.page.SetLinkChoice(CFirstView::EthernetLink);
    b.page.show();
    QLineEdit* timeout = b.Edit("timeout");
    // Keys typed one by one go through the edit's validator. A lone "0" is refused, and "05" keeps
    // only the 5. In "3601" the last digit is refused because 3601 exceeds 3600, which leaves
    // "360".
    for (const auto& [typed, kept] : {std::pair{"0", ""}, {"05", "5"}, {"3601", "360"}, {"3600", "3600"}, {"1", "1"}}) {
        timeout->clear();
        QTest::keyClicks(timeout, QString::fromLatin1(typed));
        QCOMPARE(timeout->text(), QString::fromLatin1(kept));
    }
    // A settings file edited by hand cannot bring in a time-out of nothing.
    AppSettings in;
    // Zero, empty, too large and non-numeric stored values all load as the 10 s default.
    for (const char* stored : {"0", "", "99999", "abc"}) {
        in.ethernetTimeout = QString::fromLatin1(stored);
        b.page.LoadSettings(in);
        QCOMPARE(timeout->text(), QStringLiteral("10"));
    }
}

void ConnectionPageTest::exchangeChecksInAndOut()
{
    Bench b;
    // A first start: two resends, the reply checked, writes believed.
    ConnectionSettings settings = b.page.CurrentSettings();
    QCOMPARE(settings.retries, 2);
    QVERIFY(settings.replyCheck);
    QVERIFY(!settings.verifyWrites);

    AppSettings in;
    in.retries = QStringLiteral("5");
    in.replyCheck = QStringLiteral("0");
    in.verifyWrites = QStringLiteral("1");
    // The loaded strings set five retries, turn the reply check off and turn write verification
    // on.
    b.page.LoadSettings(in);
    settings = b.page.CurrentSettings();
    QCOMPARE(settings.retries, 5);
    QVERIFY(!settings.replyCheck);
    QVERIFY(settings.verifyWrites);
    // Applying the settings hands all three to the engine.
    b.ApplySettings();
    QCOMPARE(b.engine.Retries(), 5);
    QVERIFY(!b.engine.ReplyCheck());
    QVERIFY(b.engine.WriteVerification());
    AppSettings out;
    b.page.StoreSettings(out);
    // Store writes them back as the same strings they were loaded from.
    QCOMPARE(out.retries, in.retries);
    QCOMPARE(out.replyCheck, in.replyCheck);
    QCOMPARE(out.verifyWrites, in.verifyWrites);

    // Values the page does not offer give its defaults.
    in.retries = QStringLiteral("9");
    in.replyCheck = QStringLiteral("yes");
    in.verifyWrites = QString();
    // A retry count of "9", a reply check of "yes" and an empty verification text all fall back to
    // the first-start values.
    b.page.LoadSettings(in);
    settings = b.page.CurrentSettings();
    QCOMPARE(settings.retries, 2);
    QVERIFY(settings.replyCheck);
    QVERIFY(!settings.verifyWrites);
}

// Matching letters and digits pass, and so do two empty edits. A mismatch gives kPasswordsDiffer;
// Cyrillic letters, a blank or a hyphen give kPasswordBadCharacters.
void ConnectionPageTest::changePasswordValidation_data()
{
    QTest::addColumn<QString>("newPassword");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<QString>("notice");
    QTest::newRow("letters and digits") << "Ab12xyZ9" << "Ab12xyZ9" << QString();
    QTest::newRow("empty passes") << "" << "" << QString();
    QTest::newRow("differ") << "1234" << "1235" << msg::kPasswordsDiffer;
    QTest::newRow("cyrillic") << "пароль" << "пароль" << msg::kPasswordBadCharacters;
    QTest::newRow("blank") << "12 34" << "12 34" << msg::kPasswordBadCharacters;
    QTest::newRow("hyphen") << "12-34" << "12-34" << msg::kPasswordBadCharacters;
}

void ConnectionPageTest::changePasswordValidation()
{
    QFETCH(QString, newPassword);
    QFETCH(QString, confirmation);
    QFETCH(QString, notice);
    ScriptedPrompt prompt;
    // The dialog shows its notices through the prompt, so the test reads them from there.
    CDialogChangPasswd dialog(prompt);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Смена пароля"));
    dialog.findChild<QComboBox*>(QStringLiteral("level"))->setCurrentIndex(1);
    dialog.findChild<QLineEdit*>(QStringLiteral("oldPassword"))->setText(QStringLiteral("2222"));
    auto* fresh = dialog.findChild<QLineEdit*>(QStringLiteral("newPassword"));
    auto* confirm = dialog.findChild<QLineEdit*>(QStringLiteral("confirmPassword"));
    QCOMPARE(fresh->maxLength(), 8);
    QCOMPARE(fresh->echoMode(), QLineEdit::Password);
    fresh->setText(newPassword);
    confirm->setText(confirmation);
    // open() shows the dialog and returns at once, so the click below runs while it is visible.
    dialog.open();
    dialog.findChild<QPushButton*>(QStringLiteral("continue"))->click();
    // On success no notice is shown, the dialog is accepted, and its accessors give the level
    // index and both passwords as Latin-1 bytes.
    if (notice.isEmpty()) {
        QVERIFY(prompt.shown().isEmpty());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.LevelIndex(), 1);
        QCOMPARE(dialog.OldPassword(), QByteArray("2222"));
        QCOMPARE(dialog.NewPassword(), newPassword.toLatin1());
    } else {
        // On refusal exactly one notice is shown, the dialog stays open, and both new-password
        // edits are cleared.
        QCOMPARE(prompt.texts(), QStringList{notice});
        QVERIFY(dialog.isVisible());
        QVERIFY(fresh->text().isEmpty());
        QVERIFY(confirm->text().isEmpty());
    }
}

void ConnectionPageTest::authenticationDialog()
{
    CDialogTestConect dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral(" Аутентификация"));
    auto* level = dialog.findChild<QComboBox*>(QStringLiteral("level"));
    auto* password = dialog.findChild<QLineEdit*>(QStringLiteral("password"));
    // A new dialog starts at the first level, with an empty password limited to 8 characters.
    QCOMPARE(level->currentText(), QStringLiteral("Первый уровень"));
    QVERIFY(password->text().isEmpty());
    QCOMPARE(password->maxLength(), 8);
    level->setCurrentIndex(1);
    password->setText(QStringLiteral("2222"));
    // Level() is the list index plus one: index 1 gives level 2.
    QCOMPARE(dialog.Level(), 2);
    QCOMPARE(dialog.Password(), QByteArray("2222"));
}

// A reader asks a list for its text and splits an edit's line by its attribute runs; the
// label it is labelled by names the control. The controls the program installs answer all
// three as shown.
void ConnectionPageTest::readerHearsValuesAndGroupedLabels()
{
    // The program's accessible controls are installed before any widget is queried, so the
    // interfaces below are the installed ones.
    InstallAccessibleControls();
    Bench b;
    b.page.show();
    auto* baud = b.Child<QComboBox>("baudList");
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(baud);
    QVERIFY(list && list->textInterface());
    QCOMPARE(list->role(), QAccessible::ComboBox);
    QCOMPARE(list->text(QAccessible::Name), QStringLiteral("Скорость обмена:"));
    // The value and the text interface both give the current entry, and the text follows a change
    // of selection.
    QCOMPARE(list->text(QAccessible::Value), QStringLiteral("115200"));
    QCOMPARE(list->textInterface()->text(0, list->textInterface()->characterCount()), QStringLiteral("115200"));
    baud->setCurrentText(QStringLiteral("9600"));
    QCOMPARE(list->textInterface()->text(0, list->textInterface()->characterCount()), QStringLiteral("9600"));

    QLineEdit* timeout = b.Edit("timeout");
    QAccessibleInterface* edit = QAccessible::queryAccessibleInterface(timeout);
    QVERIFY(edit && edit->textInterface() && edit->editableTextInterface());
    QCOMPARE(edit->text(QAccessible::Value), QStringLiteral("10"));
    // Offsets 0 and 1 both fall in one attribute run that spans the whole "10", from 0 to 2.
    for (int offset : {0, 1}) {
        int start = -1;
        int end = -1;
        edit->textInterface()->attributes(offset, &start, &end);
        QCOMPARE(start, 0);
        QCOMPARE(end, 2);
    }
    timeout->selectAll();
    int start = -1;
    int end = -1;
    edit->textInterface()->selection(0, &start, &end);
    QCOMPARE(edit->textInterface()->text(start, end), QStringLiteral("10"));
    // Replacing characters 0..2 through the accessible interface edits the widget itself.
    edit->editableTextInterface()->replaceText(0, 2, QStringLiteral("25"));
    QCOMPARE(timeout->text(), QStringLiteral("25"));

    // Each address and port edit has exactly one label relation, and that label's name is also the
    // edit's name.
    for (const char* name : {"serialAddress", "ethernetAddress", "tcpPort"}) {
        QAccessibleInterface* field = QAccessible::queryAccessibleInterface(b.Edit(name));
        const auto labels = field->relations(QAccessible::Label);
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.first().first->text(QAccessible::Name), field->text(QAccessible::Name));
    }
}

// QTEST_MAIN builds a QApplication, which the widgets need.
QTEST_MAIN(ConnectionPageTest)
#include "tst_connectionpage.moc"
