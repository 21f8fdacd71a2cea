/*
 * Shows the program's messages, questions and authentication dialog as modal Qt dialogs over the
 * owner widget. Each message or question kind is mapped to a message-box icon and a button set.
 * The box runs its own event loop through exec(), and the button pressed is turned back into the
 * interface's plain answer. Authenticate runs the password dialog and returns its level and cp1251
 * password, or nothing when the dialog is not accepted.
 */
#include "GuiPrompt.h"

#include "PasswordDialogs.h"

#include <QMessageBox>

namespace {

// Message boxes carry the program's name as their title.
const QString kTitle = QStringLiteral("Ладограф");

// Question falls through to the return after the switch, so it gets the question-mark icon.
QMessageBox::Icon IconFor(QuestionIcon icon)
{
    switch (icon) {
    case QuestionIcon::Error:
        return QMessageBox::Critical;
    case QuestionIcon::Warning:
        return QMessageBox::Warning;
    case QuestionIcon::Question:
        break;
    }
    return QMessageBox::Question;
}

} // namespace

void GuiPrompt::Message(MessageKind kind, const QString& text)
{
    // PlainNotice keeps NoIcon; Notice shares the warning icon with Warning.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (kind) {
    case MessageKind::Error:
        icon = QMessageBox::Critical;
        break;
    case MessageKind::Notice:
    case MessageKind::Warning:
        icon = QMessageBox::Warning;
        break;
    case MessageKind::Information:
        icon = QMessageBox::Information;
        break;
    case MessageKind::PlainNotice:
        break;
    }
    // m_owner is a QPointer, so an owner already deleted reads as null and the box then has no
    // parent.
    QMessageBox box(icon, kTitle, text, QMessageBox::Ok, m_owner);
    box.exec();
}

bool GuiPrompt::Ask(QuestionKind kind, const QString& text, QuestionIcon icon)
{
    const auto buttons = kind == QuestionKind::YesNo ? QMessageBox::Yes | QMessageBox::No
                                                     : QMessageBox::Ok | QMessageBox::Cancel;
    QMessageBox box(IconFor(icon), kTitle, text, buttons, m_owner);
    const int answer = box.exec();
    // Either positive button counts as true; any other result of exec() gives false.
    return answer == QMessageBox::Yes || answer == QMessageBox::Ok;
}

YesNoCancel GuiPrompt::AskYesNoCancel(const QString& text, QuestionIcon icon)
{
    QMessageBox box(IconFor(icon), kTitle, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, m_owner);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return YesNoCancel::Yes;
    case QMessageBox::No:
        return YesNoCancel::No;
    // Any result other than Yes or No, such as closing the box, is reported as Cancel.
    default:
        return YesNoCancel::Cancel;
    }
}

std::optional<Credentials> GuiPrompt::Authenticate()
{
    CDialogTestConect dialog(m_owner);
    // Any result other than Accepted, including closing the window, yields no credentials.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return Credentials{dialog.Level(), dialog.Password()};
}
