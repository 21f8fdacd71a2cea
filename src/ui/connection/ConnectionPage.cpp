/*
 * Builds the connection page: serial and Ethernet groups chosen by two radio buttons, the
 * exchange-reliability options, a device-information box and a connection test button.
 * m_linkChoice is the one state that decides which group is enabled, which address edit is read
 * and which link CurrentSettings reports. SetLinkChoice and ApplyLinkChoice keep the radios and
 * enabled states in step with it and emit LinkChanged. LoadSettings and StoreSettings move the
 * page to and from AppSettings, ExchangeWithModel moves the address and identity to and from
 * ConfigModel, and TestConnection applies CurrentSettings before it runs the check. Port refreshes
 * run through CPortScan, and m_scanning holds the refresh button off until the scan's Finished
 * signal.
 */
#include "ConnectionPage.h"

#include "common/Cp1251.h"
#include "common/UserPrompt.h"
#include "device/DeviceMessages.h"
#include "device/PortScan.h"
#include "device/SerialPort.h"
#include "document/AppSettings.h"
#include "model/ConfigModel.h"
#include "pages/ConnectionCheck.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

namespace {

// The pattern also accepts an empty text, so the user can clear the edit. LeadingNumber later
// turns the digits into a number.
QLineEdit* DigitsEdit(QWidget* parent, const QString& name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setAlignment(Qt::AlignCenter);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    return edit;
}

QLineEdit* TextEdit(QWidget* parent, const QString& name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

// The Ethernet time-out: whole seconds 1..3600. Anything else (an empty field, a value
// from an edited settings file) is not a time-out: 0 would fail every connection at once.
const QString kDefaultTimeout = QStringLiteral("10");

// Anything below kMinTimeoutSeconds, such as "0", falls back to the default "10". Anything above
// is clamped to kMaxTimeoutSeconds, so a typed value can never give a zero time-out.
std::uint64_t TimeoutSeconds(const QString& text)
{
    const int seconds = LeadingNumber(text);
    if (seconds < kMinTimeoutSeconds)
        return std::uint64_t(kDefaultTimeout.toInt());
    return std::uint64_t(std::min(seconds, kMaxTimeoutSeconds));
}

// Stricter than TimeoutSeconds: the whole text must be a number in range. A saved "5000" or "10s"
// is rejected, and LoadSettings then shows the default.
bool IsTimeoutText(const QString& text)
{
    bool ok = false;
    const int seconds = text.toInt(&ok);
    return ok && seconds >= kMinTimeoutSeconds && seconds <= kMaxTimeoutSeconds;
}

// Selectable by mouse so the user can copy the serial number, version or modification. The minimum
// width keeps the column steady while a value is still empty.
QLabel* ValueLabel(QWidget* parent, const QString& name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setMinimumWidth(160);
    return label;
}

} // namespace

CFirstView::CFirstView(QWidget* parent)
    : CFormPage(parent)
{
    setObjectName(QStringLiteral("CFirstView"));

    // Left: the serial port.
    m_serialRadio = new QRadioButton(QStringLiteral("Последовательный порт"), this);
    m_serialRadio->setObjectName(QStringLiteral("serialRadio"));
    auto* serialBox = new QGroupBox(this);
    m_serialAddress = DigitsEdit(serialBox, QStringLiteral("serialAddress"));
    m_serialAddress->setToolTip(QStringLiteral("Адрес прибора - число от 1 до 65 535"));
    m_portList = new QComboBox(serialBox);
    m_portList->setObjectName(QStringLiteral("portList"));
    m_portList->setToolTip(QStringLiteral("Последовательный порт"));
    m_portList->setMinimumContentsLength(10);
    m_refresh = new QToolButton(serialBox);
    m_refresh->setObjectName(QStringLiteral("refreshPorts"));
    m_refresh->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    // An icon button: a screen reader says what it does.
    m_refresh->setToolTip(QStringLiteral("Обновить список портов"));
    m_refresh->setAccessibleName(m_refresh->toolTip());
    m_baudList = new QComboBox(serialBox);
    m_baudList->setObjectName(QStringLiteral("baudList"));
    m_baudList->addItems(SerialBaudRates());
    // 115200 is only the initial choice; LoadSettings replaces it through SelectBaud.
    m_baudList->setCurrentText(QStringLiteral("115200"));
    m_baudList->setToolTip(QStringLiteral("Скорость обмена по выбранному порту"));
    m_modem = new QCheckBox(QStringLiteral("Использовать модем"), serialBox);
    m_modem->setObjectName(QStringLiteral("modem"));
    // The modem checkbox, phone and init edits start disabled, and no code in this file enables
    // them. Their texts still go to and from the settings.
    m_modem->setEnabled(false);
    m_phone = TextEdit(serialBox, QStringLiteral("phone"));
    m_phone->setEnabled(false);
    m_modemInit = TextEdit(serialBox, QStringLiteral("modemInit"));
    m_modemInit->setEnabled(false);

    auto* portRow = new QHBoxLayout;
    portRow->addWidget(m_portList, 1);
    portRow->addWidget(m_refresh);
    auto* serialForm = new QFormLayout(serialBox);
    serialForm->addRow(QStringLiteral("Адрес прибора:"), m_serialAddress);
    serialForm->addRow(QStringLiteral("Номер порта:"), portRow);
    serialForm->addRow(QStringLiteral("Скорость обмена:"), m_baudList);
    serialForm->addRow(m_modem);
    serialForm->addRow(QStringLiteral("Номер телефона:"), m_phone);
    serialForm->addRow(QStringLiteral("Строка инициализации:"), m_modemInit);

    // Right: Ethernet.
    m_ethernetRadio = new QRadioButton(QStringLiteral("Ethernet"), this);
    m_ethernetRadio->setObjectName(QStringLiteral("ethernetRadio"));
    auto* ethernetBox = new QGroupBox(this);
    m_ethernetAddress = DigitsEdit(ethernetBox, QStringLiteral("ethernetAddress"));
    m_host = TextEdit(ethernetBox, QStringLiteral("host"));
    m_tcpPort = TextEdit(ethernetBox, QStringLiteral("tcpPort"));
    // DigitsEdit's digits-only validator is replaced below by a range pattern. Its alternatives
    // cover 1..999, 1000..2999, 3000..3599 and 3600 exactly.
    m_timeout = DigitsEdit(ethernetBox, QStringLiteral("timeout"));
    m_timeout->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);  // only the two address edits are centred
    // 1..3600 as typed: no leading zero, at most four digits, nothing above an hour.
    m_timeout->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[1-9][0-9]{0,2}|[1-2][0-9]{3}|3[0-5][0-9]{2}|3600")), m_timeout));
    auto* timeoutRow = new QHBoxLayout;
    timeoutRow->addWidget(m_timeout, 1);
    timeoutRow->addWidget(new QLabel(QStringLiteral("сек."), ethernetBox));
    auto* ethernetForm = new QFormLayout(ethernetBox);
    ethernetForm->addRow(QStringLiteral("Адрес прибора:"), m_ethernetAddress);
    ethernetForm->addRow(QStringLiteral("Имя / IP-адрес:"), m_host);
    ethernetForm->addRow(QStringLiteral("Номер порта:"), m_tcpPort);
    ethernetForm->addRow(QStringLiteral("Тайм-аут:"), timeoutRow);

    // Both groups have an address and a port number: a screen reader names the group first.
    // The other edits and lists are named by their label (the form's buddy labels).
    const QString serialTitle = m_serialRadio->text();
    const QString ethernetTitle = m_ethernetRadio->text();
    m_serialAddress->setAccessibleName(serialTitle + QStringLiteral(": Адрес прибора:"));
    m_portList->setAccessibleName(serialTitle + QStringLiteral(": Номер порта:"));
    m_ethernetAddress->setAccessibleName(ethernetTitle + QStringLiteral(": Адрес прибора:"));
    m_tcpPort->setAccessibleName(ethernetTitle + QStringLiteral(": Номер порта:"));
    m_timeout->setAccessibleName(QStringLiteral("Тайм-аут:"));
    // On Linux a list's name is its entry; the reader takes the label from the buddy relation.
    m_baudList->setAccessibleName(QStringLiteral("Скорость обмена:"));
    // portRow and timeoutRow are layouts, so the form's label for them has no buddy of its own.
    // This points each label at the list or edit inside the row.
    for (auto [form, field, control] : {std::tuple<QFormLayout*, QLayout*, QWidget*>{serialForm, portRow, m_portList},
                                        {ethernetForm, timeoutRow, m_timeout}}) {
        if (auto* label = qobject_cast<QLabel*>(form->labelForField(field)))
            label->setBuddy(control);
    }
    // A reader names an edit by the label it is labelled by: the labels that stand in both
    // groups carry the group's name too.
    for (auto [form, field] : {std::pair<QFormLayout*, QWidget*>{serialForm, m_serialAddress},
                               {ethernetForm, m_ethernetAddress}, {ethernetForm, m_tcpPort}}) {
        // Copies the group-qualified accessible name onto the label as well, so a reader that
        // follows the label relation still hears the group's name.
        if (QWidget* label = form->labelForField(field))
            label->setAccessibleName(field->accessibleName());
    }

    // How hard each exchange checks what comes back.
    auto* checks = new QGroupBox(QStringLiteral("Надёжность обмена"), this);
    checks->setObjectName(QStringLiteral("exchangeChecks"));
    m_retries = new QSpinBox(checks);
    m_retries->setObjectName(QStringLiteral("retries"));
    // LoadSettings keeps to this range and falls back to kDefaultRetries for a saved value above
    // kMaxRetries.
    m_retries->setRange(0, CProcessCommand::kMaxRetries);
    m_retries->setValue(CProcessCommand::kDefaultRetries);
    m_retries->setToolTip(QStringLiteral("Сколько раз повторить запрос, если ответ пришёл с ошибкой"));
    m_replyCheck = new QCheckBox(QStringLiteral("Проверять контрольную сумму ответа"), checks);
    m_replyCheck->setObjectName(QStringLiteral("replyCheck"));
    // LoadSettings keeps the defaults for a missing setting. The reply check stays on unless the
    // setting is exactly "0", and verify-writes turns on only for exactly "1".
    m_replyCheck->setChecked(true);
    m_replyCheck->setToolTip(QStringLiteral("Снимите, если прибор не вычисляет контрольную сумму ответа"));
    m_verifyWrites = new QCheckBox(QStringLiteral("Проверять запись чтением"), checks);
    m_verifyWrites->setObjectName(QStringLiteral("verifyWrites"));
    m_verifyWrites->setToolTip(QStringLiteral("После записи страницы считать её блоки и сравнить с записанным"));
    auto* checksForm = new QFormLayout(checks);
    checksForm->addRow(QStringLiteral("Повторов при сбое:"), m_retries);
    checksForm->addRow(m_replyCheck);
    checksForm->addRow(m_verifyWrites);
    m_retries->setAccessibleName(QStringLiteral("Повторов при сбое:"));

    auto* test = new QPushButton(QStringLiteral("Проверка связи"), this);
    test->setObjectName(QStringLiteral("testConnection"));

    auto* info = new QGroupBox(QStringLiteral("Информация о приборе"), this);
    m_serialValue = ValueLabel(info, QStringLiteral("serialValue"));
    m_versionValue = ValueLabel(info, QStringLiteral("versionValue"));
    m_modelValue = ValueLabel(info, QStringLiteral("modelValue"));
    auto* infoForm = new QFormLayout(info);
    infoForm->addRow(QStringLiteral("Заводской номер:"), m_serialValue);
    infoForm->addRow(QStringLiteral("Версия ПО:"), m_versionValue);
    infoForm->addRow(QStringLiteral("Модификация:"), m_modelValue);

    auto* grid = new QGridLayout;
    grid->addWidget(m_serialRadio, 0, 0);
    grid->addWidget(serialBox, 1, 0);
    grid->addWidget(m_ethernetRadio, 0, 1);
    grid->addWidget(ethernetBox, 1, 1, Qt::AlignTop);
    grid->addWidget(checks, 2, 0, 1, 2);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(info, 1);
    bottom->addWidget(test, 0, Qt::AlignBottom);
    auto* page = new QVBoxLayout(this);
    page->addLayout(grid);
    page->addLayout(bottom);
    page->addStretch(1);

    // Start-up state before any settings load: serial chosen and the default time-out. The
    // constructor's final ApplyLinkChoice(false) sets the enabled states to match.
    m_serialRadio->setChecked(true);
    m_timeout->setText(kDefaultTimeout);

    m_refreshScan = new CPortScan(this);
    connect(m_refreshScan, &CPortScan::Finished, this, [this](const QStringList& ports) {
        // A copy of m_rememberedPort, taken before SetPortList fills the list.
        const QString remembered = m_rememberedPort;
        SetPortList(ports, remembered);
        // If no port was selected before the refresh, no port is selected afterwards either. This
        // undoes what PortEntryFor picked for an empty name.
        if (remembered.isEmpty())
            m_portList->setCurrentIndex(-1);
        // Re-enables refresh, which also clears m_scanning.
        SetRefreshEnabled(true);
    });

    // Bound to clicked rather than toggled. ApplyLinkChoice's own setChecked calls therefore do
    // not feed back into SetLinkChoice.
    connect(m_serialRadio, &QRadioButton::clicked, this, [this] { SetLinkChoice(SerialLink); });
    connect(m_ethernetRadio, &QRadioButton::clicked, this, [this] { SetLinkChoice(EthernetLink); });
    connect(m_refresh, &QToolButton::clicked, this, &CFirstView::RefreshPorts);
    connect(test, &QPushButton::clicked, this, &CFirstView::TestConnection);
    // Port, rate and host are the texts ConnectionPaneText shows, so a change to any of them
    // re-emits LinkChanged.
    connect(m_portList, &QComboBox::currentTextChanged, this, &CFirstView::LinkChanged);
    connect(m_baudList, &QComboBox::currentTextChanged, this, &CFirstView::LinkChanged);
    connect(m_host, &QLineEdit::textChanged, this, &CFirstView::LinkChanged);
    ApplyLinkChoice(false);
}

void CFirstView::SetLinkChoice(int choice)
{
    // Any value other than EthernetLink falls back to SerialLink.
    m_linkChoice = choice == EthernetLink ? EthernetLink : SerialLink;
    ApplyLinkChoice(true);
}

void CFirstView::ApplyLinkChoice(bool copyFromOther)
{
    const bool serial = m_linkChoice == SerialLink;
    m_serialRadio->setChecked(serial);
    m_ethernetRadio->setChecked(!serial);
    for (QWidget* w : {static_cast<QWidget*>(m_serialAddress), static_cast<QWidget*>(m_portList),
                       static_cast<QWidget*>(m_baudList), static_cast<QWidget*>(m_refresh)})
        w->setEnabled(serial);
    // The refresh button stays off while a scan runs.
    if (m_scanning)
        m_refresh->setEnabled(false);
    for (QLineEdit* e : {m_ethernetAddress, m_host, m_tcpPort, m_timeout})
        e->setEnabled(!serial);
    // Only a user switch copies the address over. For example, with "12" in the Ethernet edit,
    // choosing serial puts "12" in the serial edit. An empty source leaves the target's text as it
    // is.
    if (copyFromOther) {
        QLineEdit* from = serial ? m_ethernetAddress : m_serialAddress;
        QLineEdit* to = serial ? m_serialAddress : m_ethernetAddress;
        if (!from->text().isEmpty())
            to->setText(from->text());
    }
    emit LinkChanged();
}

StoreResult CFirstView::ExchangeWithModel(ConfigModel& model, ModelDirection direction)
{
    QLineEdit* address = m_linkChoice == EthernetLink ? m_ethernetAddress : m_serialAddress;
    if (direction == ModelDirection::Load) {
        // An address of 0 shows as an empty edit rather than "0".
        address->setText(model.connection_address == 0 ? QString() : QString::number(model.connection_address));
        m_modelName = model.modification;
        m_version = model.firmware_version;
        RefreshIdentity();
        // The loaded address goes to the other edit too, so both show it.
        QLineEdit* other = m_linkChoice == EthernetLink ? m_serialAddress : m_ethernetAddress;
        if (!address->text().isEmpty())
            other->setText(address->text());
        // Re-applies the enabled states without copying, since both edits already hold the same
        // text.
        ApplyLinkChoice(false);
    } else {
        // The address is taken from the active link's edit only. Identity fields go back exactly
        // as the last load or test left them.
        model.connection_address = LeadingNumber(address->text());
        model.modification = m_modelName;
        model.firmware_version = m_version;
    }
    // Always accepted: this page checks nothing before storing.
    return StoreResult::Accepted;
}

void CFirstView::ShowIdentity(const ConfigModel& model)
{
    m_modelName = model.modification;
    m_version = model.firmware_version;
    RefreshIdentity();
}

void CFirstView::RefreshIdentity()
{
    // In this file m_serial is set only by TestConnection, so after a load the serial label still
    // shows the last tested value.
    m_serialValue->setText(cp1251::Decode(m_serial));
    m_versionValue->setText(cp1251::Decode(m_version));
    m_modelValue->setText(cp1251::Decode(m_modelName));
}

void CFirstView::SelectBaud(const QString& saved)
{
    m_baudList->setCurrentIndex(BaudEntryFor(SerialBaudRates(), saved));
}

void CFirstView::LoadSettings(const AppSettings& settings)
{
    // The type is stored as a number (see StoreSettings), and any value other than EthernetLink
    // reads back as serial.
    m_linkChoice = LeadingNumber(settings.type) == EthernetLink ? EthernetLink : SerialLink;
    m_phone->setText(settings.telephone);
    m_modemInit->setText(settings.telephoneInit);
    // The list holds just the saved port, and only if PortExists reports it. Otherwise it stays
    // empty until the user refreshes.
    m_portList->clear();
    if (PortExists(settings.comName)) {
        m_portList->addItem(settings.comName);
        m_portList->setCurrentIndex(0);
    }
    SelectBaud(settings.comBaud);
    m_host->setText(settings.ethernetName);
    m_tcpPort->setText(settings.ethernetPort);
    m_timeout->setText(IsTimeoutText(settings.ethernetTimeout) ? settings.ethernetTimeout : kDefaultTimeout);
    const int retries = LeadingNumber(settings.retries);
    // An empty setting or one above kMaxRetries gives kDefaultRetries. For example, "99" with a
    // smaller maximum shows the default.
    m_retries->setValue(settings.retries.isEmpty() || retries > CProcessCommand::kMaxRetries
                            ? CProcessCommand::kDefaultRetries
                            : retries);
    m_replyCheck->setChecked(settings.replyCheck != QLatin1String("0"));
    m_verifyWrites->setChecked(settings.verifyWrites == QLatin1String("1"));
    ApplyLinkChoice(false);
}

void CFirstView::StoreSettings(AppSettings& settings) const
{
    // The address is stored as typed in the active edit, so leading zeros survive.
    settings.number = AddressText();
    settings.type = QString::number(m_linkChoice);
    settings.comName = m_portList->currentText();
    settings.comBaud = m_baudList->currentText();
    settings.ethernetName = m_host->text();
    settings.ethernetPort = m_tcpPort->text();
    settings.ethernetTimeout = m_timeout->text();
    settings.telephone = m_phone->text();
    settings.telephoneInit = m_modemInit->text();
    settings.retries = QString::number(m_retries->value());
    settings.replyCheck = m_replyCheck->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    settings.verifyWrites = m_verifyWrites->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

void CFirstView::SetPortList(const QStringList& ports, const QString& savedName)
{
    m_portList->clear();
    m_portList->addItems(ports);
    m_portList->setCurrentIndex(PortEntryFor(ports, savedName));
}

void CFirstView::SetRefreshEnabled(bool enabled)
{
    // m_scanning is the inverse of enabled. The button comes on only while serial is chosen, and
    // ApplyLinkChoice checks m_scanning so a link switch during a scan keeps it off.
    m_scanning = !enabled;
    m_refresh->setEnabled(enabled && m_linkChoice == SerialLink);
}

void CFirstView::RefreshPorts()
{
    // A click during a running scan is ignored.
    if (m_refreshScan->IsRunning())
        return;
    // Saved before the scan starts so the Finished handler can select the same port again.
    m_rememberedPort = m_portList->currentText();
    SetRefreshEnabled(false);
    m_refreshScan->Start();
}

QString CFirstView::AddressText() const
{
    return m_linkChoice == EthernetLink ? m_ethernetAddress->text() : m_serialAddress->text();
}

ConnectionSettings CFirstView::CurrentSettings() const
{
    ConnectionSettings settings;
    settings.link = m_linkChoice == EthernetLink ? LinkKind::Ethernet : LinkKind::Serial;
    settings.serialPort = m_portList->currentText();
    settings.baud = std::uint32_t(LeadingNumber(m_baudList->currentText()));
    settings.host = m_host->text();
    settings.tcpPort = std::uint32_t(LeadingNumber(m_tcpPort->text()));
    // The time-out goes through TimeoutSeconds because the edit can be empty or hold a value the
    // validator let through mid-edit.
    settings.timeoutSeconds = TimeoutSeconds(m_timeout->text());
    settings.deviceAddress = LeadingNumber(AddressText());
    settings.retries = m_retries->value();
    settings.replyCheck = m_replyCheck->isChecked();
    settings.verifyWrites = m_verifyWrites->isChecked();
    return settings;
}

void CFirstView::PointEthernetAt(const QString& host, const QString& port)
{
    m_host->setText(host);
    m_tcpPort->setText(port);
    SetLinkChoice(EthernetLink);
    // SetLinkChoice has already copied the serial address over if there was one. "1" is used only
    // when both edits were empty.
    if (m_ethernetAddress->text().isEmpty())
        m_ethernetAddress->setText(QStringLiteral("1"));
}

void CFirstView::FocusAddressField()
{
    (m_linkChoice == EthernetLink ? m_ethernetAddress : m_serialAddress)->setFocus();
}

QString CFirstView::ConnectionPaneText() const
{
    if (m_linkChoice == EthernetLink)
        return m_host->text();
    // Serial shows port and rate joined by a colon, for example "COM3:115200".
    return m_portList->currentText() + QLatin1Char(':') + m_baudList->currentText();
}

void CFirstView::TestConnection()
{
    if (!m_connection)
        return;
    const LinkSettings target = m_connection->Apply(CurrentSettings());
    CProcessCommand& engine = m_connection->Engine();
    std::optional<DeviceIdentity> identity;
    // Runs through m_runDeviceWork when it is set, else directly. identity is read right after, so
    // only what check stored before m_runDeviceWork returned is used.
    const auto check = [&] { identity = CheckConnection(target, engine, engine.Prompt()); };
    if (m_runDeviceWork)
        m_runDeviceWork(check);
    else
        check();
    if (!identity)
        return;
    if (m_model) {
        // shown holds the identity displayed before this test. It is built before m_modelName and
        // m_serial are overwritten below, so AdoptIdentity can compare old against new.
        DeviceIdentity shown;
        shown.modelName = m_modelName;
        shown.serial = m_serial;
        AdoptIdentity(*identity, shown, target.deviceAddress, *m_model);
    }
    m_version = identity->version;
    m_modelName = identity->modelName;
    m_serial = identity->serial;
    // The system page gets the address as typed (leading zeros included).
    if (m_systemAddressSink)
        m_systemAddressSink(AddressText());
    RefreshIdentity();
}
