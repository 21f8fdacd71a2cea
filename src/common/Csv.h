#pragma once
// The comma-separated files the programs write, made so that a spreadsheet in a Russian
// locale opens them as columns: UTF-8 with a byte-order mark, ";" between fields, CRLF line
// ends, and a field that holds ";", a quote or a line break in quotes with its quotes
// doubled.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// One field as it goes into a line.
QByteArray CsvField(const QString& text);
// The whole file: the byte-order mark, then every row as one line.
QByteArray CsvDocument(const QList<QStringList>& rows);
