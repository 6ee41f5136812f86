#pragma once

class QString;
class QWidget;

namespace quillmark::accessibility {

// Gives screen readers the program's own controls as a player knows them: the main window's
// form with only what a player sees (no hidden record boxes, no placeholders), its research
// picture as a button that can be pressed, its spell box as a list whose rows say the spell,
// its level and whether it is known, in reach or out of reach, and the steps window as a
// window. Call once the application exists; later calls do nothing.
void install();

// Tells a screen reader what just happened (a research step, its undo) through the description
// of `about`, the control the player is on. The control told before loses the news again.
void announce(QWidget *about, const QString &news);

} // namespace quillmark::accessibility
