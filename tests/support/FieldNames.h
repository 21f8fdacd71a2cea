#pragma once
// The names set and diff give the elements of a field of the table: "name" for one value,
// "name[i]" for an array element, "name.dip_level" and "name.dev[slot][column]" for the parts
// of a limit set. Header only.
#include "model/ConfigFields.h"

#include <QString>
#include <QStringList>

inline QStringList ElementNames(const ConfigField& f)
{
    const QString name = QString::fromLatin1(f.name);
    QStringList names;
    if (f.type == FieldType::LimitSet) {
        for (const char* level : {"dip_level", "swell_level", "interruption_level"})
            names << name + u'.' + QLatin1String(level);
        for (int slot = 0; slot < VoltageLimitSet::kSlots; ++slot)
            for (int column = 0; column < VoltageLimitSet::kColumns; ++column)
                names << QStringLiteral("%1.dev[%2][%3]").arg(name).arg(slot).arg(column);
    } else if (f.array) {
        for (int e = 0; e < f.count; ++e)
            names << QStringLiteral("%1[%2]").arg(name).arg(e);
    } else {
        names << name;
    }
    return names;
}
