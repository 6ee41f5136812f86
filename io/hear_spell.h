#pragma once

#include "plan/plan_state.h"

#include <QElapsedTimer>
#include <QString>
#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string_view>

class QTimer;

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

// Plays Hear Spell entries. A sequence runs on a timer: a request shows its message or question,
// starts the first sound and returns, and each later sound starts from the application's event
// loop once its wait is over. The window stays fully usable meanwhile, and nothing runs nested
// inside a wait.
//
// A new request stops the sequence still playing and starts its own, so holding the key down
// never piles sequences up. stop(), and destroying the player, end a sequence without another
// sound. While a question or message of Hear Spell is open, further requests are ignored: that
// box decides first.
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

    // Starts one entry, after stopping the sequence before it. Returns false when the entry does
    // not play: a box of Hear Spell is already open, or the sequence was stopped (or the player
    // destroyed) while the entry's question was open.
    bool run(const HearEntry &entry);

    // Ends the sequence that is playing, if any, without another sound; the sound already started
    // plays on. Entries started afterwards play normally. The window calls this when it closes.
    void stop();
    // The former name of stop().
    void abort() { stop(); }

    // Whether a sequence still has sounds to start.
    bool playing() const { return m_playing; }
    // Waits in progress: 1 while a sequence waits for its next sound, else 0. Never more, as
    // waits do not nest.
    int waitsInProgress() const;

private:
    void start(const HearSequence &sequence);
    // Starts the sounds that are due, up to the next wait.
    void advance();
    // The wait before the next sound, `timeout` in the game's terms: `seconds` from now, the
    // sequence goes on from the event loop.
    void timeout(double seconds);
    void waitEnded();

    SoundPlayer &m_sound;
    Ask m_ask;
    Tell m_tell;
    QString m_gameDirectory;

    // The sequence playing: its sounds, the next one, and how many rounds of it have started.
    HearSequence m_sequence;
    std::size_t m_next = 0;
    int m_round = 0;
    bool m_waited = false; // the wait before the next sound is over
    bool m_playing = false;
    std::unique_ptr<QTimer> m_timer;
    QElapsedTimer m_waitClock;
    qint64 m_waitMs = 0;

    bool m_boxOpen = false;
    // Each start and stop makes a new one; a question answered after it changed is dropped.
    unsigned m_generation = 0;
    // Lets a question find out, after its box returns, whether this object still exists.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace quillmark
