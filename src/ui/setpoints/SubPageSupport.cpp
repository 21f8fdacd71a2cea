/*
 * Helpers the sub-pages share: a key filter that drops non-digit typing, cp1251 markup bytes,
 * accessible names, selections that can be cleared in radio groups and lists, the top-left page
 * layout, the prompt lookup, and the user-change mark gated by ProgramUpdate's depth counter.
 */
#include "SubPageSupport.h"

#include "common/Cp1251.h"
#include "device/ProcessCommand.h"
#include "model/ModelChanged.h"
#include "ui/widgets/FormPage.h"
#include "ui/widgets/GuiPrompt.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

class DigitKeyFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const QString text = key->text();
            // Control keys (arrows, deletion, shortcuts such as Ctrl+V) carry no printable text.
            const bool printable = !text.isEmpty() && text.at(0).isPrint();
            // A key whose text holds any character outside 0 to 9 is swallowed by returning true:
            // "a" is dropped, while Ctrl and Alt combinations pass, so Ctrl+V still pastes.
            if (printable && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                for (QChar c : text) {
                    if (c < u'0' || c > u'9')
                        return true;
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void AcceptDigitsOnly(QLineEdit* edit)
{
    // The filter is a child of edit, so it is deleted along with the edit.
    edit->installEventFilter(new DigitKeyFilter(edit));
}

QByteArray MarkupBytes(const char* utf8)
{
    return cp1251::Encode(QString::fromUtf8(utf8));
}

void NameControl(QWidget* control, const QString& name, QLabel* label)
{
    control->setAccessibleName(name);
    if (label)
        label->setBuddy(control);
}

void SetChoice(QButtonGroup* group, int index)
{
    // button() yields null for any id the group lacks, -1 included, which leads to the clearing
    // below.
    if (QAbstractButton* button = group->button(index)) {
        button->setChecked(true);
        return;
    }
    // An exclusive group never lets its last checked button go.
    group->setExclusive(false);
    for (QAbstractButton* button : group->buttons())
        button->setChecked(false);
    // Exclusivity returns once all buttons are clear, leaving none checked until the next click or
    // SetChoice.
    group->setExclusive(true);
}

void SetListIndex(QComboBox* list, int index)
{
    // For a list of five entries, 7 or -2 both become -1, an empty selection.
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

void SetPageContent(QWidget* page, QBoxLayout* columns)
{
    // Each column keeps its own height; the space below all of them stays empty.
    for (int i = 0; i < columns->count(); ++i)
        columns->itemAt(i)->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    columns->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addLayout(columns);
    layout->addStretch();
}

SubPagePrompt::SubPagePrompt(QWidget* page)
    : m_page(page)
{
}

// Defined here so that m_boxes is destroyed where its prompt type is complete.
SubPagePrompt::~SubPagePrompt() = default;

UserPrompt& SubPagePrompt::Get()
{
    if (m_assigned)
        return *m_assigned;
    // The ancestors are searched on every call, so a processor handed to an ancestor page after an
    // earlier call is picked up then; the GuiPrompt fallback is made once, lazily, and kept.
    for (QWidget* w = m_page->parentWidget(); w; w = w->parentWidget()) {
        if (auto* page = dynamic_cast<CFormPage*>(w); page && page->Processor())
            return page->Processor()->Prompt();
    }
    if (!m_boxes)
        m_boxes = std::make_unique<GuiPrompt>(m_page);
    return *m_boxes;
}

void MarkUserChange(int depth)
{
    if (depth == 0)
        modelChanged().Set();
}
