// The page "Группы" itself, offscreen: the list's rows and columns, expand and collapse, the
// context menu, the keys, add through the check-box tree with its over-capacity question,
// cut/copy/paste/delete, rename with its length limit, the store, and the Edit commands
// of the main window on this tab. The dialogs are answered by scripts in place of a modal
// loop.
#include "ScriptedPrompt.h"
#include "common/Cp1251.h"
#include "device/ProcessCommand.h"
#include "model/ConfigModel.h"
#include "model/ModelChanged.h"
#include "ui/selection/DialogListElements.h"
#include "ui/selection/GroupsPage.h"
#include "ui/widgets/HelpWindow.h"
#include "ui/widgets/TreeList.h"

#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace {

using Script = std::function<int(QDialog&)>;

// Answers the page's dialogs in order; an unexpected dialog is cancelled.
struct Dialogs {
    // Consumed front to back: each dialog the page opens takes the next script, and a dialog that
    // finds none is cancelled.
    QList<Script> scripts;
    // Object name of every dialog the page asked to run, in order, including those cancelled for
    // lack of a script, so tests can check which dialogs appeared.
    QStringList seen;
    // Stands in for the modal loop. The page reaches it through the runner set in init, and the
    // script's return value becomes the dialog's result.
    int Run(QDialog& dialog)
    {
        seen << dialog.objectName();
        if (scripts.isEmpty())
            return QDialog::Rejected;
        // Shown before the script runs so that a script can test isVisible() after pressing a
        // button and see whether the dialog closed itself.
        dialog.show();
        return scripts.takeFirst()(dialog);
    }
};

// The add dialog: tick these leaves (category, leaf) and press "Добавить".
Script Tick(QList<std::pair<int, int>> leaves)
{
    // The leaves are captured by value because the script runs later, from inside the page's
    // command. An empty list just presses "Добавить" with nothing ticked.
    return [leaves](QDialog& d) {
        // A reference dynamic_cast throws std::bad_cast if the page opened some other dialog at
        // this point, so a wrong dialog order fails the test.
        auto& add = dynamic_cast<CDialogListElements&>(d);
        for (auto [category, leaf] : leaves)
            add.LeafItem(category, leaf)->setCheckState(0, Qt::Checked);
        add.AddButton()->click();
        // The dialog's own result after the click. If the click left the dialog open, this is
        // whatever result it held before.
        return add.result();
    };
}

// The over-capacity question: remember its lines and press a button.
Script Answer(bool proceed, QStringList* lines)
{
    // The caller's list must outlive the script; the tests pass the address of a local that lives
    // for the whole command.
    return [proceed, lines](QDialog& d) {
        auto& question = dynamic_cast<COverGroup&>(d);
        *lines << d.windowTitle() << d.findChild<QLabel*>(QStringLiteral("fixedLine"))->text()
               << d.findChild<QLabel*>(QStringLiteral("countLine"))->text();
        (proceed ? question.ContinueButton() : question.CancelButton())->click();
        return question.result();
    };
}

// Reads the five columns that match the header. Group rows fill columns 0–1 and parameter rows
// fill columns 2–4, so one compare shows which kind of row it is.
QStringList RowTexts(const CGroupView& page, int row)
{
    QStringList out;
    QTreeWidgetItem* item = page.List()->topLevelItem(row);
    for (int c = 0; c < 5; ++c)
        out << item->text(c);
    return out;
}

// Separators become "|" and disabled actions get " (off)", so a single compare checks order, text,
// shortcut and enabled state together.
QStringList MenuTexts(QMenu& menu)
{
    QStringList out;
    for (QAction* action : menu.actions())
        out << (action->isSeparator() ? QStringLiteral("|") : action->text() + (action->isEnabled() ? "" : " (off)"));
    return out;
}

// The row of group g (0-based) while the groups before it are collapsed.
int GroupRowIndex(const CGroupView& page, int g)
{
    // Group rows show their 1-based number in column 0, so group g is the row reading g + 1.
    // Parameter rows leave column 0 empty and never match.
    for (int r = 0; r < page.List()->topLevelItemCount(); ++r) {
        if (page.List()->topLevelItem(r)->text(0) == QString::number(g + 1))
            return r;
    }
    // -1 when no row shows that number.
    return -1;
}

} // namespace

// QtTest calls init() before each test slot and cleanup() after it, so every test starts from a
// fresh model, page and set of scripts.
class GroupViewTest : public QObject {
    Q_OBJECT
private:
    ConfigModel m_model;
    ScriptedPrompt m_prompt;
    // Built from m_prompt, which is declared above it and so is constructed first. Notices the
    // page raises through the engine land in m_prompt, where renameRefusesALongName reads them.
    CProcessCommand m_engine{m_prompt};  // the page's boxes go through the engine's prompt
    Dialogs m_dialogs;
    // Held by pointer so that init() can build a new page for each test and cleanup() can destroy
    // it.
    std::unique_ptr<CGroupView> m_page;

    void Select(int g) { m_page->SelectRow(GroupRowIndex(*m_page, g)); }
    // Activating a group's row toggles it: the first call expands the group and the next collapses
    // it.
    void Expand(int g) { m_page->OnRowActivated(GroupRowIndex(*m_page, g)); }
    int RowCount() const { return m_page->List()->topLevelItemCount(); }

private slots:
    // The runner and the engine are attached before the load so that any command a test runs
    // already goes through the scripts and the recording prompt.
    void init()
    {
        m_model = NewConfigModel();
        m_dialogs = {};
        m_prompt.clear();
        m_page = std::make_unique<CGroupView>();
        // Captures this, so the page's dialogs reach the fixture's current Dialogs, which init has
        // just emptied.
        m_page->SetDialogRunner([this](QDialog& d) { return m_dialogs.Run(d); });
        m_page->AttachProcessCommand(&m_engine);
        // A real size and show() give the rows real rectangles, which the mouse clicks and
        // visualItemRect depend on even offscreen.
        m_page->resize(700, 500);
        m_page->show();
        m_page->ExchangeWithModel(m_model, ModelDirection::Load);
        // The flag is cleared after the load, so what a test checks reflects only its own
        // commands.
        modelChanged().Clear();
    }
    // Destroying the page here keeps windows from piling up among the application's top-level
    // widgets between tests.
    void cleanup() { m_page.reset(); }

    void listShowsGroupsAndExpands()
    {
        QTreeWidget* list = m_page->List();
        QStringList headers;
        QList<int> widths;
        for (int c = 0; c < 5; ++c) {
            headers << list->headerItem()->text(c);
            widths << list->columnWidth(c);
        }
        // The header has two "№" columns: the group's number and the parameter's number within its
        // group.
        QCOMPARE(headers, (QStringList{"№", "Название группы", "№", "Наименование параметра", "Обозначение"}));
        QCOMPARE(widths, (QList<int>{30, 120, 30, 360, 100}));
        // A new configuration has six groups, all collapsed.
        QCOMPARE(RowCount(), 6);
        QCOMPARE(RowTexts(*m_page, 3), (QStringList{"4", "Интергармоники", "", "", ""}));

        // A real double click on group 2's row.
        const QRect rect = list->visualItemRect(list->topLevelItem(1));
        // A single click first selects the row, then the double click activates it.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
        // Group 2's 34 parameters are inserted right after its row: rows 2 to 35, with group 3
        // moving down to row 36.
        QCOMPARE(RowCount(), 6 + 34);
        QCOMPARE(RowTexts(*m_page, 2), (QStringList{"", "", "1", "Отклонение напряжения фазы A", "δU A"}));
        QCOMPARE(RowTexts(*m_page, 35), (QStringList{"", "", "34", "Отклонение частоты", "δf"}));
        QCOMPARE(RowTexts(*m_page, 36).first(2), (QStringList{"3", "Гармоники"}));
        // Row 2 is a parameter row, so activation neither expands nor collapses anything.
        m_page->OnRowActivated(2);  // a parameter row does nothing
        QCOMPARE(RowCount(), 40);
        Expand(0);                   // both expanded
        QCOMPARE(RowCount(), 6 + 34 + 16);
        // Group 2's row is now row 17 (group 1 at row 0, its 16 parameters, then group 2).
        // Collapsing it leaves group 1 expanded, giving 6 + 16 rows.
        Expand(1);                   // collapsing rebuilds the others as they are
        QCOMPARE(RowCount(), 6 + 16);
        // Expanding and collapsing only change the view and never set the changed flag.
        QVERIFY(!modelChanged().IsSet());

        // The rows reach assistive technology as a table.
        QAccessibleInterface* access = QAccessible::queryAccessibleInterface(list);
        QVERIFY(access && access->tableInterface());
        QCOMPARE(access->text(QAccessible::Name), QStringLiteral("Группы"));
        // The accessible table reports the same 22 rows; cell (1, 3) is the name of group 1's
        // first parameter.
        QCOMPARE(access->tableInterface()->rowCount(), 6 + 16);
        QCOMPARE(access->tableInterface()->cellAt(1, 3)->text(QAccessible::Name), QStringLiteral("Значение напряжения фазы A"));
    }

    void contextMenuFollowsTheRow()
    {
        // With no row selected, ContextMenu returns an empty pointer and no menu is built.
        QVERIFY(!m_page->ContextMenu());  // no row selected: no menu
        Select(0);
        std::unique_ptr<QMenu> menu = m_page->ContextMenu();
        QCOMPARE(menu->title(), QStringLiteral("Редактирование"));
        // On a group row, rename and add are enabled and the four clipboard commands are off.
        QCOMPARE(MenuTexts(*menu), (QStringList{"Переименовать группу\tCtrl+A", "Добавить параметр\tIns", "|",
                                                "Вырезать\tCtrl+X (off)", "Копировать\tCtrl+C (off)",
                                                "Вставить\tCtrl+V (off)", "Удалить\tCtrl+D (off)", "|", "Помощь\tF1"}));
        Expand(0);
        m_page->SelectRow(1);
        // Copying changes nothing in the groups, so the changed flag stays clear.
        m_page->OnCopy();
        QVERIFY(!modelChanged().IsSet());
        menu = m_page->ContextMenu();
        // On a parameter row, rename is off and the clipboard commands are on; paste is enabled
        // here after the copy above.
        QCOMPARE(MenuTexts(*menu), (QStringList{"Переименовать группу\tCtrl+A (off)", "Добавить параметр\tIns", "|",
                                                "Вырезать\tCtrl+X", "Копировать\tCtrl+C", "Вставить\tCtrl+V",
                                                "Удалить\tCtrl+D", "|", "Помощь\tF1"}));
        // The menu's items run the page's commands.
        menu->actions().at(6)->trigger();
        // Action 6 is "Удалить" (index 2 is the separator). It removes the selected parameter, so
        // 22 rows become 21 and the flag is set.
        QCOMPARE(RowCount(), 6 + 15);
        QVERIFY(modelChanged().IsSet());
    }

    void keys_data()
    {
        // Each row gives a key with its modifiers, the row selected with group 1 expanded (0 is
        // the group, 1 its first parameter), the dialog expected, and the row count afterwards.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("row");       // selected row (group 1 expanded)
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<int>("rows");
        const int ctrl = int(Qt::ControlModifier);
        // Ctrl+A on a group opens the rename dialog. No script answers it, so it is cancelled and
        // the count stays 22.
        QTest::newRow("Ctrl+A on a group") << int(Qt::Key_A) << ctrl << 0 << "CNewNameGroup" << 22;
        QTest::newRow("A alone") << int(Qt::Key_A) << 0 << 0 << "" << 22;
        QTest::newRow("Ctrl+A on a parameter") << int(Qt::Key_A) << ctrl << 1 << "" << 22;
        // Insert opens the add dialog, which is also cancelled unanswered, so nothing is added.
        QTest::newRow("Insert") << int(Qt::Key_Insert) << 0 << 1 << "CDialogListElements" << 22;
        // Delete, Ctrl+D and Ctrl+X each remove the selected parameter (22 → 21). Plain letters,
        // Delete on a group row and Ctrl+Z leave the rows alone.
        QTest::newRow("Delete") << int(Qt::Key_Delete) << 0 << 1 << "" << 21;
        QTest::newRow("Ctrl+D") << int(Qt::Key_D) << ctrl << 1 << "" << 21;
        QTest::newRow("D alone") << int(Qt::Key_D) << 0 << 1 << "" << 22;
        QTest::newRow("Ctrl+X") << int(Qt::Key_X) << ctrl << 1 << "" << 21;
        QTest::newRow("Delete on a group") << int(Qt::Key_Delete) << 0 << 0 << "" << 22;
        QTest::newRow("Ctrl+Z") << int(Qt::Key_Z) << ctrl << 1 << "" << 22;
    }
    void keys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, row);
        QFETCH(QString, dialog);
        QFETCH(int, rows);
        Expand(0);
        m_page->SelectRow(row);
        QTest::keyClick(m_page->List(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // An empty name in the data means no dialog may appear at all.
        QCOMPARE(m_dialogs.seen, dialog.isEmpty() ? QStringList{} : QStringList{dialog});
        QCOMPARE(RowCount(), rows);
    }

    void helpOpensTheHelpWindow()
    {
        Select(0);
        QTest::keyClick(m_page->List(), Qt::Key_F1);
        CHelpWindow* help = nullptr;
        // The help window is a separate top-level widget, so it is found by scanning the visible
        // top-level widgets.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* h = dynamic_cast<CHelpWindow*>(w); h && h->isVisible())
                help = h;
        }
        QVERIFY(help);
        // The fragment of the help source selects this page's topic.
        QCOMPARE(help->source().fragment(), QStringLiteral("topic1"));
        // Closed so that the window does not remain visible for later tests.
        help->close();
    }

    void addToAFullOrNearlyFullGroup_data()
    {
        // A group holds at most 50 parameters. The add asks for 3, so 50 − count places are free:
        // 0 for a full group, 2 for 48.
        QTest::addColumn<int>("count");       // group 1 holds this many
        QTest::addColumn<bool>("proceed");
        QTest::addColumn<QString>("countLine");
        QTest::addColumn<int>("after");
        // Continuing into a full group adds nothing, yet the question is still asked.
        QTest::newRow("full, continue") << 50 << true
            << "В случае продолжения, будут добавлены только 0 новых параметров из 3 запрошенных." << 50;
        QTest::newRow("two free, continue") << 48 << true
            << "В случае продолжения, будут добавлены только 2 новых параметров из 3 запрошенных." << 50;
        QTest::newRow("two free, cancel") << 48 << false
            << "В случае продолжения, будут добавлены только 2 новых параметров из 3 запрошенных." << 48;
    }
    void addToAFullOrNearlyFullGroup()
    {
        QFETCH(int, count);
        QFETCH(bool, proceed);
        QFETCH(QString, countLine);
        QFETCH(int, after);
        // The group is filled directly in the model. The page only sees the change after the
        // reload below.
        m_model.groups[0].count = quint16(count);
        for (int i = 0; i < count; ++i)
            m_model.groups[0].parameters[size_t(i)] = ParameterId{114, quint8(i % 6), 0};
        // The reload sets the changed flag or may do so, so the flag is cleared again.
        m_page->ExchangeWithModel(m_model, ModelDirection::Load);
        modelChanged().Clear();

        QStringList lines;
        bool stillOpen = false;
        bool stillTicked = false;
        // This script runs the nested question: pressing "Добавить" makes the page run COverGroup
        // through the same runner, so the second script runs inside that click, before the first
        // script's next line.
        m_dialogs.scripts = {[&](QDialog& d) {
            auto& add = dynamic_cast<CDialogListElements&>(d);
            // leaf 0, 1, 2 map to (16, 0), (16, 1) and (15, 0): two leaves of category 16 and one
            // of category 15, three requested in all.
            for (int leaf : {0, 1, 2})
                add.LeafItem(16 - leaf / 2, leaf % 2)->setCheckState(0, Qt::Checked);
            add.AddButton()->click();
            // Answering "continue" closes the add dialog. Answering "cancel" returns to it, still
            // open and with its ticks kept.
            stillOpen = add.isVisible();
            stillTicked = add.LeafItem(16, 0)->checkState(0) == Qt::Checked;
            return add.result();
        }, Answer(proceed, &lines)};
        Select(0);
        m_page->OnAdd();
        // Exactly these two dialogs appear, in this order.
        QCOMPARE(m_dialogs.seen, (QStringList{"CDialogListElements", "COverGroup"}));
        QCOMPARE(lines, (QStringList{"Сообщение",
                                     "Число новых параметров для добавления превышает число свободных мест в группе.",
                                     countLine}));
        QCOMPARE(stillOpen, !proceed);
        QCOMPARE(stillTicked, true);
        QCOMPARE(m_page->Groups().Group(0).parameters.size(), after);
        QCOMPARE(modelChanged().IsSet(), proceed);
        // With two free places only two of the three are taken, and they follow the tree's order
        // (category 15 before 16), not the order they were ticked.
        if (proceed && count == 48) {
            // The first two in tree order: "Частота" 106 comes before "Коэффициенты искажения".
            QCOMPARE(m_page->Groups().Group(0).parameters.first(2),
                     (QList<ParameterId>{ParameterId{7, 0, 0}, ParameterId{106, 0, 0}}));
        }
    }

    void addWithNothingCheckedExpands()
    {
        // Tick({}) presses "Добавить" with nothing ticked.
        m_dialogs.scripts = {Tick({})};
        Select(2);
        m_page->OnAdd();
        // Group 3 ends expanded with 24 parameter rows under it, and the changed flag is set.
        QCOMPARE(RowCount(), 6 + 24);
        QCOMPARE(m_page->Groups().Group(2).parameters.size(), 24);
        QVERIFY(modelChanged().IsSet());

        // Cancelling the dialog changes nothing.
        modelChanged().Clear();
        // No script is left, so the add dialog is cancelled, and neither the rows nor the flag
        // change.
        m_page->SelectRow(0);
        m_page->OnAdd();
        QCOMPARE(RowCount(), 6 + 24);
        QVERIFY(!modelChanged().IsSet());
    }

    void addInsertsBehindTheSelectedRow()
    {
        Expand(0);
        // Category 16 is ticked before category 0, but the inserted rows come out in tree order:
        // category 0's leaf first.
        m_dialogs.scripts = {Tick({{16, 1}, {0, 12}})};  // ticked in another order than the tree's
        m_page->SelectRow(2);                            // parameter 2 of group 1
        m_page->OnAdd();
        // The new rows go straight after the selected row 2, numbered 3 and 4. The old third
        // parameter is renumbered 5.
        QCOMPARE(RowTexts(*m_page, 3).mid(2), (QStringList{"3", "U0", "U0"}));
        QCOMPARE(RowTexts(*m_page, 4).mid(2), (QStringList{"4", "Отклонение частоты", "δf"}));
        QCOMPARE(RowTexts(*m_page, 5).at(2), QStringLiteral("5"));
        // The selection stays on the row it was on before the add.
        QCOMPARE(m_page->SelectedRow(), 2);
    }

    void pasteOnGroupThreeGoesFirst()
    {
        // Row 3 is group 1's third parameter.
        Expand(0);
        m_page->SelectRow(3);  // "Значение напряжения фазы C"
        m_page->EditCopy();
        Select(2);
        // Pasting with a group row selected puts the copied parameter first in that group and
        // shows it right under the group's row.
        m_page->EditPaste();
        QCOMPARE(m_page->Groups().Group(2).parameters.first(), (ParameterId{114, 2, 0}));
        const int row = GroupRowIndex(*m_page, 2) + 1;
        // The pasted parameter is numbered 1, and the group's earlier first parameter becomes 2.
        QCOMPARE(RowTexts(*m_page, row).mid(2), (QStringList{"1", "Значение напряжения фазы C", "U C"}));
        QCOMPARE(RowTexts(*m_page, row + 1).at(2), QStringLiteral("2"));
        QVERIFY(modelChanged().IsSet());
    }

    void cutAndPasteIntoAFullGroup()
    {
        // Group 6 is made full with 50 copies of one id, so the paste below has no free place.
        for (int i = 0; i < 50; ++i)
            m_model.groups[5].parameters[size_t(i)] = ParameterId{8, 0, 0};
        m_model.groups[5].count = 50;
        m_page->ExchangeWithModel(m_model, ModelDirection::Load);
        Expand(0);
        m_page->SelectRow(1);
        // Cutting removes row 1 from group 1. The next parameter moves up into row 1 and keeps the
        // selection.
        m_page->EditCut();
        QCOMPARE(RowTexts(*m_page, 1).mid(2), (QStringList{"1", "Значение напряжения фазы B", "U B"}));
        QCOMPARE(m_page->SelectedRow(), 1);
        // The cut has set the flag, so it is cleared to see whether the paste sets it again.
        modelChanged().Clear();
        Select(5);
        // No free place: the group stays at 50 and the flag stays clear.
        m_page->EditPaste();  // a full group takes nothing and says nothing
        QCOMPARE(m_page->Groups().Group(5).parameters.size(), 50);
        QVERIFY(!modelChanged().IsSet());
    }

    void deletingTheLastParameter()
    {
        // Group 5 is given a single parameter, so deleting it empties the group.
        m_model.groups[4].count = 1;
        m_model.groups[4].parameters[0] = ParameterId{106, 0, 0};
        m_page->ExchangeWithModel(m_model, ModelDirection::Load);
        Expand(4);
        // Group 5's row is row 4 and its one parameter is row 5.
        QCOMPARE(RowCount(), 7);
        m_page->SelectRow(5);
        m_page->OnDelete();
        QCOMPARE(RowCount(), 6);
        // A group whose last parameter is deleted is marked collapsed.
        QVERIFY(!m_page->Groups().Group(4).expanded);
        // Row 5 is now group 6's row, so the selection index stays the same while its meaning
        // changes.
        QCOMPARE(m_page->SelectedRow(), 5);  // group 6's row took its place
        Expand(4);
        // Activating an empty group adds no rows.
        QCOMPARE(RowCount(), 6);
        QVERIFY(modelChanged().IsSet());
    }

    void storeWritesCountIdsAndZeros()
    {
        // An entry written straight into the model before the load, outside what a test would add.
        m_model.groups[4].parameters[7] = ParameterId{33, 2, 0};  // left over from earlier
        m_page->ExchangeWithModel(m_model, ModelDirection::Load);
        m_dialogs.scripts = {Tick({{2, 1}, {2, 3}, {16, 0}})};
        Select(4);
        m_page->OnAdd();
        // Store writes the page's groups back into the model, which then gives the raw bytes
        // compared below.
        m_page->ExchangeWithModel(m_model, ModelDirection::Store);
        const QByteArray bytes = m_model.groups[4].ToBytes();
        QCOMPARE(bytes.left(2).toHex(), QByteArray("0300"));
        QCOMPARE(bytes.mid(18, 12).toHex(), QByteArray("090000000b0000006a000000"));
        // Every byte from 30 on must be zero, so a store clears the rest of the block rather than
        // keeping what the model held before, including the entry set above.
        QCOMPARE(bytes.mid(30), QByteArray(188, '\0'));
    }

    void renameRefusesALongName()
    {
        bool stayed = false;
        QString shown;
        // The script first presses "continue" with the loaded name, then types a new name and
        // presses it again.
        m_dialogs.scripts = {[&](QDialog& d) {
            auto& rename = dynamic_cast<CNewNameGroup&>(d);
            // The edit opens holding the group's current name.
            shown = rename.NameEdit()->text();
            // The loaded name "Интергармоники" has 14 characters, one over the limit, so
            // "continue" refuses. The dialog stays open and a notice is raised.
            rename.ContinueButton()->click();
            stayed = rename.isVisible() && rename.result() != QDialog::Accepted;
            // Typing stops at 13 characters; a shorter name goes through.
            rename.NameEdit()->clear();
            // The edit stops at 13 characters, so this 19-character text becomes "Harmonics 1-4",
            // which is accepted.
            QTest::keyClicks(rename.NameEdit(), QStringLiteral("Harmonics 1-49 rest"));
            rename.ContinueButton()->click();
            return rename.result();
        }};
        Select(3);
        m_page->OnRename();
        QCOMPARE(shown, QStringLiteral("Интергармоники"));
        QVERIFY(stayed);
        // The refusal goes out through the engine's prompt as one notice, not as a scripted
        // dialog.
        QCOMPARE(m_prompt.kinds(), QStringList{"notice"});
        QCOMPARE(m_prompt.texts(), QStringList{"Please enter no more than 13 characters."});
        // The list shows the new name as soon as the dialog closes.
        QCOMPARE(RowTexts(*m_page, 3).at(1), QStringLiteral("Harmonics 1-4"));
        QVERIFY(modelChanged().IsSet());
        m_page->ExchangeWithModel(m_model, ModelDirection::Store);
        // Store writes the name into the model as CP1251 bytes.
        QCOMPARE(m_model.groups[3].NameText(), cp1251::Encode(u"Harmonics 1-4"));

        // Cancelled: the name stays, the flag is set all the same.
        modelChanged().Clear();
        // No script is left, so the rename dialog is cancelled.
        m_page->OnRename();
        QCOMPARE(RowTexts(*m_page, 3).at(1), QStringLiteral("Harmonics 1-4"));
        QVERIFY(modelChanged().IsSet());
    }

    void addDialogCheckRule()
    {
        // Built and shown without a page, to exercise its tick rules directly.
        CDialogListElements dialog(50);
        dialog.show();
        QTreeWidgetItem* root = dialog.Root();
        QCOMPARE(root->text(0), QStringLiteral("Текущие значения"));
        QVERIFY(root->isExpanded());
        // Root holds 17 categories and carries no check box itself.
        QCOMPARE(root->childCount(), 17);
        QVERIFY(!(root->flags() & Qt::ItemIsUserCheckable));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Добавление нового параметра"));

        QTreeWidgetItem* harmonicsA = dialog.CategoryItem(2);
        QCOMPARE(harmonicsA->text(0), QStringLiteral("Коэффициенты гармоник фазы А"));
        QCOMPARE(harmonicsA->child(48)->text(0), QStringLiteral("Коэффициент гармоники 50 фазы A"));
        // Ticking an unticked category ticks all its leaves; the loop checks all 49.
        dialog.ToggleItem(harmonicsA);
        for (int l = 0; l < 49; ++l)
            QCOMPARE(harmonicsA->child(l)->checkState(0), Qt::Checked);
        dialog.ToggleItem(harmonicsA->child(0));
        // Unticking one leaf keeps the category ticked while other leaves remain ticked.
        QCOMPARE(harmonicsA->checkState(0), Qt::Checked);
        dialog.ToggleItem(harmonicsA);
        // Toggling a ticked category unticks all of its leaves.
        QCOMPARE(harmonicsA->child(5)->checkState(0), Qt::Unchecked);

        QTreeWidgetItem* frequency = dialog.CategoryItem(16);
        dialog.ToggleItem(frequency->child(1));
        // Ticking one leaf ticks its category, and unticking the category's last ticked leaf
        // unticks the category again.
        QCOMPARE(frequency->checkState(0), Qt::Checked);
        dialog.ToggleItem(frequency->child(1));
        QCOMPARE(frequency->checkState(0), Qt::Unchecked);
        dialog.ToggleItem(root);  // the root does not react
        // The root has no check state at all, not even Unchecked.
        QCOMPARE(root->data(0, Qt::CheckStateRole), QVariant());

        // A click on the text does not toggle; the check state reaches assistive technology.
        QTreeWidget* tree = dialog.Tree();
        tree->scrollToItem(frequency);
        // A click on the text only selects: the state stays Unchecked.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(frequency).center());
        QCOMPARE(frequency->checkState(0), Qt::Unchecked);
        // This ticks both of category 16's leaves, which are the only ticks left when "Добавить"
        // is pressed below.
        dialog.ToggleItem(frequency);
        QAccessibleInterface* access = QAccessible::queryAccessibleInterface(tree);
        QVERIFY(access && access->tableInterface());
        QCOMPARE(access->text(QAccessible::Name), QStringLiteral("Текущие значения"));
        bool found = false;
        // Searches the accessible children for the "Частота" item and checks that it reports a
        // checkable, checked state.
        for (int i = 0; i < access->childCount(); ++i) {
            QAccessibleInterface* child = access->child(i);
            if (child && child->text(QAccessible::Name) == QStringLiteral("Частота")) {
                QVERIFY(child->state().checkable);
                QVERIFY(child->state().checked);
                found = true;
            }
        }
        QVERIFY(found);
        dialog.AddButton()->click();
        // Chosen lists the ticked leaves' ids in tree order: only category 16's two leaves, since
        // category 2 was fully unticked.
        QCOMPARE(dialog.Chosen(), (QList<ParameterId>{ParameterId{106, 0, 0}, ParameterId{107, 0, 0}}));
    }
};

QTEST_MAIN(GroupViewTest)
#include "tst_groupview.moc"
