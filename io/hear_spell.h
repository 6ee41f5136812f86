#pragma once

#include "plan/plan_state.h"

#include <QString>
#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

class QEventLoop;

namespace quillmark {

class SoundPlayer;

// `times` rounds of: wait `waitBefore` seconds, then start `file` (a name with its leading
// backslash, from the game's Sounds folder). A new sound cuts off the one still playing, so the
// waits decide how much of each sound is heard.
struct HearSound {
    double waitBefore = 0;
    std::string_view file;
    int times = 1;
};

// The sounds of one answer, in order; at most a handful.
class HearSequence {
public:
    constexpr HearSequence() = default;
    constexpr HearSequence(std::initializer_list<HearSound> sounds)
    {
        for (const HearSound &s : sounds)
            m_sounds[m_count++] = s;
    }
    constexpr const HearSound *begin() const { return m_sounds.data(); }
    constexpr const HearSound *end() const { return m_sounds.data() + m_count; }
    constexpr bool empty() const { return m_count == 0; }

private:
    std::array<HearSound, 6> m_sounds{};
    std::size_t m_count = 0;
};

// What Hear Spell does for one spell row of one list.
struct HearEntry {
    enum Kind {
        Sounds,   // play `yes`
        Question, // ask `text`; Yes plays `yes`, No plays `no`, Cancel nothing
        Message,  // show `text`, play nothing
    };
    Profession profession;
    int slot;
    bool anyCaption; // the slot sounds the same whatever its row shows, an empty row included
    std::string_view caption;
    Kind kind;
    std::string_view text;
    bool withCancel; // questions: Yes, No and Cancel, or only Yes and No
    HearSequence yes;
    HearSequence no;
};

// Every entry of the Magician, the Cleric and the Arcanist. Mentalist spells have none.
std::span<const HearEntry> hearSpellTable();

// The entry for the row caption shown in `slot` of a `profession` plan; nullptr when there is none.
const HearEntry *findHearEntry(Profession profession, int slot, std::string_view caption);

// The caption of the row that Hear Spell plays: row ListRow of the selected list's box; empty when
// no list is selected or the row is empty.
QString hearSpellCaption(const PlanState &plan);

// Shown instead of any sound when the game directory is not known. One line.
QString missingGameDirectoryMessage();

enum class HearAnswer { Yes, No, Cancel };

// Plays Hear Spell entries. Waits between sounds run a nested event loop, so the window stays fully
// usable: a command given during a wait runs at once inside it, another Hear Spell included, and
// the interrupted sequence goes on when that command has finished.
//
// A wait ends early, and its sequence stops without another sound, when abort() is called, when
// the player is destroyed, or when the application leaves its event loops (quitting).
class HearSpellPlayer {
public:
    // Asks `text` with Yes, No and (when the flag is set) Cancel.
    using Ask = std::function<HearAnswer(const QString &text, bool withCancel)>;
    using Tell = std::function<void(const QString &text)>;

    HearSpellPlayer(SoundPlayer &sound, Ask ask, Tell tell, QString gameDirectory);
    ~HearSpellPlayer();
    HearSpellPlayer(const HearSpellPlayer &) = delete;
    HearSpellPlayer &operator=(const HearSpellPlayer &) = delete;

    // Information, Hear Spell, for the plan as it stands: the missing-directory message when no
    // game directory is known, otherwise the entry of the selected list's cursor row, if any.
    void hearSpell(const PlanState &plan);
    // The same for a given profession, slot and row caption.
    void hearSpell(Profession profession, int slot, const QString &caption);

    // Runs one entry. Returns false when it was cut short.
    bool run(const HearEntry &entry);

    // Waits `seconds` while the application goes on handling events, without keeping the
    // processor busy. Returns false when the wait was ended early (see the class comment).
    bool timeout(double seconds);

    // Ends every wait in progress, outer and nested, and stops their sequences. Entries started
    // afterwards play normally. The window calls this when it closes.
    void abort();

    // Number of waits in progress (nested ones counted).
    int waitsInProgress() const { return int(m_loops.size()); }

private:
    bool playSequence(const HearSequence &sequence);

    SoundPlayer &m_sound;
    Ask m_ask;
    Tell m_tell;
    QString m_gameDirectory;
    std::vector<QEventLoop *> m_loops;
    // A sequence that began before the last abort() stops at its next step.
    unsigned m_generation = 0;
    // Lets a wait find out, after its loop returns, whether this object still exists.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace quillmark
