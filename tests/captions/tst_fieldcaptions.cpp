// The captions of a configuration's values and the comparison built on them: every field and
// element has a row, no two rows read alike, values read as the pages show them, and two
// configurations are told apart entry by entry.
#include "FieldNames.h"
#include "LimitSlots.h"
#include "captions/CaptionedDiff.h"
#include "captions/FieldCaptions.h"
#include "captions/PageFields.h"
#include "model/ConfigFields.h"
#include "model/ConfigModel.h"
#include "pages/AllPages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTest>

#include <functional>

using Edit = std::function<void(ConfigModel&)>;
// Registered so a table column can carry the edit each row applies to a fresh model.
Q_DECLARE_METATYPE(Edit)

namespace {

// The names a row's field may have: each element's, and a raw section's records.
QSet<QString> ExpectedFieldNames()
{
    QSet<QString> names;
    for (const ConfigField& f : ConfigFields()) {
        const QString name = QString::fromLatin1(f.name);
        // The groups field yields groups[0] up to groups[kGroupCount - 1], archive_mask yields one
        // name per record (minute, ten_minutes, two_hours, daily), and every other field yields
        // what ElementNames gives for it.
        if (f.type == FieldType::Groups) {
            for (int n = 0; n < kGroupCount; ++n)
                names << QStringLiteral("groups[%1]").arg(n);
        } else if (name == QLatin1String("archive_mask")) {
            for (const char* record : {"minute", "ten_minutes", "two_hours", "daily"})
                names << name + u'.' + QLatin1String(record);
        } else {
            for (const QString& element : ElementNames(f))
                names << element;
        }
    }
    return names;
}

// Entries that test the readings: a parameter twice in a group, one the catalogue lacks, a
// limit twice, several rules lines.
ConfigModel Crowded()
{
    // Starts from the new model so only the entries below differ from it.
    ConfigModel m = NewConfigModel();
    m.groups[4].count = 4;
    // Group 5 (index 4) holds four parameters: {9, 3, 0} at indexes 0 and 2, {200, 1, 0} at index
    // 1, whose row reports it as not shown, and {4, 2, 0}.
    m.groups[4].parameters[0] = ParameterId{9, 3, 0};
    m.groups[4].parameters[1] = ParameterId{200, 1, 0};
    m.groups[4].parameters[2] = ParameterId{9, 3, 0};
    m.groups[4].parameters[3] = ParameterId{4, 2, 0};
    // Slots 0 and 1 both hold parameter 9, phase 1, so the second gets '#2' in its key and '(2)'
    // in its caption; slot 2 makes three chosen parameters.
    PutSlot(m.deviation_limits.data(), 0, 9, 1, 1.5f, -0.25f);
    PutSlot(m.deviation_limits.data(), 1, 9, 1, 2.0f, -2.0f);
    PutSlot(m.deviation_limits.data(), 2, 250, 0, 0.0f, 0.0f);
    // Three CRLF-separated lines, the middle one empty.
    m.pulse_rules_text = "\xC5\xF1\xEB\xE8 A\r\n\r\nB";
    return m;
}

} // namespace

class FieldCaptionsTest : public QObject {
    Q_OBJECT
private slots:
    void everyFieldAndElementHasARow_data();
    void everyFieldAndElementHasARow();
    void valuesReadAsThePagesShowThem_data();
    void valuesReadAsThePagesShowThem();
    void differencesNameWhatChanged_data();
    void differencesNameWhatChanged();
    void recordBytesNoRowShowsAreStillReported();
    void valuesThatReadAlikeShowWhatIsStored();
    void textAndJsonLines();
    void eachFieldIsOnOnePage();
    void theMetersViewOfADocument();
};

void FieldCaptionsTest::everyFieldAndElementHasARow_data()
{
    QTest::addColumn<ConfigModel>("model");
    QTest::newRow("new") << NewConfigModel();
    QTest::newRow("crowded") << Crowded();
    // A default-constructed model, so captions must not depend on values NewConfigModel sets.
    ConfigModel zero;
    QTest::newRow("all zero") << zero;
}

void FieldCaptionsTest::everyFieldAndElementHasARow()
{
    QFETCH(ConfigModel, model);
    const QList<CaptionedValue> rows = CaptionedValues(model);
    const QSet<QString> expected = ExpectedFieldNames();
    QSet<QString> fields;
    QSet<QString> captions;
    QSet<QByteArray> keys;
    // Each row is checked as it comes: its field must be expected, its caption and page non-empty,
    // its full caption and key unseen so far, and its page the caption of its own page id.
    for (const CaptionedValue& row : rows) {
        const QString field = QString::fromLatin1(row.field);
        QVERIFY2(expected.contains(field), qPrintable(field));
        fields << field;
        QVERIFY2(!row.caption.isEmpty() && !row.page.isEmpty(), row.key.constData());
        QVERIFY2(!captions.contains(row.FullCaption()), qPrintable(row.FullCaption()));
        captions << row.FullCaption();
        QVERIFY2(!keys.contains(row.key), row.key.constData());
        keys << row.key;
        QCOMPARE(row.page, Page(row.pageId).Caption());
    }
    // In the other direction, every expected name has at least one row, so no field or archive
    // record is left out.
    for (const QString& name : expected)
        QVERIFY2(fields.contains(name), qPrintable(name));
}

void FieldCaptionsTest::valuesReadAsThePagesShowThem_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QString>("fullCaption");
    QTest::addColumn<QString>("value");

    // Rows using none read the defaults NewConfigModel sets; crowded replaces the whole model with
    // Crowded().
    const auto none = Edit([](ConfigModel&) {});
    const auto crowded = Edit([](ConfigModel& m) { m = Crowded(); });
    // f_nom is read in thousandths: 60000 shows as 60.00.
    QTest::newRow("nominal frequency") << Edit([](ConfigModel& m) { m.f_nom = 60000; }) << QByteArray("f_nom")
                                       << "Уставки / Частота / Номинальная частота, Гц" << "60.00";
    QTest::newRow("phase voltage") << Edit([](ConfigModel& m) { m.u_nom_phase = 57.735; }) << QByteArray("u_nom_phase")
                                   << "Уставки / Напряжение / Uном.ф,В" << "57.735";
    // Setting dev[4][0] to 7.5 gives a value with an explicit sign and two decimals, +7.50.
    QTest::newRow("steady limit") << Edit([](ConfigModel& m) { m.line_limits.dev[4][0] = 7.5; })
                                  << QByteArray("line_limits.dev[4][0]")
                                  << "Уставки / Отклонения напряжения / Установившееся / Междуфазное напряжение: δUуIIнд в,%"
                                  << "+7.50";
    QTest::newRow("plus-minus limit") << none << QByteArray("phase_limits.dev[4][2]")
                                      << "Уставки / Отклонения напряжения / Всего сигнала / Фазное напряжение: δUII(+)нд,%"
                                      << "5.00";
    QTest::newRow("operating mode") << Edit([](ConfigModel& m) { m.device_mode = 0; }) << QByteArray("device_mode")
                                    << "Уставки / Системные / Режим работы прибора" << "Пуск";
    // ratio_index picks an entry of a list: index 9 reads 157.5, while index 21 lies past the list
    // and reads as an empty value rather than failing.
    QTest::newRow("ratio entry") << Edit([](ConfigModel& m) { m.ratio_index = 9; }) << QByteArray("ratio_index")
                                 << "Уставки / Напряжение / Коэффициент трансформации" << "157.5";
    QTest::newRow("ratio beyond the list") << Edit([](ConfigModel& m) { m.ratio_index = 21; })
                                           << QByteArray("ratio_index")
                                           << "Уставки / Напряжение / Коэффициент трансформации" << "";
    // The rate and the week day are indexes too: rate 7 shows 9600 and day 0 reads Воскресенье.
    QTest::newRow("rate") << Edit([](ConfigModel& m) { m.rs485_baud = 7; }) << QByteArray("rs485_baud")
                          << "Уставки / Системные / Интерфейс RS-485: Скорость обмена, бит/с" << "9600";
    QTest::newRow("week day") << Edit([](ConfigModel& m) { m.week_start_day = 0; }) << QByteArray("week_start_day")
                              << "Уставки / Время / День начала недели:" << "Воскресенье";
    // harm_max is in hundredths and its index is two below the harmonic order: element 9 reads n =
    // 11, with 600 shown as 6.00.
    QTest::newRow("harmonic order") << Edit([](ConfigModel& m) { m.harm_max[9] = 600; }) << QByteArray("harm_max[9]")
                                    << "Уставки / Коэффициенты / KU(n)пред,% n = 11" << "6.00";
    // The minute row of a load period shows hour and minute together: hour 7 and minute 30 give
    // 07:30.
    QTest::newRow("load period") << Edit([](ConfigModel& m) { m.load_period_hour[3] = 7; m.load_period_minute[3] = 30; })
                                 << QByteArray("load_period_minute[3]") << "Уставки / Время / Tпик 2: окончание, минуты"
                                 << "07:30";
    // A single bit of calc_flags gets its own row keyed by bit number; with bit 11 set it reads
    // Производится.
    QTest::newRow("marked value") << Edit([](ConfigModel& m) { m.calc_flags = 1 << 11; }) << QByteArray("calc_flags.bit11")
                                  << "Уставки / Расчёт / Обработка маркированных значений: Δf" << "Производится";
    QTest::newRow("rapid change") << none << QByteArray("rvc_hysteresis_line")
                                  << "Уставки / Быстрые изменения напряжения / Междуфазный порог: Гистерезис, %" << "50";
    QTest::newRow("group name") << none << QByteArray("groups[1].name") << "Группы / Группа 2: название" << "ПКЭ";
    // A group parameter's key is p, the parameter number, '.', the phase; the value lists its
    // numbers, here № 3 for index 2.
    QTest::newRow("group parameter") << Edit([](ConfigModel& m) { m.groups[1].parameters[2] = ParameterId{11, 3, 0}; })
                                     << QByteArray("groups[1].p11.3")
                                     << "Группы / Группа 2 «ПКЭ»: Коэффициент гармоники 5 фазы AB" << "№ 3";
    // A parameter listed twice yields one row with both numbers; one the catalogue lacks still
    // gets a row with a generic caption and its 1-based place.
    QTest::newRow("parameter twice") << crowded << QByteArray("groups[4].p9.3")
                                     << "Группы / Группа 5 «Группа 5»: Коэффициент гармоники 3 фазы AB" << "№ 1, № 2";
    QTest::newRow("parameter unknown") << crowded << QByteArray("groups[4].p200.1")
                                       << "Группы / Группа 5 «Группа 5»: параметр 200, фаза 1"
                                       << "не показывается (место 2)";
    // 0xFE clears only bit 0 of byte 8, and the row for ten_minutes q0.0 turns to не выбран.
    QTest::newRow("archive phase") << Edit([](ConfigModel& m) { m.archive_mask[8] = 0xFE; })
                                   << QByteArray("archive_mask.ten_minutes.q0.0")
                                   << "Архивируемые данные / Значения за 10 минут / Фаза A" << "не выбран";
    QTest::newRow("archive quantity") << none << QByteArray("archive_mask.daily.q1.56")
                                      << "Архивируемые данные / ПКЭ (сутки/неделя) / Время простоя" << "выбран";
    // Limit rows are keyed by parameter, phase and bound; with slot 0 holding 1.5 and -0.25, the
    // upper bound reads 1.50.
    QTest::newRow("limit upper") << crowded << QByteArray("deviation_limits.9.1.upper")
                                 << "Отклонения / Коэффициент гармоники 3 фазы B: верхний предел" << "1.50";
    QTest::newRow("limit twice") << crowded << QByteArray("deviation_limits.9.1#2.lower")
                                 << "Отклонения / Коэффициент гармоники 3 фазы B: нижний предел (2)" << "-2.00";
    // The count row reports the three occupied slots of Crowded.
    QTest::newRow("limits chosen") << crowded << QByteArray("deviation_limits.count")
                                   << "Отклонения / Выбрано параметров" << "3";
    // Rules rows are numbered from 1, one per line of pulse_rules_text.
    QTest::newRow("rules line") << crowded << QByteArray("pulse_rules_text.1")
                                << "Импульсные входы/выходы / Правила, строка 1" << "Если A";
    // The address reads empty in a new model.
    QTest::newRow("address") << none << QByteArray("connection_address") << "Настройки соединения / Адрес прибора:" << "";
}

void FieldCaptionsTest::valuesReadAsThePagesShowThem()
{
    QFETCH(Edit, edit);
    QFETCH(QByteArray, key);
    QFETCH(QString, fullCaption);
    QFETCH(QString, value);
    ConfigModel m = NewConfigModel();
    edit(m);
    // Only the first row with the key is checked; finding none fails the case.
    for (const CaptionedValue& row : CaptionedValues(m)) {
        if (row.key == key) {
            QCOMPARE(row.FullCaption(), fullCaption);
            QCOMPARE(row.value, value);
            return;
        }
    }
    QFAIL("no such row");
}

void FieldCaptionsTest::differencesNameWhatChanged_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QStringList>("lines");

    // Diff lines read 'full caption: old -> new', with — where a side has no such row and (пусто)
    // where its value is empty.
    QTest::newRow("same") << Edit([](ConfigModel&) {}) << QStringList();
    QTest::newRow("setpoint") << Edit([](ConfigModel& m) { m.f_nom = 60000; })
                              << QStringList{"Уставки / Частота / Номинальная частота, Гц: 50.00 -> 60.00"};
    QTest::newRow("parameter added")
        << Edit([](ConfigModel& m) { m.groups[4].count = 1; m.groups[4].parameters[0] = ParameterId{8, 1, 0}; })
        << QStringList{"Группы / Группа 5 «Группа 5»: Коэффициент гармоники 2 фазы B: — -> № 1"};
    // Dropping count to 23 leaves the parameter at index 23 only on the old side, hence № 24 -> —.
    QTest::newRow("parameter removed")
        << Edit([](ConfigModel& m) { m.groups[2].count = 23; })
        << QStringList{"Группы / Группа 3 «Гармоники»: Коэффициент гармоники 9 фазы CA: № 24 -> —"};
    // Swapping the first two parameters keeps both in the group, so each shows one changed number
    // rather than an add and a remove.
    QTest::newRow("parameters moved")
        << Edit([](ConfigModel& m) { std::swap(m.groups[2].parameters[0], m.groups[2].parameters[1]); })
        << QStringList{"Группы / Группа 3 «Гармоники»: Коэффициент гармоники 3 фазы A: № 1 -> № 2",
                       "Группы / Группа 3 «Гармоники»: Коэффициент гармоники 3 фазы B: № 2 -> № 1"};
    // The name row's caption carries no quoted name, so a rename reports as one line.
    QTest::newRow("group renamed") << Edit([](ConfigModel& m) { m.groups[5].SetNameText("\xD2\xEE\xEA\xE8"); })
                                   << QStringList{"Группы / Группа 6: название: Группа 6 -> Токи"};
    // Filling an empty slot changes the count and adds both bounds, each absent before.
    QTest::newRow("limit added and changed")
        << Edit([](ConfigModel& m) { PutSlot(m.deviation_limits.data(), 0, 9, 1, 1.5f, -0.25f); })
        << QStringList{"Отклонения / Выбрано параметров: 0 -> 1",
                       "Отклонения / Коэффициент гармоники 3 фазы B: верхний предел: — -> 1.50",
                       "Отклонения / Коэффициент гармоники 3 фазы B: нижний предел: — -> -0.25"};
    QTest::newRow("archive mark") << Edit([](ConfigModel& m) { m.archive_mask[7] = 0xBF; })
                                  << QStringList{"Архивируемые данные / Минутные значения / Коэффициент несимметрии "
                                                 "напряжения по обратной последовательности: выбран -> не выбран"};
    // Bit 63 of the minute record stands for nothing on the page.
    QTest::newRow("archive bit of no cell") << Edit([](ConfigModel& m) { m.archive_mask[7] = 0x7F; })
                                            << QStringList{"Архивируемые данные / Минутные значения / Данные записи: "
                                                           "ff ff ff ff ff ff ff ff -> ff ff ff ff ff ff ff 7f"};
    // The new model's single empty rules line reads (пусто); the second line exists only on the
    // new side.
    QTest::newRow("rules line") << Edit([](ConfigModel& m) { m.pulse_rules_text = "A\nB"; })
                                << QStringList{"Импульсные входы/выходы / Правила, строка 1: (пусто) -> A",
                                               "Импульсные входы/выходы / Правила, строка 2: — -> B"};
}

void FieldCaptionsTest::differencesNameWhatChanged()
{
    QFETCH(Edit, edit);
    QFETCH(QStringList, lines);
    ConfigModel b = NewConfigModel();
    edit(b);
    // CaptionedDifferences keeps only the differing rows; the text form gives one line for each.
    const QString text = QString::fromUtf8(CaptionedDifferencesText(CaptionedDifferences(NewConfigModel(), b)));
    QCOMPARE(text.split(u'\n', Qt::SkipEmptyParts), lines);
    // Every row of both sides is there, the differing ones marked.
    const QList<CaptionedDifference> all = CompareCaptioned(NewConfigModel(), b);
    // CompareCaptioned returns the rows of both sides, so it has at least b's row count, and
    // exactly as many are marked differing as text lines were expected.
    QCOMPARE(all.size() >= CaptionedValues(b).size(), true);
    QCOMPARE(int(std::count_if(all.begin(), all.end(), [](const auto& row) { return row.differs; })), int(lines.size()));
}

void FieldCaptionsTest::recordBytesNoRowShowsAreStillReported()
{
    ConfigModel b = NewConfigModel();
    // Byte 15 of group 6's name and the last byte of the limits block change values that no
    // captioned row shows. Each must surface as one raw-bytes row, the group first, with 'x'
    // appearing as its hex 78.
    b.groups[5].name[15] = 'x';
    b.deviation_limits[kDeviationLimitsSize - 1] = 0;  // inside an unused slot
    const QList<CaptionedDifference> rows = CaptionedDifferences(NewConfigModel(), b);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].FullCaption(), QStringLiteral("Группы / Группа 6: данные записи"));
    QVERIFY(rows[0].b->contains(QStringLiteral("78")));
    QCOMPARE(rows[1].FullCaption(), QStringLiteral("Отклонения / Данные блока пределов"));
}

void FieldCaptionsTest::valuesThatReadAlikeShowWhatIsStored()
{
    ConfigModel b = NewConfigModel();
    // The change is below the shown precision, so both sides read 220.000 and each adds its stored
    // value in parentheses to tell them apart.
    b.u_nom_phase = 220.0001;
    const QList<CaptionedDifference> rows = CaptionedDifferences(NewConfigModel(), b);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(*rows[0].a, QStringLiteral("220.000 (220)"));
    QCOMPARE(*rows[0].b, QStringLiteral("220.000 (220.0001)"));
}

void FieldCaptionsTest::textAndJsonLines()
{
    ConfigModel b = NewConfigModel();
    b.modification = "\xCF\xCA\xDD";  // ПКЭ
    // Adding a parameter to group 5 gives a second difference, reported in JSON under the whole
    // field groups[4].
    b.groups[4].count = 1;
    b.groups[4].parameters[0] = ParameterId{8, 1, 0};
    const QList<CaptionedDifference> rows = CaptionedDifferences(NewConfigModel(), b);
    // A caption that ends with a colon takes no second one.
    QCOMPARE(QString::fromUtf8(CaptionedDifferencesText(rows)).split(u'\n').first(),
             QStringLiteral("Настройки соединения / Модификация: (пусто) -> ПКЭ"));
    QJsonParseError error;
    // The JSON is an array with one object per difference, keyed field, page, subpage, caption,
    // unit, a and b.
    const QJsonArray list = QJsonDocument::fromJson(CaptionedDifferencesJson(rows), &error).array();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(list.size(), 2);
    QCOMPARE(list[0].toObject(), (QJsonObject{{"field", "modification"}, {"page", "Настройки соединения"},
                                              {"subpage", ""}, {"caption", "Модификация:"}, {"unit", ""},
                                              {"a", ""}, {"b", "ПКЭ"}}));
    QCOMPARE(list[1].toObject().value("field").toString(), QStringLiteral("groups[4]"));
    // The parameter was absent before, so a is null rather than an empty string.
    QVERIFY(list[1].toObject().value("a").isNull());
    // No differences still give a valid array, followed by a newline.
    QCOMPARE(CaptionedDifferencesJson({}), QByteArray("[]\n"));
}

void FieldCaptionsTest::eachFieldIsOnOnePage()
{
    QHash<QString, PageId> placed;
    // Walks every page's field list; a field seen twice fails, and the final count proves every
    // ConfigField is placed.
    for (const PageDescriptor& page : PageTable()) {
        for (const ConfigField* field : PageFields(page.id)) {
            QVERIFY2(!placed.contains(QLatin1String(field->name)), field->name);
            placed.insert(QLatin1String(field->name), page.id);
        }
    }
    QCOMPARE(placed.size(), qsizetype(ConfigFields().size()));
    QCOMPARE(placed.value(QStringLiteral("set_year")), PageId::Setpoints);
    QCOMPARE(placed.value(QStringLiteral("identity_block")), PageId::Connection);
    QCOMPARE(placed.value(QStringLiteral("deviation_limits")), PageId::Limits);

    // Taking a page takes all of it and nothing else.
    ConfigModel a = NewConfigModel();
    // b differs from the new model on the groups, setpoints, limits and pulse pages; copying
    // Groups must bring exactly the groups over and leave f_nom alone.
    ConfigModel b = Crowded();
    b.f_nom = 60000;
    CopyPageFields(PageId::Groups, b, a);
    QCOMPARE(a.groups, b.groups);
    QCOMPARE(a.f_nom, NewConfigModel().f_nom);
    // The remaining differing pages are listed, Groups no longer among them.
    QCOMPARE(DifferingPages(CaptionedDifferences(a, b)), (QList<PageId>{PageId::Setpoints, PageId::Limits, PageId::Pulse}));
    CopyPageFields(PageId::Setpoints, b, a);
    CopyPageFields(PageId::Limits, b, a);
    CopyPageFields(PageId::Pulse, b, a);
    // Once all four pages are copied, nothing differs.
    QVERIFY(a == b);
}

void FieldCaptionsTest::theMetersViewOfADocument()
{
    // Typed as the page shows it, the voltage is the meter's millivolts in single precision.
    ConfigModel typed = NewConfigModel();
    typed.u_nom_line = 381.051;
    typed.pst_normal = 1.38;
    // u_nom_line goes through single-precision thousandths and pst_normal through hundredths, so
    // 381.051 becomes 381051.0f / 1000.0f, and a second pass changes nothing.
    const ConfigModel kept = AsTheMeterKeepsIt(typed, nullptr);
    QCOMPARE(kept.u_nom_line, double(381051.0f / 1000.0f));
    QCOMPARE(kept.pst_normal, double(138.0f / 100.0f));
    QVERIFY(AsTheMeterKeepsIt(kept, nullptr) == kept);
    // What the meter is compared by: its pages, without its running clock.
    ConfigModel meter = kept;
    meter.set_second = 59;
    meter.modification = "x";
    meter.f_nom = 60000;
    // There are three differences: the seconds, the modification and f_nom. ComparedWithMeter
    // keeps only f_nom, so the meter is compared without its clock seconds or its modification.
    QList<CaptionedDifference> rows = CaptionedDifferences(kept, meter);
    QCOMPARE(rows.size(), 3);
    rows.removeIf([](const CaptionedDifference& row) { return !ComparedWithMeter(row); });
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].field, QByteArray("f_nom"));
}

QTEST_GUILESS_MAIN(FieldCaptionsTest)
#include "tst_fieldcaptions.moc"
