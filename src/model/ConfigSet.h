#pragma once
// Changing a configuration by the dump's field names, with the dump's value syntax:
//   ku_max=1300                      a field
//   harm_max[9]=600                  an element of an array (from 0)
//   phase_limits.dip_level=-12.5     a level of a limit set
//   phase_limits.dev[5][0]=-4        a deviation limit, [slot][column]
//   modification="ПКЭ-1.7"           a text as the dump prints it (JSON), or its plain
//                                    characters when it does not start with a quote
//   archive_mask=ffff...             a raw section (groups, archive_mask, deviation_limits,
//                                    identity_block) as hex of exactly its length
// A value must fit the field's type (i32, i16, u16, u8, true/false, a finite f32 or f64, a
// text cp1251 can hold) and what the field's page can hold (ConfigFields.cpp): list indices
// within their lists, months, days, hours and minutes within the calendar, the pages' spin
// boxes and the ranges their stores check (device address 1..65535, rapid voltage change
// thresholds 1..60 and hystereses 20..80, clock corrections -8..8 and -20..20, steady-state
// limits -100..100, access point names up to 50 and extra modem settings up to 45
// characters). Several assignments together must also make a date the pickers show and an
// RS-232 mode the list has.
#include "ConfigModel.h"

#include <QString>
#include <QStringList>
#include <QStringView>

// Applies every "NAME=VALUE" of assignments, all or nothing: returns the messages of every
// refusal (each names its field and, for a value out of range, the range), and model is
// changed only when there are none.
QStringList AssignConfigFields(ConfigModel& model, const QStringList& assignments);

// Applies one "NAME=VALUE" to model. Returns an empty string when it was applied, otherwise
// the message (it names the assignment) and model is unchanged.
QString AssignConfigField(ConfigModel& model, QStringView assignment);

// "VALUE вне диапазона MIN..MAX" (the bounds in their shortest form): how set, and the checks
// before a whole-meter write, name a value no page holds.
QString OutOfRangeText(const QString& value, double min, double max);

// The stored names nearest to a misspelt one (at most three, nearest first; none when
// nothing is close).
QStringList NearestFieldNames(QStringView name);
