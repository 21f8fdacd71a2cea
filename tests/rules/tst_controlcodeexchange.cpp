// The pulse I/O page's block exchange: rules compiled before a write (nothing sent when they
// do not compile), the block decoded after a read.
#include "ExchangeBench.h"
#include "RulesFixture.h"
#include "common/Cp1251.h"
#include "device/DeviceMessages.h"
#include "model/ConfigModel.h"
#include "model/ModelChanged.h"
#include "rules/ControlCodeExchange.h"
#include "rules/RuleCompiler.h"
#include "rules/RulesMessages.h"

#include <QTest>

// Every slot builds its own ExchangeBench, so sent frames, progress and prompts never carry over
// between cases. The modelChanged() flag is shared, so the cases that check it clear it first.
class ControlCodeExchangeTest : public QObject {
    Q_OBJECT
private slots:
    // There are two texts for the round trip. An empty one must compile to 512 bytes of 0xFF. The
    // single rule's expected block comes from fixture::Code, which uses the same fixture
    // dictionary as the compiler.
    void writeCompilesAndSendsTheBlock_data()
    {
        QTest::addColumn<QString>("rules");
        QTest::addColumn<QByteArray>("block");
        QTest::newRow("empty text: all 0xFF") << QString() << QByteArray(512, char(0xFF));
        QTest::newRow("one rule") << QStringLiteral("Если A > 5 и B < 3 то R = 1.")
                                  << fixture::Code("? A N500 : B N300 < > @ R = N100");
    }
    // The write and the read run on one bench. The read therefore decodes whatever block the write
    // left with the meter, and the text it returns is empty exactly when the written rules were.
    void writeCompilesAndSendsTheBlock()
    {
        QFETCH(QString, rules);
        QFETCH(QByteArray, block);
        ExchangeBench b;
        const TermDictionary dictionary = fixture::Dictionary();
        ConfigModel m = NewConfigModel();
        PageHooks hooks;
        // WriteControlCode compiles the model's pulse_rules_text, so the rules only reach the
        // compiler through storePage. Returning Accepted lets the write go on.
        hooks.storePage = [&m, &rules] {
            m.pulse_rules_text = cp1251::Encode(rules);
            return StoreResult::Accepted;
        };
        QStringList messages;
        // The messages list receives the compiler's lines. The check two lines down expects some
        // for the rule and none for an empty text.
        QVERIFY(WriteControlCode(b.engine, dictionary, m, b.progress, &messages, hooks));
        // Exactly one frame goes out: command 0x13 with 0x81, carrying the whole compiled block as
        // data.
        QCOMPARE(b.Sent(), (QList<SentFrame>{{0x13, 0x81, block}}));
        QCOMPARE(messages.isEmpty(), rules.isEmpty());
        // Progress is pinned as recorded: a single 50 in steps and a stepped count of 3. Any
        // change in how the exchange reports progress shows here.
        QCOMPARE(b.progress.steps, QList<int>{50});
        QCOMPARE(b.progress.stepped, 3);

        // And back: the block decodes into rules again.
        QByteArray text("stale");
        modelChanged().Clear();
        QVERIFY(ReadControlCode(b.engine, dictionary, b.progress, b.prompt, &text));
        QCOMPARE(text.isEmpty(), rules.isEmpty());
        QVERIFY(modelChanged().IsSet());
        // A successful read shows no prompt at all.
        QVERIFY(b.prompt.shown().isEmpty());
    }

    // The dictionary has no such word, so the compile fails. Nothing is sent, the write returns
    // false, and the last line handed to showMessages names the word, even though messages is
    // passed as null.
    void compileErrorSendsNothing()
    {
        ExchangeBench b;
        const TermDictionary dictionary = fixture::Dictionary();
        ConfigModel m = NewConfigModel();
        m.pulse_rules_text = cp1251::Encode(u"Если НЕТАКОГО > 5 то R = 1.");
        QStringList shown;
        PageHooks hooks;
        hooks.showMessages = [&shown](const QStringList& lines) { shown = lines; };
        QVERIFY(!WriteControlCode(b.engine, dictionary, m, b.progress, nullptr, hooks));
        QVERIFY(b.Sent().isEmpty());
        QCOMPARE(shown.last(), msg::CompileUnknownWord(QStringLiteral("НЕТАКОГО")));
    }

    // Each refusing status maps to its own error text, and the write must report failure.
    void refusedWriteIsAFailure_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("2") << 2 << msg::kNotAllWritten;
        QTest::newRow("18") << 18 << msg::kNotStoppedNotAllWritten;
    }
    void refusedWriteIsAFailure()
    {
        QFETCH(int, status);
        QFETCH(QString, message);
        ExchangeBench b;
        // The meter answers command 0x13 with 0x81 using the given status instead of accepting the
        // block.
        b.Fault(MeterFault::Kind::Status, status, 0x13, 0x81);
        ConfigModel m = NewConfigModel();
        QVERIFY(!WriteControlCode(b.engine, fixture::Dictionary(), m, b.progress));
        QCOMPARE(b.prompt.texts(), QStringList{message});
        QCOMPARE(b.prompt.kinds(), QStringList{QStringLiteral("error")});
    }

    void unreadableBlocks_data()
    {
        QTest::addColumn<QByteArray>("block");
        QTest::addColumn<int>("replyBytes");  // 0: the whole block
        QTest::addColumn<QString>("notice");
        // replyBytes counts the whole reply, including 24 bytes ahead of the block. So 24 + 500
        // leaves the 512-byte block 12 bytes short, and the read reports kReadFailure.
        QTest::newRow("short") << QByteArray(512, char(0xFF)) << 24 + 500 << msg::kReadFailure;
        // This case keeps only the first 9 bytes of a condition and pads them with 503 zeros to
        // 512. The reply is complete, but the block stops mid-condition and cannot be decoded.
        QTest::newRow("ends inside a condition")
            << fixture::Code("? A N500 >").left(9) + QByteArray(503, '\0') << 0 << msg::kUndecodable;
    }
    void unreadableBlocks()
    {
        QFETCH(QByteArray, block);
        QFETCH(int, replyBytes);
        QFETCH(QString, notice);
        ExchangeBench b;
        b.UncheckedReplies();
        b.meter.SetBlock(0x13, 1, block);
        // Only the short case cuts the reply. A replyBytes of 0 leaves the whole block.
        if (replyBytes)
            b.Fault(MeterFault::Kind::Short, replyBytes, 0x13);
        // Both failures must leave the text, the showText hook and the model flag untouched, and
        // show a single notice.
        QByteArray text("kept");
        bool shown = false;
        PageHooks hooks;
        hooks.showText = [&shown](const QByteArray&) { shown = true; };
        modelChanged().Clear();
        QVERIFY(!ReadControlCode(b.engine, fixture::Dictionary(), b.progress, b.prompt, &text, hooks));
        QCOMPARE(text, QByteArray("kept"));
        QVERIFY(!shown);
        QVERIFY(!modelChanged().IsSet());
        QCOMPARE(b.prompt.texts(), QStringList{notice});
        QCOMPARE(b.prompt.kinds(), QStringList{QStringLiteral("notice")});
    }
};

QTEST_GUILESS_MAIN(ControlCodeExchangeTest)
#include "tst_controlcodeexchange.moc"
