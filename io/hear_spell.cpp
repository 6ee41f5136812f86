/*
 * Turns the spell row under the cursor into a timed series of the game's sounds, sometimes after a
 * message or question. A constexpr table pairs profession, slot and caption with one or two
 * sequences; findHearEntry searches it and run() acts on the entry found. From start(), advance()
 * plays what is due and arms a single timer, whose end comes back through waitEnded() to advance()
 * until the sequence is used up. Message boxes and the sound player can let other code run in the
 * middle of a call, so m_generation marks a sequence as replaced, m_boxOpen turns away new
 * requests, and m_alive outlives the player itself.
 */
#include "io/hear_spell.h"

#include "io/game_dir.h"
#include "io/sound.h"
#include "io/utf8.h"

#include <QTimer>
#include <algorithm>
#include <climits>
#include <cmath>

namespace quillmark {
namespace {

// With a wait of 0, advance() starts the sound in the same call instead of arming the timer, so a
// sequence opening with this is heard at once.
constexpr HearSound play(std::string_view file) { return {0, file, 1}; }
constexpr HearSound after(double seconds, std::string_view file) { return {seconds, file, 1}; }
// The wait comes before each round, the first included: repeat(4, 0.9, "\\groan.wav") starts the
// sound four times, at about 0.9, 1.8, 2.7 and 3.6 seconds after the sound before it.
constexpr HearSound repeat(int times, double seconds, std::string_view file)
{
    return {seconds, file, times};
}

// The values of these helpers fill HearEntry by position, so a field added or moved there has to
// be followed in all five of them.
constexpr HearEntry sounds(Profession p, int slot, std::string_view caption, HearSequence s)
{
    return {p, slot, false, caption, HearEntry::Sounds, {}, false, s, {}};
}
// The caption stays empty because anyCaption makes findHearEntry skip the comparison; a row
// without a spell matches too.
constexpr HearEntry anyRow(Profession p, int slot, HearSequence s)
{
    return {p, slot, true, {}, HearEntry::Sounds, {}, false, s, {}};
}
// `yes` and `no` follow the buttons, not the caption: for "Ice Bolt 2", Yes plays Wall of cold and
// No plays the spell of the row itself.
constexpr HearEntry ask(Profession p, int slot, std::string_view caption, std::string_view text,
                        HearSequence yes, HearSequence no)
{
    return {p, slot, false, caption, HearEntry::Question, text, true, yes, no};
}
// Differs from ask() only in withCancel being false, so the box is asked for without a Cancel
// button.
constexpr HearEntry askYesNo(Profession p, int slot, std::string_view caption,
                             std::string_view text, HearSequence yes, HearSequence no)
{
    return {p, slot, false, caption, HearEntry::Question, text, false, yes, no};
}
// Both sequences stay empty; run() returns after showing the text and doesn't read them.
constexpr HearEntry tell(Profession p, int slot, std::string_view caption, std::string_view text)
{
    return {p, slot, false, caption, HearEntry::Message, text, false, {}, {}};
}

constexpr Profession M = Profession::Magician;
constexpr Profession C = Profession::Cleric;
constexpr Profession A = Profession::Arcanist;

// The game's own file names, letter case as the game's scripts spell them. Each question offers
// the spell of the cursor row and the one of the row before it.
constexpr HearEntry kTable[] = {
    // Magician, Fire Law
    sounds(M, 1, "Burn", {play("\\firarroa.wav"), after(0.5, "\\firarrob.wav")}),
    sounds(M, 1, "Fire Arrow 1", {play("\\firarroa.wav"), after(0.5, "\\firarrob.wav")}),
    sounds(M, 1, "Fire Arrow 2",
           {play("\\firarroa.wav"), after(0.5, "\\firarrob.wav"), after(0.01, "\\firarrob.wav")}),
    sounds(M, 1, "Fire Bolt 1", {play("\\firbolt1.wav"), after(0.38, "\\firbolt2.wav")}),
    sounds(M, 1, "Fire Bolt 2", {play("\\firbolt1.wav"), after(0.5, "\\firbolt2.wav")}),
    sounds(M, 1, "Fire Bolt 3", {play("\\firbolt1.wav"), after(0.68, "\\firbolt2.wav")}),
    sounds(M, 1, "Fire Ball 1", {play("\\firebal1.wav"), after(0.9, "\\firebal2.wav")}),
    sounds(M, 1, "Fire Storm",
           {play("\\manstrm.wav"), after(0.8, "\\vdball2.wav"), repeat(3, 0.1, "\\vdball2.wav"),
            after(0.3, "\\vdball2.wav"), after(0.5, "\\burning.wav")}),
    sounds(M, 1, "Fire Ball 2", {play("\\firebal1.wav"), after(0.9, "\\firebal2.wav")}),
    sounds(M, 1, "Fire Tempest", {play("\\firbolt1.wav"), after(0.6, "\\vdball2.wav")}),
    sounds(M, 1, "Maelstrom",
           {play("\\manstrm.wav"), after(0.8, "\\vdball2.wav"), repeat(3, 0.1, "\\vdball2.wav"),
            after(0.3, "\\vdball2.wav")}),
    // Magician, Earth Law
    sounds(M, 2, "Sharp Edges", {play("\\sedges1.wav"), after(0.5, "\\sedges2.wav")}),
    sounds(M, 2, "Stone Fist 1", {play("\\stnfist1.wav"), after(0.5, "\\stnfist2.wav")}),
    sounds(M, 2, "Stone Fist 2",
           {play("\\stnfist1.wav"), after(0.5, "\\stnfist2.wav"), after(0.1, "\\stnfist2.wav")}),
    sounds(M, 2, "Stone Bolt 1", {play("\\icebolt1.wav"), after(0.45, "\\icebolt2.wav")}),
    sounds(M, 2, "Stone Bolt 2", {play("\\icebolt1.wav"), after(0.65, "\\icebolt2.wav")}),
    sounds(M, 2, "Stone Bolt 3", {play("\\icebolt1.wav"), after(0.85, "\\icebolt2.wav")}),
    sounds(M, 2, "Sharpnel Ball 1", {play("\\firebal1.wav"), after(0.9, "\\shrap2.wav")}),
    sounds(M, 2, "Boulder", {play("\\bolder1.wav"), after(1.2, "\\bolder2.wav")}),
    sounds(M, 2, "Sharpnel Ball 2", {play("\\firebal1.wav"), after(0.9, "\\shrap2.wav")}),
    sounds(M, 2, "Tornado", {play("\\tornado1.wav"), after(1.2, "\\tornado2.wav")}),
    // Magician, Elemental Shields
    anyRow(M, 3, {play("\\CLERRUNE.wav")}),
    // Magician, Ice Law
    sounds(M, 4, "Ice Dart", {play("\\icedrta.wav"), after(0.6, "\\icedrtb.wav")}),
    sounds(M, 4, "Ice Dart 2",
           {play("\\icedrta.wav"), after(0.6, "\\icedrtb.wav"), after(0.2, "\\icedrtb.wav")}),
    sounds(M, 4, "Ice Bolt 1", {play("\\icebolt1.wav"), after(0.45, "\\icebolt2.wav")}),
    ask(M, 4, "Ice Bolt 2",
        "Wich spell do you want to hear?  Click yes for Wall of cold, No for Ice Bolt 2",
        {play("\\wlocold.wav")}, {play("\\icebolt1.wav"), after(0.65, "\\icebolt2.wav")}),
    sounds(M, 4, "Ice Bolt 3", {play("\\icebolt1.wav"), after(0.85, "\\icebolt2.wav")}),
    ask(M, 4, "Coldball 1",
        "Wich spell do you want to hear?  Click yes for wall of ice, No for coldball 1",
        {play("\\wloice.wav")}, {play("\\cldball1.wav"), after(1.2, "\\cldball2.wav")}),
    sounds(M, 4, "Ice Storm", {play("\\blizzrd1.wav"), after(1, "\\blizzrd2.wav")}),
    sounds(M, 4, "Coldball 2", {play("\\cldball1.wav"), after(1.2, "\\cldball2.wav")}),
    sounds(M, 4, "Ice Blizzard", {play("\\blizzrd1.wav"), after(1, "\\blizzrd2.wav")}),
    sounds(M, 4, "White Death", {play("\\blizzrd1.wav"), after(1, "\\blizzrd2.wav")}),

    // Cleric, Lifegiving
    sounds(C, 1, "Lifegiving", {play("\\life2.wav")}),
    sounds(C, 1, "Call Dead", {play("\\calldead.wav")}),
    // Cleric, Protections
    anyRow(C, 2, {play("\\clerrune.wav")}),
    // Cleric, Concussions Ways
    sounds(C, 3, "Healing 1", {play("\\clerrune.wav")}),
    sounds(C, 3, "Heal other 1", {play("\\Life1.wav")}),
    ask(C, 3, "Heal other 3",
        "Wich spell do you want to hear?  Yes for Healing 3, No for Heal other 3",
        {play("\\clerrune.wav")}, {play("\\Life1.wav")}),
    sounds(C, 3, "Healing 5", {play("\\clerrune.wav")}),
    sounds(C, 3, "Heal other 5", {play("\\Life1.wav")}),
    sounds(C, 3, "Healing 7", {play("\\clerrune.wav")}),
    sounds(C, 3, "Heal other 7", {play("\\Life1.wav")}),
    sounds(C, 3, "Full Heal", {play("\\life1.wav")}),
    // Cleric, Wounding
    sounds(C, 4, "Wounding 1", {play("\\wnding1.wav"), after(0.5, "\\wnding2.wav")}),
    ask(C, 4, "Wounding 2",
        "What spell do you want to hear? Click Yes for cramp, No for Wounding 2",
        {play("\\clertar1.wav")},
        {play("\\wnding1.wav"), after(0.5, "\\wnding2.wav"), after(0.1, "\\wnding2.wav")}),
    sounds(C, 4, "Bleeding 1", {play("\\bleed2.wav"), repeat(4, 0.9, "\\groan.wav")}),
    ask(C, 4, "Fracture",
        "What spell do you want to hear? Click Yes for fracture, No for Wounding 3",
        {play("\\fracture.wav")}, {play("\\wnding1.wav"), after(0.5, "\\wnding2.wav")}),
    sounds(C, 4, "Bleeding 2", {play("\\bleed2.wav"), repeat(8, 0.9, "\\groan.wav")}),
    sounds(C, 4, "Wounding 4", {play("\\wnding1.wav"), after(0.5, "\\wnding2.wav")}),
    ask(C, 4, "Bleeding 3",
        "What spell do you want to hear? Click Yes for bleeding 3, No for paralysis",
        {play("\\bleed2.wav"), repeat(14, 0.9, "\\groan.wav")}, {play("\\clertar1.wav")}),
    sounds(C, 4, "Wounding Triad",
           {play("\\wnding1.wav"), after(0.5, "\\wnding2.wav"), after(0.01, "\\wnding2.wav"),
            after(0.01, "\\wnding2.wav"), after(0.1, "\\wnding2.wav")}),
    sounds(C, 4, "Death Knell", {play("\\wnding1.wav"), after(0.9, "\\wnding2.wav")}),
    // Cleric, Barrier Law; the Dispell spells make no sound of their own.
    sounds(C, 5, "Airwall", {play("\\airwall.wav")}),
    sounds(C, 5, "Water Wall", {play("\\wterwall.wav")}),
    sounds(C, 5, "Woodwall", {play("\\woodwall.wav")}),
    sounds(C, 5, "Earth Wall", {play("\\erthwall.wav")}),
    sounds(C, 5, "Icewall", {play("\\icewall.wav")}),
    sounds(C, 5, "Stonewall", {play("\\stonwall.wav")}),

    // Arcanist, Void Law. At the first row nothing has been researched that has a sound.
    tell(A, 1, "Void Spike 1", "Cant hear spell, no spell researched"),
    ask(A, 1, "Void Wall",
        "Wich spell do you want to hear?  Press yes for void spike 1, no for voidwall",
        {play("\\vdspk1.wav"), after(0.5, "\\vdspk2.wav")}, {play("\\manabal1.wav")}),
    sounds(A, 1, "Void Spike 2",
           {play("\\vdspk1.wav"), after(0.5, "\\vdspk2.wav"), after(0.01, "\\vdspk2.wav")}),
    sounds(A, 1, "Void Bolt 1", {play("\\vdbolt1.wav"), after(0.5, "\\vdbolt2.wav")}),
    sounds(A, 1, "Void Ball 1", {play("\\vdball1.wav"), after(1, "\\vdball2.wav")}),
    sounds(A, 1, "Uttervoid", {play("\\utrvoid.wav")}),
    // Arcanist, Mana Law
    sounds(A, 2, "Manastrike 1", {play("\\manast1.wav"), after(0.5, "\\manast2.wav")}),
    sounds(A, 2, "Manastrike 2",
           {play("\\manast1.wav"), after(0.5, "\\manast2.wav"), after(0.01, "\\manast2.wav")}),
    sounds(A, 2, "Manastrike 3",
           {play("\\manast1.wav"), after(0.5, "\\manast2.wav"), after(0.01, "\\manast2.wav"),
            after(0.01, "\\manast2.wav")}),
    sounds(A, 2, "Mana Bolt 1", {play("\\manablt1.wav"), after(0.4, "\\manablt2.wav")}),
    sounds(A, 2, "Mana Wall", {play("\\manabal1.wav")}),
    sounds(A, 2, "Mana Bolt 2", {play("\\manablt1.wav"), after(0.5, "\\manablt2.wav")}),
    askYesNo(A, 2, "Mana Ball 1",
             "Wich spell do you want to hear?  Press yes for Mana Bolt 3, No for Mana Ball 1",
             {play("\\manablt1.wav"), after(0.6, "\\manablt2.wav")},
             {play("\\manabal1.wav"), after(1, "\\manabal2.wav")}),
    sounds(A, 2, "Mana Ball 2", {play("\\manabal1.wav"), after(1, "\\manabal2.wav")}),
    sounds(A, 2, "Manastorm", {play("\\manstrm.wav")}),
    // Arcanist, Arcane Signs and Arcane Protection
    anyRow(A, 3, {play("\\clerrune.wav")}),
    anyRow(A, 4, {play("\\clerrune.wav")}),
};

} // namespace

// The span views a constant array of static storage, so it and the pointers from findHearEntry
// stay valid for the whole run of the program.
std::span<const HearEntry> hearSpellTable() { return kTable; }

// Goes through the table in order and returns the first match. Captions are compared exactly,
// letter case and digits included, so a spell name changed in the plan's data without the same
// change in the table falls silent.
const HearEntry *findHearEntry(Profession profession, int slot, std::string_view caption)
{
    for (const HearEntry &e : kTable)
        if (e.profession == profession && e.slot == slot && (e.anyCaption || e.caption == caption))
            return &e;
    // An ordinary result, for example for "Heal other 1" asked for in the wrong slot; hearSpell
    // then plays nothing and shows nothing.
    return nullptr;
}

QString hearSpellCaption(const PlanState &plan)
{
    const int slot = plan.selected;
    // Slots count from 1 while listRow counts from 0, so slot 3 reads listRow[2]. The check has to
    // come before that access, since slot 0 would read index -1.
    if (slot < 1 || slot > kSlots)
        return {};
    const Spell *spell = plan.listSpell(slot, plan.listRow[slot - 1]);
    return spell ? qs(spell->name) : QString();
}

QString missingGameDirectoryMessage()
{
    return QStringLiteral(
        "The game's directory could not be found, so the spell cannot be heard. Quillmark looks "
        "for it in the file engagego.ini in the Windows directory, so that file is missing or "
        "holds "
        "false information, or the game is not installed.");
}

// The sound player is kept by reference and must outlive this object. The timer's connection
// captures `this`; it ends with the timer, which this object owns.
HearSpellPlayer::HearSpellPlayer(SoundPlayer &sound, Ask ask, Tell tell, QString gameDirectory)
    : m_sound(sound)
    , m_ask(std::move(ask))
    , m_tell(std::move(tell))
    , m_gameDirectory(std::move(gameDirectory))
    , m_timer(std::make_unique<QTimer>())
{
    // Each wait is armed separately by timeout() or waitEnded(), so the timer must not repeat by
    // itself.
    m_timer->setSingleShot(true);
    // Qt's default coarse timer may be off by 5 percent, which is 45 ms on a wait of 0.9 seconds
    // and would be heard in the rhythm.
    m_timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(m_timer.get(), &QTimer::timeout, [this] { waitEnded(); });
}

HearSpellPlayer::~HearSpellPlayer()
{
    // A question box still open on the stack must not touch this object once it returns.
    *m_alive = false;
}

void HearSpellPlayer::hearSpell(const PlanState &plan)
{
    // Profession and slot are passed on even when the caption is empty, since entries for any row
    // still play then.
    hearSpell(plan.profession, plan.selected, hearSpellCaption(plan));
}

void HearSpellPlayer::hearSpell(Profession profession, int slot, const QString &caption)
{
    if (m_boxOpen)
        return;
    // Comes before the look-up, so asking for a row without an entry also silences the rest of the
    // sequence before it.
    stop();
    if (m_gameDirectory.isEmpty()) {
        // A copy of the pointer on the stack keeps the flag readable after the box returns, even
        // if this object has been destroyed by then.
        const std::shared_ptr<bool> alive = m_alive;
        m_boxOpen = true;
        m_tell(missingGameDirectoryMessage());
        if (*alive)
            m_boxOpen = false;
        return;
    }
    // The string made from the caption lives only during the look-up. That is enough, as the entry
    // returned points into the table and not at the caption.
    if (const HearEntry *entry = findHearEntry(profession, slot, caption.toStdString()))
        run(*entry);
}

bool HearSpellPlayer::run(const HearEntry &entry)
{
    if (m_boxOpen)
        return false;
    // Must come before the generation is noted below: stop() raises it, and every answer would
    // otherwise count as out of date.
    stop();
    if (entry.kind == HearEntry::Sounds) {
        start(entry.yes);
        return true;
    }

    // The box runs an event loop of its own; the window may close meanwhile, and this object with
    // it.
    const unsigned generation = m_generation;
    const std::shared_ptr<bool> alive = m_alive;
    m_boxOpen = true;
    HearAnswer answer = HearAnswer::Cancel;
    if (entry.kind == HearEntry::Message)
        m_tell(qs(entry.text));
    else
        answer = m_ask(qs(entry.text), entry.withCancel);
    // Nothing of this object may be read or written before this check, m_boxOpen included.
    if (!*alive)
        return false;
    // Cleared before any sound starts, so a request arriving while the sound player hands over
    // control is accepted.
    m_boxOpen = false;
    if (entry.kind == HearEntry::Message)
        return true;
    // With requests refused while the box is open, only stop() can have changed the number: noted
    // as 5, it is now 6 and the answer is dropped.
    if (generation != m_generation)
        return false;
    if (answer == HearAnswer::Yes)
        start(entry.yes);
    else if (answer == HearAnswer::No)
        start(entry.no);
    // Cancel ends here as well: nothing is started, yet the entry counts as carried out.
    return true;
}

void HearSpellPlayer::stop()
{
    // Tells an advance() still inside the sound player's play(), or a run() waiting for its box,
    // that its sequence is over. The position in the old sequence can stay as it is, because
    // start() resets it.
    ++m_generation;
    m_timer->stop();
    m_playing = false;
}

int HearSpellPlayer::waitsInProgress() const { return m_timer->isActive() ? 1 : 0; }

void HearSpellPlayer::start(const HearSequence &sequence)
{
    ++m_generation;
    // Copied, so the sequence doesn't depend on the caller's entry still existing when a later
    // wait ends.
    m_sequence = sequence;
    m_next = 0;
    m_round = 0;
    m_waited = false;
    m_playing = true;
    advance();
}

// For "Fire Arrow 1" the first call plays firarroa.wav, moves to the second sound, arms 500 ms and
// returns. The call from waitEnded() finds m_waited set, plays firarrob.wav, runs past the end and
// clears m_playing.
void HearSpellPlayer::advance()
{
    const unsigned generation = m_generation;
    const auto count = std::size_t(m_sequence.end() - m_sequence.begin());
    while (m_next < count) {
        const HearSound &sound = m_sequence.begin()[m_next];
        // Tested before the wait, otherwise a sound whose rounds are all done would be waited for
        // once more.
        if (m_round >= sound.times) {
            ++m_next;
            m_round = 0;
            continue;
        }
        if (sound.waitBefore > 0 && !m_waited) {
            timeout(sound.waitBefore);
            return;
        }
        // The wait is used up and the round counted before play(). If play() lets a new sequence
        // start, changing these afterwards would spoil the position of the new one.
        m_waited = false;
        ++m_round;
        m_sound.play(resolveSoundFile(soundPath(m_gameDirectory, qs(sound.file))));
        // A sound player may hand control to others; a sequence stopped or replaced meanwhile
        // is not this one any more.
        if (generation != m_generation)
            return;
    }
    // Reached once every round has been started; the last sound may still be heard.
    m_playing = false;
}

void HearSpellPlayer::timeout(double seconds)
{
    // Rounded up, so a fraction of a millisecond lengthens the wait and never shortens it.
    m_waitMs = qint64(std::ceil(seconds * 1000.0));
    m_waitClock.start();
    // QTimer takes an int of milliseconds. A longer wait is cut to INT_MAX here, and waitEnded()
    // arms the timer again for the rest.
    m_timer->start(int(std::min<qint64>(m_waitMs, INT_MAX)));
}

void HearSpellPlayer::waitEnded()
{
    // A timer may fire a little early; the wait lasts at least as long as asked.
    const qint64 left = m_waitMs - m_waitClock.elapsed();
    if (left > 0) {
        // Only the timer starts again; m_waitClock and m_waitMs keep the original wait. If 500 ms
        // were asked for and 498 have passed, 2 more are waited.
        m_timer->start(int(std::min<qint64>(left, INT_MAX)));
        return;
    }
    // Without this, advance() would find the same wait still due and arm it again without end.
    m_waited = true;
    advance();
}

} // namespace quillmark
