#pragma once

#include <QColor>
#include <QFont>
#include <QGroupBox>
#include <QString>

class QWidget;

namespace quillmark::parchment {

// The colours of the main window and of the windows that open beside it.
inline const QColor kBackground{182, 156, 114};
inline const QColor kPanel{192, 169, 135}; // the display box, the lower check boxes, tables
inline const QColor kDarkRed{192, 0, 0};   // the selection
inline const QColor kInk{0, 0, 0};
inline const QColor kGray{128, 128, 128}; // spells out of reach
inline const QColor kGreen{0, 128, 0};    // spells the next research of their list reaches
inline const QColor kFrame{64, 40, 16};   // the display box's frame
inline const QColor kFaded{104, 84, 56};  // "nothing", "not in this plan": read, but not first
inline const QColor kRule{140, 112, 74};  // grid lines and frames

// The family of the window's fonts as the platform has it, chosen once: Arial on Windows and
// macOS; elsewhere its stand-in with the same metrics, Liberation Sans, asked for by its own name
// so that no search for a missing Arial comes first.
const QString &fontFamily();
// The same for the form's own font, MS Sans Serif on Windows.
const QString &formFontFamily();

// The window's family (fontFamily) at `points`, as the main window's controls are set.
QFont font(qreal points, bool bold);

// Makes fontFamily the application's family at the desktop's size, for menus and message boxes.
// Called before the first window exists, no control is ever measured in the desktop's family
// first (which loads a second font and lays the menu bar out twice).
void useFamilyInApplication();

// Gives `w` and its children the parchment look: the background picture, panel-coloured tables
// and fields, dark red selection. Only `w`'s own tree is styled, never the application.
void apply(QWidget *w);
// The same colours for a spin box, which the style sheet leaves alone.
void applyToSpinBox(QWidget *spinBox);

// A group box of a window with the parchment look, drawn as the style sheet draws one, but with
// the see-through ground between its top and bottom rows filled in bands of a few rows: the
// toolkit spreads a see-through fill more than about a hundred rows tall over a pool of threads,
// and waking them costs more than the fill.
class GroupBox : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace quillmark::parchment
