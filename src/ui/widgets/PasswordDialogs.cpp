/*
 * Builds the authentication and change-password dialogs from shared pieces: a two-entry level
 * list, masked password fields capped at eight characters, and a Continue/Cancel button box wired
 * to accept and reject. Both dialogs give F1 the help topic "passwords". A caller runs a dialog
 * with exec and, once it is accepted, reads the level and the passwords as cp1251 bytes. The
 * change-password dialog overrides accept to check the new password before it closes.
 */
#include "PasswordDialogs.h"

#include "HelpWindow.h"
#include "common/Cp1251.h"
#include "common/UserPrompt.h"
#include "device/DeviceMessages.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The most characters a password edit accepts.
constexpr int kMaxPasswordChars = 8;

// Index 0 is the first level and index 1 the second; Level and LevelIndex convert from this order.
QComboBox* LevelList(QWidget* parent)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(QStringLiteral("level"));
    list->addItem(QStringLiteral("Первый уровень"));
    list->addItem(QStringLiteral("Второй уровень"));
    list->setCurrentIndex(0);
    return list;
}

QLineEdit* PasswordEdit(QWidget* parent, const QString& name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setEchoMode(QLineEdit::Password);
    edit->setMaxLength(kMaxPasswordChars);
    return edit;
}

// "Продолжить" (default) and "Отмена".
QDialogButtonBox* Buttons(QDialog* dialog)
{
    auto* box = new QDialogButtonBox(dialog);
    QPushButton* go = box->addButton(QStringLiteral("Продолжить"), QDialogButtonBox::AcceptRole);
    go->setObjectName(QStringLiteral("continue"));
    // As the default button, it makes Enter in a password field accept the dialog.
    go->setDefault(true);
    box->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("cancel"));
    // accepted goes through the dialog's accept slot, so for the change-password dialog the
    // checking override runs.
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return box;
}

} // namespace

CDialogTestConect::CDialogTestConect(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral(" Аутентификация"));
    CHelpWindow::SetTopic(this, QStringLiteral("passwords"));
    m_level = LevelList(this);
    m_password = PasswordEdit(this, QStringLiteral("password"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Уровень доступа:"), m_level);
    form->addRow(QStringLiteral("Пароль:"), m_password);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(Buttons(this));
    // The level starts at the first entry, so the password is what the user types first.
    m_password->setFocus();
}

int CDialogTestConect::Level() const
{
    // Index 1 gives level 2; any other index, including -1 for no selection, gives level 1.
    return m_level->currentIndex() == 1 ? 2 : 1;
}

QByteArray CDialogTestConect::Password() const
{
    return cp1251::Encode(m_password->text());
}

CDialogChangPasswd::CDialogChangPasswd(UserPrompt& prompt, QWidget* parent)
    : QDialog(parent)
    , m_prompt(prompt)
{
    setWindowTitle(QStringLiteral("Смена пароля"));
    CHelpWindow::SetTopic(this, QStringLiteral("passwords"));
    m_level = LevelList(this);
    m_old = PasswordEdit(this, QStringLiteral("oldPassword"));
    m_new = PasswordEdit(this, QStringLiteral("newPassword"));
    m_confirm = PasswordEdit(this, QStringLiteral("confirmPassword"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Уровень доступа:"), m_level);
    form->addRow(QStringLiteral("Старый пароль:"), m_old);
    form->addRow(QStringLiteral("Новый пароль:"), m_new);
    form->addRow(QStringLiteral("Подтверждение:"), m_confirm);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(Buttons(this));
}

int CDialogChangPasswd::LevelIndex() const
{
    // Any index other than 1, including -1, gives 0.
    return m_level->currentIndex() == 1 ? 1 : 0;
}

QByteArray CDialogChangPasswd::OldPassword() const
{
    return cp1251::Encode(m_old->text());
}

QByteArray CDialogChangPasswd::NewPassword() const
{
    return cp1251::Encode(m_new->text());
}

bool CDialogChangPasswd::IsAllowedNewPassword(const QString& password)
{
    for (QChar ch : password) {
        const char16_t c = ch.unicode();
        // Only ASCII digits and letters pass, so "ab12" passes and "ab-12" fails at '-'. An empty
        // string passes because the loop never runs.
        const bool allowed = (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
        if (!allowed)
            return false;
    }
    return true;
}

void CDialogChangPasswd::accept()
{
    QString message;
    // The mismatch is checked first, so mismatched passwords that also contain bad characters
    // report only the mismatch.
    if (m_new->text() != m_confirm->text())
        message = msg::kPasswordsDiffer;
    else if (!IsAllowedNewPassword(m_new->text()))
        message = msg::kPasswordBadCharacters;
    if (!message.isEmpty()) {
        // The new and confirmation fields are cleared for retyping while the level and old
        // password stay. Returning without the base accept keeps the dialog open.
        m_prompt.Notice(message);
        m_new->clear();
        m_confirm->clear();
        m_new->setFocus();
        return;
    }
    QDialog::accept();
}
