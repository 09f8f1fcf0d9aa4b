#pragma once
// The one regional setting the editor follows: the digit-grouping character,
// which makes a typed number that holds it no number. Decimals always use the
// full stop, whatever the locale says.

class QLocale;

// The locale's grouping character as the core takes it: its byte in the table's code page,
// or ',' when the locale's character has none.
char DigitGroupingFor(const QLocale &locale);

// Gives the core the grouping character of the system's locale.
void ApplySystemDigitGrouping();
