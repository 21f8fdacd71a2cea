#pragma once
// What a screen reader needs from the toolkit's edits and drop-down lists that Qt 6.4 does
// not give it over AT-SPI:
// - a drop-down list offers no text and no selection, so a reader that asks for its current
//   entry hears nothing ("Номер порта: combo box"); here it carries its entry as its text
//   and value, and its label (its accessible name, else its buddy label) as its name;
// - an edit reports every character as a run of text attributes of its own, empty length,
//   so a reader that splits the line by those runs drops the last character ("1" for "10");
//   here one run covers the whole text.
// Installed once per application, before the first control is asked for.
void InstallAccessibleControls();
