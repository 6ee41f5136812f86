#pragma once

#include "plan/plan_state.h"

#include <QComboBox>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <array>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QRadioButton;

namespace quillmark {

// The experience box: a drop-down that tells when the player opens its list. It is drawn flat in
// the parchment's light colour with a thin dark frame, and so is its open list, whose chosen line
// is the dark red of the selected list's name.
class ExpBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void showPopup() override;
signals:
    void droppedDown();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void styleList();
    bool m_listStyled = false;
};

// The window's form: the 390 x 304 parchment with every control of the plan, and the help line
// along its bottom edge. Controls carry the names players' guides and the tests use
// (CurrentLevel, Known3, ListCheck2, SB4Spell1(7), Recorder, ...).
//
// The view draws a PlanState and which lists its spell boxes hold, and tells through its signals
// what the player did; it never changes a plan itself.
class PlanView : public QWidget {
    Q_OBJECT
public:
    explicit PlanView(QWidget *parent = nullptr);

    // Rows 2 to 13 of the spell boxes are copies of row 1, sixteen pixels apart, with row 13
    // hidden; a box's rows are made when it is first shown, or asked for here. Rows and boxes
    // count from 1.
    QLabel *spellRow(int box, int row);
    QLabel *reqRow(int box, int row);
    // The research record (Recorder, Spellgot1 to Spellgot5), hidden below the form. Nobody sees
    // it, so it is made, and from then on kept in step with the plan, when first asked for.
    QListWidget *recorder();
    QListWidget *spellgot(int slot);
    // Start-up: boxes 2 to 5 get the picture of box 1.
    void shareBoxPicture();
    // The caption of the hidden label msdir.
    void setGameDirectory(const QString &directory);

    // Draws the plan into the controls, touching only what differs from what they show.
    void draw(const PlanState &plan);
    // Shows the list of `profession` in `slot` in box `slot` at the display position and hides the
    // other boxes. A box keeps the rows last written into it, possibly another profession's, until
    // its slot is shown again.
    void showList(Profession profession, int slot);
    // A new plan: row 13 of box 3 stays hidden until Arcane Signs is shown.
    void hideRowThirteen();
    // Where the spell box on show lies in the form.
    QRect shownSpellBox() const;
    // Moves the keyboard focus to the option button of `slot`.
    void focusList(int slot);

    // Fills the experience box anew with `lines` and chooses the first, which writes its help text.
    void resetExperience(const QStringList &lines);
    // The figures of a level, keeping the chosen line (or choosing `line`) when the new lines have
    // one at its place.
    void showExperience(const std::vector<std::string> &lines, std::optional<int> line = {});
    // The experience box's chosen line; -1 for none.
    int experienceLine() const;

    // What a screen reader says for a spell box ("Fire Law spells") or one of its rows ("Fire
    // Arrow 1, level 3, in reach"); empty for other controls.
    QString spokenName(const QWidget *control) const;

signals:
    // A mouse button was released over the name of the list in `slot`.
    void listClicked(int slot);
    // The option button of `slot` became selected: by mouse, by arrow keys or by the program.
    void listChecked(int slot);
    // A mouse button was released over the research button, or Enter was pressed in an option
    // button, which starts research the same way.
    void researchClicked();
    // The experience box's list was opened.
    void experienceOpened();

protected:
    void paintEvent(QPaintEvent *event) override;
    // Over the form itself, not a control: clears the help line.
    void mouseMoveEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    // Writes the colours of `piece` of the background into the top left of m_band.
    void unpack(const QRect &piece);
    void makeRows(int box); // 0-based
    void showRowThirteen(bool on);
    QListWidget *recordBox(QListWidget *&box, const QString &name, int x, int width);
    // Watches a control for the help line and the clicks the signals report.
    void watch(QWidget *control);
    void Infobox_Click();
    void setHelp(const QString &text);
    // The help line's text for the mouse over `watched`; nullopt where it stays unchanged.
    std::optional<QString> helpTextFor(QObject *watched) const;
    // The names a screen reader gives the level and a list's button and count.
    void nameLevel(const PlanState &plan);
    void nameList(const PlanState &plan, int slot);
    // Tells a screen reader what changed from the drawn plan to `plan`: a step, its undo.
    void announceChange(const PlanState &plan);

    // Kept as the file holds it, 8 bits a pixel: a pixmap would be four times the size.
    QImage m_background;
    // Whether every colour of its palette is opaque: then a piece of it is drawn from its colours
    // written out in m_band, a few rows of true colour.
    bool m_opaquePalette = false;
    QImage m_band;
    QLabel *m_currentLevel = nullptr;
    QLabel *m_profession = nullptr;
    std::array<QLabel *, kSlots> m_list{};
    std::array<QLabel *, kSlots> m_known{};
    std::array<QRadioButton *, kSlots> m_check{};
    QLabel *m_research = nullptr;
    ExpBox *m_infobox = nullptr;
    std::array<QLabel *, kSlots> m_box{};
    std::array<std::array<QLabel *, kRows>, kSlots> m_req{};
    std::array<std::array<QLabel *, kRows>, kSlots> m_spell{};
    QLabel *m_helper = nullptr;
    QListWidget *m_recorder = nullptr;
    std::array<QListWidget *, kSlots> m_spellgot{};
    QLabel *m_msdir = nullptr;

    // What the controls show now, so that drawing touches only what changed.
    PlanState m_drawn;
    bool m_drawnOnce = false;

    // Which list's rows each spell box holds.
    struct BoxContent {
        Profession profession = Profession::None; // None: the rows still hold their first texts
        int slot = 0;
        bool operator==(const BoxContent &) const = default;
    };
    std::array<BoxContent, kSlots> m_boxContent{};
    int m_shownBox = 0;   // the box at the display position; 0 while every box is as designed
    bool m_row13 = false; // only the 13-row Arcane Signs list shows row 13 of box 3
};

} // namespace quillmark
