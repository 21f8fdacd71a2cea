/*
 * Provides the group dialogs. COverGroup warns that more parameters were asked for than the group
 * has free slots. CNewNameGroup edits a group name within GroupList::kMaxNameCharacters, enforced
 * by a validator while typing and checked again on "Продолжить", with any notice shown through the
 * given UserPrompt. RunModal is the default DialogRunner; it simply execs the dialog, so callers
 * can pass a different runner.
 */
#include "GroupDialogs.h"

#include "common/UserPrompt.h"
#include "selection/GroupList.h"
#include "ui/widgets/HelpWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QValidator>
#include <QVBoxLayout>

namespace {

// Typing stops at the limit; a longer text put in by the program stays until "Продолжить".
class MaxLengthValidator final : public QValidator {
public:
    MaxLengthValidator(int length, QObject* parent) : QValidator(parent), m_length(length) {}
    State validate(QString& input, int&) const override
    {
        // Returning Invalid instead of Intermediate makes the line edit refuse a keystroke that
        // would pass the limit. For example, with a limit of 13 a 14th character is not inserted.
        return input.size() <= m_length ? Acceptable : Invalid;
    }

private:
    int m_length;
};

QHBoxLayout* ButtonRow(QPushButton* first, QPushButton* second)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(first);
    row->addWidget(second);
    return row;
}

} // namespace

// Returns exec's result, which callers compare with QDialog::Accepted.
int RunModal(QDialog& dialog)
{
    return dialog.exec();
}

COverGroup::COverGroup(int free, int requested, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("COverGroup"));
    setWindowTitle(QStringLiteral("Сообщение"));
    CHelpWindow::SetTopic(this, QStringLiteral("topic4"));
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("icon"));
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    auto* fixed = new QLabel(FixedLine(), this);
    fixed->setObjectName(QStringLiteral("fixedLine"));
    auto* counts = new QLabel(CountLine(free, requested), this);
    counts->setObjectName(QStringLiteral("countLine"));
    m_continue = new QPushButton(QStringLiteral("Продолжить"), this);
    m_continue->setObjectName(QStringLiteral("continue"));
    m_continue->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Отмена"), this);
    m_cancel->setObjectName(QStringLiteral("cancel"));
    connect(m_continue, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* texts = new QVBoxLayout;
    texts->addWidget(fixed);
    texts->addWidget(counts);
    auto* body = new QHBoxLayout;
    body->addWidget(icon, 0, Qt::AlignTop);
    body->addLayout(texts, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addLayout(ButtonRow(m_continue, m_cancel));
}

QString COverGroup::FixedLine()
{
    return QStringLiteral("Число новых параметров для добавления превышает число свободных мест в группе.");
}

QString COverGroup::CountLine(int free, int requested)
{
    // For example, CountLine(3, 5) puts 3 in %1 and 5 in %2, because each chained arg fills the
    // lowest-numbered marker left.
    return QStringLiteral("В случае продолжения, будут добавлены только %1 новых параметров из %2 запрошенных.")
        .arg(free)
        .arg(requested);
}

CNewNameGroup::CNewNameGroup(const QString& name, UserPrompt& prompt, QWidget* parent)
    : QDialog(parent)
    , m_prompt(prompt)
{
    setObjectName(QStringLiteral("CNewNameGroup"));
    setWindowTitle(QStringLiteral("Переименование группы"));
    CHelpWindow::SetTopic(this, QStringLiteral("rename-group"));
    auto* label = new QLabel(QStringLiteral("Введите новое имя группы (не более 13 символов)."), this);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("name"));
    // The validator is parented to the edit, so it is deleted along with it.
    m_edit->setValidator(new MaxLengthValidator(GroupList::kMaxNameCharacters, m_edit));
    m_edit->setText(name);
    // With the whole old name selected, the first keystroke replaces it.
    m_edit->selectAll();
    label->setBuddy(m_edit);
    m_continue = new QPushButton(QStringLiteral("Продолжить"), this);
    m_continue->setObjectName(QStringLiteral("continue"));
    m_continue->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Отмена"), this);
    m_cancel->setObjectName(QStringLiteral("cancel"));
    connect(m_continue, &QPushButton::clicked, this, &CNewNameGroup::OnContinue);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_edit);
    layout->addLayout(ButtonRow(m_continue, m_cancel));
}

QString CNewNameGroup::Name() const
{
    return m_edit->text();
}

QString CNewNameGroup::TooLongMessage()
{
    return QStringLiteral("Please enter no more than %1 characters.").arg(GroupList::kMaxNameCharacters);
}

void CNewNameGroup::OnContinue()
{
    // Typing cannot pass the limit, so this catches a longer name set by the program. The notice
    // is shown, focus and selection go back to the edit, and the dialog stays open.
    if (m_edit->text().size() > GroupList::kMaxNameCharacters) {
        m_prompt.Notice(TooLongMessage());
        m_edit->setFocus();
        m_edit->selectAll();
        return;
    }
    accept();
}
