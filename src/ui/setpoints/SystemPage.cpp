/*
 * Builds the system sub-page and moves its values to and from ConfigModel. Load fills every
 * control under a ProgramUpdate, so the change handlers set no modelChanged. Store writes back
 * only the fields whose control shows a choice and validates the network address. It reports
 * Announced when the ticked address request holds an address it refused. The address text is also
 * mirrored into m_addressText on every change, whether the user or the program made it.
 */
#include "SystemPage.h"

#include "common/UserPrompt.h"
#include "device/ActivePage.h"
#include "model/ConfigModel.h"
#include "setpoints/SetpointLists.h"
#include "setpoints/SetpointMessages.h"
#include "setpoints/SetpointRules.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

using namespace setpoints;

namespace {

// Radio id of the mode the loop below disables; radio ids equal the device_mode values.
constexpr int kCalibration = 3;

} // namespace

CDataSystemDialog::CDataSystemDialog(QWidget* parent)
    : CSetpointSubPage(parent)
    , m_prompt(this)
{
    setObjectName(QStringLiteral("CDataSystemDialog"));
    const QString modeLabel = QStringLiteral("Режим работы ");
    const QString rateLabel = QStringLiteral("Скорость обмена, бит/с");

    // One interface group: its mode list and its rate list. The two groups carry the same
    // labels, so the lists are named after their group too.
    auto interfaceGroup = [&](const QString& title, const QStringList& modes, const char* name, QComboBox** mode,
                              QComboBox** rate) {
        // Writes the two new lists through mode and rate and names them from name, giving for
        // example rs232Mode and rs485Baud.
        auto* box = new QGroupBox(title, this);
        auto* form = new QFormLayout(box);
        auto* modeText = new QLabel(modeLabel, box);
        auto* rateText = new QLabel(rateLabel, box);
        *mode = new QComboBox(box);
        (*mode)->addItems(modes);
        (*mode)->setObjectName(QStringLiteral("%1Mode").arg(QLatin1String(name)));
        *rate = new QComboBox(box);
        (*rate)->addItems(InterfaceRateEntries());
        (*rate)->setObjectName(QStringLiteral("%1Baud").arg(QLatin1String(name)));
        NameControl(*mode, title + QStringLiteral(": ") + modeLabel, modeText);
        NameControl(*rate, title + QStringLiteral(": ") + rateLabel, rateText);
        form->addRow(modeText, *mode);
        form->addRow(rateText, *rate);
        return box;
    };
    QGroupBox* rs232 = interfaceGroup(QStringLiteral("Интерфейс RS-232"), Rs232ModeEntries(), "rs232", &m_rs232Mode,
                                      &m_rs232Baud);
    QGroupBox* rs485 = interfaceGroup(QStringLiteral("Интерфейс RS-485"), Rs485ModeEntries(), "rs485", &m_rs485Mode,
                                      &m_rs485Baud);

    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    auto* caution = new QLabel(QStringLiteral("Будьте осторожны в выборе режима !"), this);
    auto* cautionRow = new QHBoxLayout;
    cautionRow->addWidget(icon);
    cautionRow->addWidget(caution);
    cautionRow->addStretch();

    auto* modeBox = new QGroupBox(QStringLiteral("Режим работы прибора"), this);
    auto* modeLayout = new QVBoxLayout(modeBox);
    m_mode = new QButtonGroup(modeBox);
    const QStringList& modes = DeviceModeEntries();
    for (int i = 0; i < modes.size(); ++i) {
        auto* radio = new QRadioButton(modes[i], modeBox);
        radio->setObjectName(QStringLiteral("deviceMode%1").arg(i));
        // The meter is put into calibration by its maker only.
        radio->setEnabled(i != kCalibration);
        // Ids are list indexes, so checkedId() is the device_mode to store; a load can still check
        // the disabled radio, and it then shows as chosen.
        m_mode->addButton(radio, i);
        modeLayout->addWidget(radio);
    }

    m_addressBox = new QGroupBox(QStringLiteral("Запись адреса прибора"), this);
    m_addressBox->setObjectName(QStringLiteral("addressWrite"));
    m_addressBox->setCheckable(true);
    // Starts unticked, and load leaves it alone, so only the user ticks it; store copies the tick
    // into address_write_flag.
    m_addressBox->setChecked(false);
    auto* addressForm = new QFormLayout(m_addressBox);
    auto* addressLabel = new QLabel(QStringLiteral("Адрес в сети:"), m_addressBox);
    m_address = new QLineEdit(m_addressBox);
    m_address->setObjectName(QStringLiteral("networkAddress"));
    m_address->setAlignment(Qt::AlignCenter);
    m_address->setFixedWidth(90);
    // Typing is limited to digits; pasted or loaded text is taken as it is, and store reads only
    // the number the text leads with.
    AcceptDigitsOnly(m_address);
    NameControl(m_address, addressLabel->text(), addressLabel);
    addressForm->addRow(addressLabel, m_address);

    auto* left = new QVBoxLayout;
    left->addWidget(rs232);
    left->addWidget(rs485);
    left->addLayout(cautionRow);
    auto* right = new QVBoxLayout;
    right->addWidget(modeBox);
    right->addWidget(m_addressBox);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addSpacing(20);
    columns->addLayout(right);
    SetPageContent(this, columns);

    // Nothing selected until the first load.
    for (QComboBox* list : {m_rs232Mode, m_rs232Baud, m_rs485Mode, m_rs485Baud}) {
        // Cleared before the handler is connected, so this clearing marks nothing.
        list->setCurrentIndex(-1);
        connect(list, &QComboBox::currentIndexChanged, this, [this] { MarkUserChange(m_programUpdate); });
    }
    // idClicked fires only on user clicks, so SetChoice during a load never reaches this handler.
    connect(m_mode, &QButtonGroup::idClicked, this, [this] { MarkUserChange(m_programUpdate); });
    connect(m_addressBox, &QGroupBox::toggled, this, [this] { MarkUserChange(m_programUpdate); });
    connect(m_address, &QLineEdit::textChanged, this, [this](const QString& text) {
        // The text is kept before the depth check, so a loaded or handed-over address updates
        // AddressText too.
        m_addressText = text;
        MarkUserChange(m_programUpdate);
    });
}

QAbstractButton* CDataSystemDialog::ModeRadio(int deviceMode) const
{
    return m_mode->button(deviceMode);
}

void CDataSystemDialog::SetAddressText(const QString& text)
{
    // The text is kept first and then set under a ProgramUpdate: the edit's handler stores it
    // again but sets no modelChanged.
    m_addressText = text;
    ProgramUpdate update(m_programUpdate);
    m_address->setText(text);
}

StoreResult CDataSystemDialog::ExchangeWithModel(ConfigModel& model, ModelDirection direction)
{
    if (direction == ModelDirection::Load) {
        ProgramUpdate update(m_programUpdate);
        // An id the group lacks clears the radios; the lists below likewise show nothing for an
        // index they lack.
        SetChoice(m_mode, model.device_mode);
        // Two model fields map to one list entry here, and Rs232ModeFromIndex splits the entry
        // back into both on store.
        SetListIndex(m_rs232Mode, Rs232ModeIndex(model.rs232_mode_ext, model.rs232_mode));
        SetListIndex(m_rs232Baud, BaudIndex(model.rs232_baud));
        // The RS-485 mode is the list index itself, with no mapping.
        SetListIndex(m_rs485Mode, model.rs485_mode);
        SetListIndex(m_rs485Baud, BaudIndex(model.rs485_baud));
        // Shown in decimal; a load replaces whatever was typed or handed over.
        m_address->setText(QString::number(model.device_address));
        return StoreResult::Accepted;
    }
    // A control showing no choice (a value the page cannot show) leaves its field as it came.
    if (m_mode->checkedId() >= 0)
        model.device_mode = m_mode->checkedId();
    if (m_rs232Mode->currentIndex() >= 0) {
        const Rs232Mode mode = Rs232ModeFromIndex(m_rs232Mode->currentIndex());
        model.rs232_mode_ext = mode.modeExt;
        model.rs232_mode = mode.mode;
    }
    if (m_rs232Baud->currentIndex() >= 0)
        model.rs232_baud = BaudValue(m_rs232Baud->currentIndex());
    if (m_rs485Mode->currentIndex() >= 0)
        model.rs485_mode = m_rs485Mode->currentIndex();
    if (m_rs485Baud->currentIndex() >= 0)
        model.rs485_baud = BaudValue(m_rs485Baud->currentIndex());
    StoreResult result = StoreResult::Accepted;
    const int address = LeadingNumber(m_address->text());
    // A valid address is stored whether or not the request is ticked. An invalid one leaves
    // device_address as it was, and is announced only when ticked.
    if (IsValidDeviceAddress(address)) {
        model.device_address = quint16(address);
    } else if (m_addressBox->isChecked()) {
        // The warning says the address stays as it was: what follows goes on with it.
        m_prompt.Get().Notice(msg::kAddressOutOfRange);
        result = StoreResult::Announced;
    }
    // Unticked, the address is not going to be written: a new configuration's 0 stays as it
    // is without a warning at every save, print and write.
    model.address_write_flag = m_addressBox->isChecked() ? 1 : 0;
    // Accepted, or Announced after the address warning; the other fields are stored either way.
    return result;
}
