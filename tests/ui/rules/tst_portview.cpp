// The pulse I/O page on its own: the editor with the dictionary, the search box, the Edit
// commands, and the page's read and write through the shared routines against an
// in-process meter.
#include "ExchangeBench.h"
#include "RulesFixture.h"
#include "common/Cp1251.h"
#include "model/ConfigModel.h"
#include "model/ModelChanged.h"
#include "pages/PageTable.h"
#include "rules/RulesMessages.h"
#include "ui/rules/PulsePage.h"
#include "ui/rules/RuleHighlighter.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

// Each slot builds its own page from the dictionary written once by initTestCase, so the tests do
// not depend on one another's editor state, apart from the system clipboard and the shared changed
// flag that several tests clear before checking.
class PortViewTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    // Set once in initTestCase, which Qt Test runs before any other slot, so every Page() call can
    // load the dictionary from it.
    QString m_database;

    // A page with the test dictionary, its messages going to prompt.
    std::unique_ptr<CPortView> Page(ScriptedPrompt& prompt)
    {
        auto page = std::make_unique<CPortView>();
        // Every test declares its prompt before its page, so the prompt is destroyed after the
        // page it was handed to.
        page->SetPrompt(&prompt);
        page->LoadDictionary(m_database, prompt);
        page->resize(1000, 600);
        return page;
    }
    static bool RunRoutine(bool write, ExchangeBench& b, CPortView& page, ConfigModel& model)
    {
        // The empty braces leave the context's last member default-constructed.
        PageContext context{b.settings, b.engine, model, b.progress, b.prompt, {}};
        PageHooks hooks;
        // The page adds its hooks before the routine runs, so the shared routine reaches the
        // editor: a write stores the page into the model first, and a read puts the decoded rules
        // into the editor.
        page.ContributeHooks(hooks, model);
        // The leading :: is needed because the member function Page hides the free function of the
        // same name inside this class.
        const PageDescriptor& descriptor = ::Page(PageId::Pulse);
        // Returns the routine's own success, which the tests expect to be false on a compile error
        // or an undecodable block.
        return write ? descriptor.write(context, hooks) : descriptor.read(context, hooks);
    }
    static void Type(CPortView& page, const QString& text)
    {
        // The text is appended at the end and goes in as an edit, so it lands on the undo stack
        // and raises the changed flag as user typing would, unlike setPlainText.
        page.Editor()->setFocus();
        page.Editor()->moveCursor(QTextCursor::End);
        page.Editor()->insertPlainText(text);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_database = m_dir.filePath(QStringLiteral("pke.dat"));
        // Any later test that loads the dictionary depends on this file existing, so a failed
        // write stops the run here.
        QVERIFY(fixture::WriteDatabase(m_database));
    }

    void showsTheDictionaryInItsOrder()
    {
        ScriptedPrompt prompt;
        auto page = Page(prompt);
        QTableWidget* list = page->DictionaryList();
        QCOMPARE(list->rowCount(), fixture::Rows().size());
        QCOMPARE(list->horizontalHeaderItem(0)->text(), QStringLiteral("Обозначение"));
        QCOMPARE(list->horizontalHeaderItem(1)->text(), QStringLiteral("Наименование"));
        QCOMPARE(list->columnWidth(0), 95);
        QCOMPARE(list->columnWidth(1), 200);
        // Row 22 is the entry that doubleClickInsertsTheTermAsOneStep inserts with InsertTerm(22).
        QCOMPARE(list->item(22, 0)->text(), QStringLiteral("A"));
        QCOMPARE(list->item(22, 1)->text(), QStringLiteral("Величина A"));
        QCOMPARE(page->Editor()->font().family(), QStringLiteral("Arial"));
        // "Arial, height 16": lines 16 pixels high.
        QCOMPARE(QFontMetrics(page->Editor()->font()).height(), 16);
        // A successful load must show nothing through the prompt.
        QVERIFY(prompt.shown().isEmpty());
    }

    void missingDictionaryIsReported()
    {
        ScriptedPrompt prompt;
        // The page is given no prompt of its own; the message must arrive through the prompt
        // passed to LoadDictionary, and the table must stay empty.
        CPortView page;
        const QString path = m_dir.filePath(QStringLiteral("none.dat"));
        QVERIFY(!page.LoadDictionary(path, prompt));
        QCOMPARE(prompt.texts(), QStringList{msg::DictionaryNotFound(path)});
        QCOMPARE(page.DictionaryList()->rowCount(), 0);
    }

    void layoutFollowsTheSize_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1000 x 600") << QSize(1000, 600);
        QTest::newRow("800 x 450") << QSize(800, 450);
    }
    void layoutFollowsTheSize()
    {
        QFETCH(QSize, size);
        ScriptedPrompt prompt;
        auto page = Page(prompt);
        page->show();
        page->resize(size);
        const int w = size.width(), h = size.height();
        // At 1000 x 600 the editor is QRect(0, 20, 662, 475); at 800 x 450 it is QRect(0, 20, 462,
        // 325), so only the width and height shrink and the top-left stays fixed.
        QCOMPARE(page->Editor()->geometry(), QRect(0, 20, w - 338, h - 125));
        QCOMPARE(page->MessageList()->geometry(), QRect(0, h - 103, w - 338, 100));
        QCOMPARE(page->SearchBox()->geometry(), QRect(w - 335, 20, 275, 18));
        QCOMPARE(page->findChild<QWidget*>(QStringLiteral("searchButton"))->geometry(), QRect(w - 62, 20, 55, 22));
        // The dictionary starts at y = 42, which is the button's top of 20 plus its height of 22;
        // at 600 high its height is 555.
        QCOMPARE(page->DictionaryList()->geometry(), QRect(w - 335, 42, 330, h - 45));
    }

    // Searches typed one after another: the history kept and the notices shown.
    void search_data()
    {
        QTest::addColumn<QStringList>("searches");
        QTest::addColumn<QStringList>("history");
        QTest::addColumn<QStringList>("notices");
        QTest::addColumn<int>("selectedRow");
        // "pulse1" selects row 28 although the entry is written differently, so the match ignores
        // case.
        QTest::newRow("found, case ignored") << QStringList{"pulse1"} << QStringList{"pulse1"} << QStringList{} << 28;
        QTest::newRow("not found") << QStringList{"НЕТ"} << QStringList{"НЕТ"}
                                   << QStringList{QStringLiteral("Термин 'НЕТ' не найден.")} << -1;
        // An empty search shows no notice but is still kept in the history.
        QTest::newRow("empty says nothing") << QStringList{""} << QStringList{""} << QStringList{} << -1;
        // "pul" is reported not found although PULSE1 starts with it, so a search matches whole
        // designations; and because "pul" begins an entry already in the history, it is not added.
        QTest::newRow("beginning of an entry adds nothing")
            << QStringList{"PULSE1", "pul"} << QStringList{"PULSE1"}
            << QStringList{QStringLiteral("Термин 'pul' не найден.")} << -1;
        // Six searches leave five entries: the oldest, "A", is dropped, and row 27 is selected by
        // the last search, "R".
        QTest::newRow("five at most") << QStringList{"A", "B", "X", "Y", "Z", "R"}
                                      << QStringList{"B", "X", "Y", "Z", "R"} << QStringList{} << 27;
    }
    void search()
    {
        QFETCH(QStringList, searches);
        QFETCH(QStringList, history);
        QFETCH(QStringList, notices);
        QFETCH(int, selectedRow);
        ScriptedPrompt prompt;
        auto page = Page(prompt);
        page->show();
        for (const QString& s : searches) {
            page->SearchBox()->setEditText(s);
            QTest::mouseClick(page->findChild<QWidget*>(QStringLiteral("searchButton")), Qt::LeftButton);
            // After every click the box must still show exactly what was typed, even when the
            // history list changes under it.
            QCOMPARE(page->SearchBox()->currentText(), s);
        }
        QCOMPARE(page->SearchHistory(), history);
        QCOMPARE(page->SearchBox()->count(), history.size());
        QCOMPARE(prompt.texts(), notices);
        // Every message the search produces must be of kind "notice".
        for (const QString& kind : prompt.kinds())
            QCOMPARE(kind, QStringLiteral("notice"));
        // A row of -1 means the row is not checked, since nothing was found or the search was
        // empty.
        if (selectedRow >= 0) {
            QCOMPARE(page->DictionaryList()->currentRow(), selectedRow);
            QCOMPARE(page->DictionaryList()->selectionModel()->selectedRows().size(), 1);
        }
    }

    void doubleClickInsertsTheTermAsOneStep()
    {
        ScriptedPrompt prompt;
        auto page = Page(prompt);
        QPlainTextEdit* editor = page->Editor();
        Type(*page, QStringLiteral("Если X > 5"));
        // The selection "X" is replaced by the designation and a blank.
        QTextCursor cursor = editor->textCursor();
        // Positions 5 to 6 select the "X" in "Если X > 5".
        cursor.setPosition(5);
        cursor.setPosition(6, QTextCursor::KeepAnchor);
        editor->setTextCursor(cursor);
        // Cleared so that IsSet below proves the insert set the flag, not the earlier typing.
        modelChanged().Clear();
        page->InsertTerm(22);
        // The designation and its blank replace "X", and the original blank stays, giving two
        // blanks; the caret ends at 5 + 2 = 7.
        QCOMPARE(editor->toPlainText(), QStringLiteral("Если A  > 5"));
        QCOMPARE(editor->textCursor().position(), 7);
        QVERIFY(modelChanged().IsSet());
        // A single undo takes back the whole insertion, so it went in as one edit.
        editor->undo();
        QCOMPARE(editor->toPlainText(), QStringLiteral("Если X > 5"));
    }

    void editorMenuAndDelete()
    {
        ScriptedPrompt prompt;
        auto page = Page(prompt);
        QMenu* menu = page->CreateEditorMenu(page.get());
        QStringList texts;
        for (QAction* a : menu->actions())
            texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(menu->title(), QStringLiteral("Редактирование"));
        QCOMPARE(texts, (QStringList{"Отмена\tCtrl+Z", "-", "Вырезать\tCtrl+X", "Копировать\tCtrl+C",
                                     "Вставить\tCtrl+V", "Удалить\tCtrl+D", "-", "Помощь\tF1"}));
        QVERIFY(!menu->actions().first()->isEnabled());  // nothing to undo yet

        // Shown so the Ctrl+D key press reaches the editor and the menu's shortcut applies.
        page->show();
        Type(*page, QStringLiteral("Если A то"));
        page->Editor()->selectAll();
        QTest::keyClick(page->Editor(), Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(page->Editor()->toPlainText(), QString());
    }

    void editCommandsActOnTheEditor()
    {
        ScriptedPrompt prompt;
        auto page = Page(prompt);
        Type(*page, QStringLiteral("R = 1"));
        page->Editor()->selectAll();
        page->EditCopy();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("R = 1"));
        page->EditCut();
        QCOMPARE(page->Editor()->toPlainText(), QString());
        // Pasting twice appends the clipboard twice, because after the first paste the caret sits
        // at its end.
        page->EditPaste();
        page->EditPaste();
        QCOMPARE(page->Editor()->toPlainText(), QStringLiteral("R = 1R = 1"));
    }

    void everyEditSetsTheFlagLoadingDoesNot()
    {
        ScriptedPrompt prompt;
        auto page = Page(prompt);
        ConfigModel m = NewConfigModel();
        m.pulse_rules_text = fixture::Text("Если A > 5 то R = 1.");
        modelChanged().Clear();
        // Loading from the model must fill the editor without raising the changed flag.
        page->ExchangeWithModel(m, ModelDirection::Load);
        QCOMPARE(page->Editor()->toPlainText(), QStringLiteral("Если A > 5 то R = 1."));
        QVERIFY(!modelChanged().IsSet());
        page->LoadDictionary(m_database, prompt);  // colours again, changes no text
        QVERIFY(!modelChanged().IsSet());
        page->Editor()->moveCursor(QTextCursor::End);
        // Backspace at the end removes the final ".", which the stored text below no longer has.
        QTest::keyClick(page->Editor(), Qt::Key_Backspace);
        QVERIFY(modelChanged().IsSet());
        page->ExchangeWithModel(m, ModelDirection::Store);
        // The model keeps the rules as encoded bytes, so the comparison goes through
        // fixture::Text.
        QCOMPARE(m.pulse_rules_text, fixture::Text("Если A > 5 то R = 1"));
    }

    void keywordsTermsAndNumbersAreColoured()
    {
        ScriptedPrompt prompt;
        auto page = Page(prompt);
        page->Editor()->setPlainText(QStringLiteral("Если A > 5 то НЕТ = 1."));
        // setPlainText alone triggers the highlighting; the page is never shown in this test.
        const QList<QTextLayout::FormatRange> formats = page->Editor()->document()->firstBlock().layout()->formats();
        QStringList coloured;
        for (const QTextLayout::FormatRange& r : formats) {
            // Each range is labelled by which of the three formats it equals, or "?" for any
            // other.
            const QString kind = r.format == CRuleHighlighter::KeywordFormat() ? QStringLiteral("k")
                : r.format == CRuleHighlighter::TermFormat()                    ? QStringLiteral("t")
                : r.format == CRuleHighlighter::NumberFormat()                  ? QStringLiteral("n")
                                                                                : QStringLiteral("?");
            coloured << kind + page->Editor()->toPlainText().mid(r.start, r.length);
        }
        // Only "Если", "то", the term A and the numbers are coloured; "НЕТ" is not in the
        // dictionary, and the operators and the final "." get no range.
        QCOMPARE(coloured, (QStringList{"kЕсли", "tA", "n5", "kто", "n1"}));
    }

    void emptyEditorWritesAnEmptyBlockAndReadsBackEmpty()
    {
        ExchangeBench b;
        auto page = Page(b.prompt);
        ConfigModel m = NewConfigModel();
        m.pulse_rules_text = fixture::Text("Если A > 5 то R = 1.");
        QVERIFY(RunRoutine(true, b, *page, m));
        // With the page empty, the write sends exactly one frame, and its 512 data bytes are all
        // 0xFF.
        QCOMPARE(b.Sent(), (QList<SentFrame>{{0x13, 0x81, QByteArray(512, char(0xFF))}}));
        QVERIFY(m.pulse_rules_text.isEmpty());  // the write stored the page first
        // An empty block reports nothing, not even the compile-done message.
        QCOMPARE(page->MessageList()->count(), 0);

        Type(*page, QStringLiteral("stale"));
        QVERIFY(RunRoutine(false, b, *page, m));
        // Reading back replaces the typed "stale" with the empty text.
        QCOMPARE(page->Editor()->toPlainText(), QString());
        QVERIFY(b.prompt.shown().isEmpty());
    }

    void readPutsTheRulesIntoTheEditorOnly()
    {
        ExchangeBench b;
        auto page = Page(b.prompt);
        ConfigModel m = NewConfigModel();
        Type(*page, QStringLiteral("Если A > 5 то R = 1, иначе R = 0.\nЕсли не B то PULSE1."));
        QVERIFY(RunRoutine(true, b, *page, m));
        // The last line of the message list, not the prompt, reports the compile result.
        QCOMPARE(page->MessageList()->item(page->MessageList()->count() - 1)->text(), msg::kCompileDone);

        // Set to "old" so that the check below shows the read wrote to the editor and left the
        // model alone.
        m.pulse_rules_text = "old";
        page->Editor()->setPlainText(QStringLiteral("something else"));
        modelChanged().Clear();
        QVERIFY(RunRoutine(false, b, *page, m));
        // The decoded text differs from what was typed: "5" comes back as "5.00", a comma precedes
        // each "то", and a trailing newline is added.
        const QString decoded = QStringLiteral("Если A > 5.00, то R = 1, иначе R = 0.\nЕсли не B, то PULSE1.\n");
        QCOMPARE(page->Editor()->toPlainText(), decoded);
        QVERIFY(modelChanged().IsSet());
        QCOMPARE(m.pulse_rules_text, QByteArray("old"));
        // The read is one step the user can take back.
        page->Editor()->undo();
        QCOMPARE(page->Editor()->toPlainText(), QStringLiteral("something else"));
        page->Editor()->redo();
        // After redo, Store writes the decoded text into the model, encoded with cp1251::Encode.
        page->ExchangeWithModel(m, ModelDirection::Store);
        QCOMPARE(m.pulse_rules_text, cp1251::Encode(decoded));
    }

    void undecodableBlockLeavesTheEditor()
    {
        ExchangeBench b;
        auto page = Page(b.prompt);
        ConfigModel m = NewConfigModel();
        // A condition that runs to the block's end.
        b.meter.SetBlock(0x13, 0x01, fixture::Code(("?" + QByteArray(" A").repeated(169)).constData()));
        Type(*page, QStringLiteral("kept"));
        // The failed read reports one message and leaves the editor's "kept" untouched.
        QVERIFY(!RunRoutine(false, b, *page, m));
        QCOMPARE(b.prompt.texts(), QStringList{msg::kUndecodable});
        QCOMPARE(page->Editor()->toPlainText(), QStringLiteral("kept"));
    }

    void compileErrorSendsNothingAndMarksTheWord()
    {
        ExchangeBench b;
        auto page = Page(b.prompt);
        page->show();
        ConfigModel m = NewConfigModel();
        const QString text = QStringLiteral("Если A > 5 то R = 1.\nЕсли НЕТАКОГО > 5 то R = 1.");
        Type(*page, text);
        // The caret is put at the start so that position 0 below shows a non-error line leaves it
        // alone.
        page->Editor()->moveCursor(QTextCursor::Start);
        QVERIFY(!RunRoutine(true, b, *page, m));
        // A compile error stops the write before any frame is sent.
        QVERIFY(b.Sent().isEmpty());
        QListWidget* list = page->MessageList();
        QCOMPARE(list->item(list->count() - 1)->text(), msg::CompileUnknownWord(QStringLiteral("НЕТАКОГО")));
        const QList<QTextEdit::ExtraSelection> marks = page->Editor()->extraSelections();
        QCOMPARE(marks.size(), 1);
        QCOMPARE(marks[0].cursor.selectedText(), QStringLiteral("НЕТАКОГО"));
        // Exactly one mark, a wavy underline over the unknown word only.
        QCOMPARE(marks[0].format.underlineStyle(), QTextCharFormat::WaveUnderline);

        // Double-clicking the error line puts the caret on the word; other lines do nothing.
        page->JumpToError(list->item(0));
        QCOMPARE(page->Editor()->textCursor().position(), 0);
        page->JumpToError(list->item(list->count() - 1));
        QCOMPARE(page->Editor()->textCursor().selectedText(), QStringLiteral("НЕТАКОГО"));
        // The word selects forward, so the caret ends after it: its index plus its 8 characters.
        QCOMPARE(page->Editor()->textCursor().position(), int(text.indexOf(QStringLiteral("НЕТАКОГО")) + 8));

        // An edit takes the mark away: it no longer shows where the word is.
        QTest::keyClick(page->Editor(), Qt::Key_End);
        QTest::keyClick(page->Editor(), Qt::Key_Space);
        QVERIFY(page->Editor()->extraSelections().isEmpty());
        // Any edit clears the marks and resets the stored error span's start to -1.
        QCOMPARE(page->ErrorSpan().start, -1);
    }

    void syntaxErrorMarksNothing()
    {
        ExchangeBench b;
        auto page = Page(b.prompt);
        ConfigModel m = NewConfigModel();
        // The text is typed with a leading blank before "Если".
        Type(*page, QStringLiteral(" Если A то R = 1."));
        QVERIFY(!RunRoutine(true, b, *page, m));
        QVERIFY(b.Sent().isEmpty());
        QCOMPARE(page->MessageList()->item(page->MessageList()->count() - 1)->text(), msg::kCompileNoIf);
        // This error gives the no-if message but no underline, since it names no word in the text.
        QVERIFY(page->Editor()->extraSelections().isEmpty());
    }
};

// QTEST_MAIN creates the application object and runs the private slots in declaration order; the
// .moc include follows because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(PortViewTest)
#include "tst_portview.moc"
