#pragma once

class QLineEdit;

// Typed letters come out as capitals, those of the code page beyond ASCII too. Only keys
// are changed: pasted text keeps its case.
namespace TypedCapitals {

void install(QLineEdit *box);

} // namespace TypedCapitals
