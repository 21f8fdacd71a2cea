/*
 * Keeps each setpoint list as a function-local static QStringList, built once on its first call
 * and handed out by reference, so every caller shares the same instance for the program's
 * lifetime. The model stores a position, not a text, so an entry's place in its list is what it
 * means. Inserting, removing or reordering entries therefore changes what every stored index
 * shows. EntryAt and SetpointSubPageCaption turn one index back into text, and the other functions
 * give whole lists to the controls that fill from them.
 */
#include "SetpointLists.h"

#include "SetpointRules.h"

namespace setpoints {

// The nine captions follow the SetpointSubPage enumerators one to one. A new sub-page needs an
// enumerator and a caption at the same position.
const QStringList& SetpointSubPageCaptions()
{
    static const QStringList captions{QStringLiteral("Напряжение"), QStringLiteral("Отклонения напряжения"),
                                      QStringLiteral("Коэффициенты"), QStringLiteral("Частота"),
                                      QStringLiteral("Фликер"),       QStringLiteral("Расчёт"),
                                      QStringLiteral("Время"),        QStringLiteral("Системные"),
                                      QStringLiteral("Быстрые изменения напряжения")};
    return captions;
}

QString SetpointSubPageCaption(SetpointSubPage page)
{
    // The enumerator's value is used directly as the list index. This works only while every
    // enumerator has a caption at that position: nine enumerators, nine captions.
    return SetpointSubPageCaptions()[int(page)];
}

QString EntryAt(const QStringList& entries, int index)
{
    // A negative or too-large index gives an empty QString instead of an out-of-range access. For
    // example, index 2 in the two-entry WiringSchemeEntries gives empty text.
    return index >= 0 && index < entries.size() ? entries[index] : QString();
}

const QStringList& WiringSchemeEntries()
{
    static const QStringList entries{QStringLiteral("Трёхпроводная"), QStringLiteral("Четырёхпроводная")};
    return entries;
}

const QStringList& InputTypeEntries()
{
    static const QStringList entries{QStringLiteral("Прямой"), QStringLiteral("Трансформаторный")};
    return entries;
}

const QStringList& ReferenceVoltageEntries()
{
    static const QStringList entries{QStringLiteral("Скользящее"), QStringLiteral("Номинальное")};
    return entries;
}

const QStringList& AveragingPeriodEntries()
{
    // These are texts, not numbers. Stored index 0 selects "10" and index 1 selects "20", so code
    // that needs seconds has to map the index or parse the text.
    static const QStringList entries{QStringLiteral("10"), QStringLiteral("20")};
    return entries;
}

const QStringList& MarkedValueEntries()
{
    static const QStringList entries{QStringLiteral("Не производится"), QStringLiteral("Производится")};
    return entries;
}

const QStringList& StatisticsEntries()
{
    static const QStringList entries{QStringLiteral("Минута"), QStringLiteral("10 минут")};
    return entries;
}

const QStringList& SyncIntervalEntries()
{
    // Returns the very same static list as StatisticsEntries. Both controls show identical texts,
    // and a change to one list changes the other.
    return StatisticsEntries();
}

const QStringList& AssessmentEntries()
{
    static const QStringList entries{QStringLiteral("Сутки"), QStringLiteral("Неделя")};
    return entries;
}

const QStringList& TimeChangeEntries()
{
    static const QStringList entries{QStringLiteral("Ручной ввод"), QStringLiteral("Автоматически")};
    return entries;
}

const QStringList& DstModeEntries()
{
    static const QStringList entries{QStringLiteral("Всегда летнее (+1)"), QStringLiteral("Всегда зимнее"),
                                     QStringLiteral("Сезонное время")};
    return entries;
}

const QStringList& WeekDayEntries()
{
    static const QStringList entries{QStringLiteral("Понедельник"), QStringLiteral("Вторник"), QStringLiteral("Среда"),
                                     QStringLiteral("Четверг"),     QStringLiteral("Пятница"), QStringLiteral("Суббота"),
                                     QStringLiteral("Воскресенье")};
    return entries;
}

const QStringList& TimeZoneEntries()
{
    // Built once by an immediately invoked lambda, so the loop runs only on the first call.
    static const QStringList entries = [] {
        QStringList zones;
        // The entry count comes from kTimeZoneEntries, and an entry's index equals its hour
        // offset. Each hour is padded to two digits with '0', so hours 5 gives "UTC+05" and hours
        // 12 gives "UTC+12".
        for (int hours = 0; hours < kTimeZoneEntries; ++hours)
            zones << QStringLiteral("UTC+%1").arg(hours, 2, 10, QLatin1Char('0'));
        return zones;
    }();
    return entries;
}

const QStringList& Rs232ModeEntries()
{
    // The first two texts match Rs485ModeEntries, so indexes 0 and 1 show the same mode text in
    // either list. Indexes 2..4 exist only in this five-entry RS-232 list.
    static const QStringList entries{QStringLiteral("ПК"), QStringLiteral("Преобразователь"), QStringLiteral("GPS"),
                                     QStringLiteral("RS-485 (ПК)"), QStringLiteral("RS-485 (Преобр.)")};
    return entries;
}

const QStringList& Rs485ModeEntries()
{
    static const QStringList entries{QStringLiteral("ПК"), QStringLiteral("Преобразователь")};
    return entries;
}

const QStringList& InterfaceRateEntries()
{
    // Eleven rates: index 0 is "110" and index 10 is "115200". The list is shared by both
    // interfaces' rate controls.
    static const QStringList entries{
        QStringLiteral("110"),   QStringLiteral("300"),   QStringLiteral("600"),   QStringLiteral("1200"),
        QStringLiteral("2400"),  QStringLiteral("4800"),  QStringLiteral("9600"),  QStringLiteral("19200"),
        QStringLiteral("38400"), QStringLiteral("57600"), QStringLiteral("115200"),
    };
    return entries;
}

const QStringList& DeviceModeEntries()
{
    // The stored operating-mode index selects one of these five texts by position.
    static const QStringList entries{QStringLiteral("Пуск"), QStringLiteral("Стоп"), QStringLiteral("Сброс"),
                                     QStringLiteral("Калибровка"), QStringLiteral("Поверка")};
    return entries;
}

} // namespace setpoints
