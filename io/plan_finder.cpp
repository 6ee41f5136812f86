#include "io/plan_finder.h"

#include "io/plan_code.h"
#include "io/utf8.h"
#include "plan/research.h"

#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace quillmark {
namespace {

// Blanks: what a text editor or a web page puts between words. A forum page turns a run of blanks
// into no-break spaces so that they are not collapsed.
bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == QChar(0x00A0); }

// What may stand between the columns of a step: blanks, dashes, colons, bars and the like.
bool isSeparator(QChar c)
{
    return isBlank(c) || c == u'-' || c == u':' || c == u'|' || c == u'.' || c == u')' ||
           c == u'=' || c == u'>' || c == QChar(0x2013) || c == QChar(0x2014);
}

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

PlanRead failed(const QString &message, int line = 0)
{
    PlanRead read;
    read.error = message;
    read.line = line;
    return read;
}

PlanRead failedAt(const QString &source, int line, const QString &what)
{
    // One pass over the pattern: a "%1" in a file name or a spell stays as it is.
    return failed(QStringLiteral("%1, line %2: %3").arg(source, QString::number(line), what), line);
}

// Why a line (without its line end) is not plain text; empty when it is.
QString textFault(QStringView line)
{
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == u'\0')
            return QStringLiteral("this line holds a NUL byte; a plan is plain text.");
        if (c != u'\t' && c.category() == QChar::Other_Control)
            return QStringLiteral("this line holds a control character (code %1); a plan is "
                                  "plain text.")
                .arg(c.unicode());
        if (c.isHighSurrogate() && i + 1 < line.size() && line.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return QStringLiteral("this line holds a broken character (half of a character "
                                  "pair); a plan is plain text.");
    }
    return {};
}

// Where the next `c` at or after a place lies, found once and kept while the places looked at
// move on: looked for afresh each time, a line of many '[' and no ']' would be searched to its
// end once per '['.
struct NextOf {
    QChar c;
    qsizetype at = -2; // -2: not looked for yet; -1: there is none

    qsizetype from(QStringView text, qsizetype place)
    {
        if (at != -1 && at < place)
            at = text.indexOf(c, place);
        return at;
    }
};

// BBCode tags that forums put around a plan; the ones that start a new line say so.
struct Tag {
    QStringView name;
    bool breaks; // a list item, a table row, a quote or code block begins or ends here
};
constexpr std::array<Tag, 30> kTags = {{
    {u"b", false},         {u"i", false},     {u"u", false},       {u"s", false},
    {u"strike", false},    {u"color", false}, {u"colour", false},  {u"size", false},
    {u"font", false},      {u"url", false},   {u"sup", false},     {u"sub", false},
    {u"highlight", false}, {u"plain", false}, {u"noparse", false}, {u"td", false},
    {u"th", false},        {u"code", true},   {u"quote", true},    {u"list", true},
    {u"*", true},          {u"table", true},  {u"tr", true},       {u"br", true},
    {u"hr", true},         {u"pre", true},    {u"spoiler", true},  {u"center", true},
    {u"left", true},       {u"indent", true},
}};

const Tag *tagNamed(QStringView name)
{
    for (const Tag &tag : kTags)
        if (name.compare(tag.name, Qt::CaseInsensitive) == 0)
            return &tag;
    return nullptr;
}

// A line of the text with what forums, chats and mails put around a plan taken off; lines that
// hold nothing then are left out.
struct Line {
    QString text; // blanks at both ends gone
    int number;   // its line in the source, 1 first
    bool cells;   // a table row: its cells apart by '|'
};

// Puts the line, its markup gone, into `out`: one line, or several where tags such as [tr] or
// [*] begin new ones within it. Each of them keeps the number of the line it came from.
void addCleanLine(QStringView raw, int number, std::vector<Line> &out)
{
    // Quote marks, as many as a reply to a reply has: "> ", "> > ", "| ".
    qsizetype i = 0;
    bool bar = false;
    while (i < raw.size() && (isBlank(raw[i]) || raw[i] == u'>' || raw[i] == u'|')) {
        bar = bar || raw[i] == u'|';
        ++i;
    }
    QStringView rest = raw.sliced(i);
    if (rest.startsWith(u"```") || rest.startsWith(u"~~~"))
        return;
    // A Markdown heading's marks, a list's bullet.
    qsizetype hashes = 0;
    while (hashes < rest.size() && rest[hashes] == u'#')
        ++hashes;
    if (hashes > 0 && hashes < rest.size() && isBlank(rest[hashes]))
        rest = rest.sliced(hashes + 1);
    if (rest.size() >= 2 &&
        (rest[0] == u'-' || rest[0] == u'*' || rest[0] == u'+' || rest[0] == QChar(0x2022)) &&
        isBlank(rest[1]))
        rest = rest.sliced(2);

    Line line{QString(), number, bar};
    auto finish = [&out](Line &done) {
        // Table edges, italics' marks around a line and rules ("|---|:--|", "-----") hold
        // nothing of a plan.
        auto edge = [](QChar c) { return isBlank(c) || c == u'|' || c == u'*' || c == u'_'; };
        QStringView text = QStringView(done.text);
        while (!text.isEmpty() && edge(text.front()))
            text = text.sliced(1);
        while (!text.isEmpty() && edge(text.back()))
            text.chop(1);
        bool rule = true;
        for (const QChar c : text)
            rule = rule && (isBlank(c) || c == u'|' || c == u'-' || c == u':' || c == u'=' ||
                            c == u'+' || c == u'_' || c == u'*');
        // Lines that hold nothing are not kept: the reader passes over them anyway.
        if (!rule)
            out.push_back({text.toString(), done.number, done.cells});
    };
    NextOf close{u']'};
    NextOf open{u'['};
    // Plain characters are taken in runs, up to the next one that may be markup.
    qsizetype run = 0;
    auto take = [&](qsizetype upTo) {
        line.text += rest.sliced(run, upTo - run);
        run = upTo;
    };
    for (qsizetype k = 0; k < rest.size();) {
        const QChar c = rest[k];
        if (c != u'[' && c != u'*' && c != u'_' && c != u'`' && c != u'|' && c != QChar(0x00A0)) {
            ++k;
            continue;
        }
        take(k);
        if (c == u'[') {
            const qsizetype end = close.from(rest, k);
            const qsizetype nextOpen = open.from(rest, k + 1);
            if (end > k && (nextOpen < 0 || nextOpen > end)) {
                QStringView inner = rest.sliced(k + 1, end - k - 1);
                const bool closing = inner.startsWith(u'/');
                if (closing)
                    inner = inner.sliced(1);
                qsizetype n = 0;
                while (n < inner.size() && inner[n] != u'=' && inner[n] != u' ')
                    ++n;
                if (const Tag *tag = tagNamed(inner.first(n))) {
                    k = run = end + 1;
                    if (tag->name == u"td" || tag->name == u"th") {
                        if (!closing)
                            line.text += QStringLiteral(" | ");
                        line.cells = true;
                    } else if (tag->breaks) {
                        finish(line);
                        line = Line{QString(), number, bar};
                    }
                    continue;
                }
            }
        }
        // Markdown's bold and code marks.
        if ((c == u'*' || c == u'_') && k + 1 < rest.size() && rest[k + 1] == c) {
            k = run = k + 2;
            continue;
        }
        if (c == u'`') {
            k = run = k + 1;
            continue;
        }
        line.cells = line.cells || c == u'|';
        // A no-break space is a blank like any other once the columns are found.
        line.text += c == QChar(0x00A0) ? QChar(u' ') : c;
        k = run = k + 1;
    }
    take(rest.size());
    finish(line);
}

// The lists of every profession as players write them, with their profession and slot.
struct KnownList {
    QString name; // "Fire Law"
    const ProfessionInfo *profession;
    int slot;
};

const std::vector<KnownList> &knownLists()
{
    static const std::vector<KnownList> lists = [] {
        std::vector<KnownList> all;
        for (const ProfessionInfo &p : professions())
            for (int slot = 1; slot <= p.listCount; ++slot)
                all.push_back({qs(p.lists[std::size_t(slot - 1)]->caption).trimmed(), &p, slot});
        return all;
    }();
    return lists;
}

// A line that reads as a research step: "Level 3  -  Fire Law  -  Fire Bolt 1", "level 3: fire
// law", "| 3 | Fire Law | Fire Bolt 1 | 15,000 |".
struct Step {
    // The texts are parts of the line's text.
    QStringView levelText;                      // the number as written
    int level = -1;                             // -1 when the number is too large for a level
    const ProfessionInfo *profession = nullptr; // whose list the line names; none for no list
    int slot = 0;
    QStringView list;  // as the line writes it; empty when the line names none
    QStringView spell; // the spell column; empty when there is none
};

std::optional<Step> readStep(const Line &line)
{
    const QStringView s(line.text);
    qsizetype i = 0;
    const bool word =
        s.startsWith(u"level", Qt::CaseInsensitive) && (s.size() == 5 || !s[5].isLetter());
    if (word) {
        i = 5;
        while (i < s.size() && (isBlank(s[i]) || s[i] == u':' || s[i] == u'#'))
            ++i;
    } else if (!line.cells) {
        return std::nullopt; // only a table row may leave the word out
    }
    const qsizetype digits = i;
    while (i < s.size() && isAsciiDigit(s[i]))
        ++i;
    if (i == digits || (i < s.size() && !isSeparator(s[i])))
        return std::nullopt;
    Step step;
    step.levelText = s.sliced(digits, i - digits);
    bool isNumber = false;
    const int level = step.levelText.toInt(&isNumber);
    step.level = isNumber ? level : -1;
    const qsizetype separatorStart = i;
    while (i < s.size() && isSeparator(s[i]))
        ++i;
    const QStringView separator = s.sliced(separatorStart, i - separatorStart);
    const QStringView rest = s.sliced(i);
    if (rest.isEmpty()) // "Level 3": a step that names no list
        return word ? std::optional<Step>(step) : std::nullopt;

    qsizetype best = 0;
    for (const KnownList &known : knownLists()) {
        const qsizetype length = known.name.size();
        if (length > best && rest.startsWith(known.name, Qt::CaseInsensitive) &&
            (rest.size() == length || isSeparator(rest[length]))) {
            best = length;
            step.profession = known.profession;
            step.slot = known.slot;
        }
    }
    if (!step.profession) {
        // "Level 5 is where it gets good" is talk about a level, not a step.
        if (!word || separator == u" ")
            return std::nullopt;
        qsizetype end = 0;
        while (end < rest.size() && rest[end] != u'|' && rest[end] != u':' && rest[end] != u'\t' &&
               !(isBlank(rest[end]) && end + 1 < rest.size() && isSeparator(rest[end + 1])))
            ++end;
        step.list = rest.first(end).trimmed();
        return step;
    }
    step.list = rest.first(best);
    // The spell's column begins after one '|' at most, so that an empty cell stays empty;
    // "Fire Law (Fire Arrow 1)" brackets the spell.
    qsizetype k = best;
    while (k < rest.size() && rest[k] != u'|' && isSeparator(rest[k]))
        ++k;
    if (k < rest.size() && rest[k] == u'|')
        ++k;
    while (k < rest.size() && rest[k] != u'|' && (isSeparator(rest[k]) || rest[k] == u'('))
        ++k;
    QStringView spell = rest.sliced(k);
    // The cells after the spell's (the experience of a forum table) are no part of it.
    if (const qsizetype bar = spell.indexOf(u'|'); bar >= 0)
        spell = spell.first(bar);
    while (!spell.isEmpty() && isSeparator(spell.back()))
        spell.chop(1);
    step.spell = spell;
    return step;
}

// A name line: "Ann the Magician", "the Magician" or "Magician" alone, in any case.
struct NameLine {
    QString name;
    const ProfessionInfo *profession;
};

std::optional<NameLine> readNameLine(QStringView s)
{
    static const std::vector<QString> names = [] {
        std::vector<QString> all;
        for (const ProfessionInfo &p : professions())
            all.push_back(qs(p.name));
        return all;
    }();
    for (std::size_t i = 0; i < names.size(); ++i) {
        const ProfessionInfo &p = professions()[i];
        const QString &profession = names[i];
        if (!s.endsWith(profession, Qt::CaseInsensitive))
            continue;
        QStringView before = s.chopped(profession.size());
        if (before.isEmpty())
            return NameLine{QString(), &p};
        if (!isBlank(before.back()))
            return std::nullopt;
        while (!before.isEmpty() && isBlank(before.back()))
            before.chop(1);
        if (before.compare(u"the", Qt::CaseInsensitive) == 0)
            return NameLine{QString(), &p};
        if (before.size() > 3 && before.endsWith(u"the", Qt::CaseInsensitive) &&
            isBlank(before[before.size() - 4]))
            return NameLine{before.chopped(4).trimmed().toString(), &p};
        return std::nullopt;
    }
    return std::nullopt;
}

// Spells compared as a player reads them: in any case, blanks aside.
QString spellKey(QStringView spell)
{
    QString key;
    key.reserve(spell.size());
    for (const QChar c : spell)
        if (!isBlank(c))
            key += c.toCaseFolded();
    return key;
}

// "a Magician", "an Arcanist".
QString withArticle(const QString &profession)
{
    return (profession.startsWith(u'A') ? QStringLiteral("an ") : QStringLiteral("a ")) +
           profession;
}

// "Fire Law, Earth Law, Elemental Shields or Ice Law".
QString listNames(const ProfessionInfo &profession)
{
    QStringList names;
    for (int slot = 1; slot <= profession.listCount; ++slot)
        names << qs(profession.lists[std::size_t(slot - 1)]->caption).trimmed();
    const QString last = names.takeLast();
    return names.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

// What is wrong with `step` as the step of level `expected` of a plan of `profession` (none
// when the text names no profession and the step's list is none); empty when it may be taken.
QString stepFault(const Step &step, int expected, const ProfessionInfo *profession)
{
    if (step.list.isEmpty())
        return expected > kMaxLevel
                   ? QStringLiteral("the plan has reached level 31, the highest level, so no "
                                    "step can follow.")
                   : QStringLiteral("this line should be the step of level %1, in the form "
                                    "\"Level %1  -  <list>  -  <spell>\".")
                         .arg(expected);
    if (step.level < 0 || step.level > kMaxLevel)
        return QStringLiteral("there is no level %1: a plan goes up to level 31.")
            .arg(step.levelText);
    if (expected > kMaxLevel)
        return QStringLiteral("the plan has reached level 31, the highest level, so no step can "
                              "follow.");
    if (step.level != expected)
        return step.level > expected ? QStringLiteral("level %1 is missing: this line is level %2.")
                                           .arg(expected)
                                           .arg(step.level)
                                     : QStringLiteral("level %1 should come next, not level %2.")
                                           .arg(expected)
                                           .arg(step.level);
    if (!profession)
        return QStringLiteral("\"%1\" is no list of any profession, and no line before it names "
                              "the profession, such as \"Ann the Magician\".")
            .arg(step.list);
    if (step.profession != profession) {
        const QString name = qs(profession->name);
        return QStringLiteral("\"%1\" is not %2 list: %3 researches %4.")
            .arg(step.list, withArticle(name), withArticle(name), listNames(*profession));
    }
    return {};
}

QString moreThanOnePlan(const QString &source, int line)
{
    return QStringLiteral("%1 holds more than one plan; the first one, from line %2, was taken.")
        .arg(source, QString::number(line));
}

// The line of `text` that holds the character at `at`.
int lineOf(QStringView text, qsizetype at)
{
    int line = 1;
    for (qsizetype i = 0; i < at; ++i)
        if (const qsizetype end = lineEndAt(text, i)) {
            ++line;
            i += end - 1;
        }
    return line;
}

// The plan written out in lines in `text`. `start` becomes the line where it begins (0 when
// there is none); `whole` tells that a fault concerns the whole text (no text at all, or a line
// that is no plain text), which no plan code in it mends.
PlanRead readTextPlan(QStringView text, const QString &source, int &start, bool &whole)
{
    whole = true;
    std::vector<Line> lines;
    qsizetype begin = 0;
    int number = 0;
    bool anyText = false;
    while (begin <= text.size()) {
        qsizetype end = begin;
        while (end < text.size() && lineEndAt(text, end) == 0)
            ++end;
        const QStringView raw = text.sliced(begin, end - begin);
        ++number;
        if (const QString what = textFault(raw); !what.isEmpty())
            return failedAt(source, number, what);
        addCleanLine(raw, number, lines);
        anyText = anyText || !raw.trimmed().isEmpty();
        if (end == text.size())
            break;
        begin = end + lineEndAt(text, end);
    }
    if (!anyText)
        return failed(QStringLiteral("%1 holds no plan: there is no text in it.").arg(source));
    whole = false;
    start = 0;

    std::vector<std::optional<Step>> steps;
    steps.reserve(lines.size());
    // A name line is never a step, whatever the name: a plan saved as "Level 2 - Fire Law" opens.
    for (const Line &line : lines)
        steps.push_back(readNameLine(line.text) ? std::nullopt : readStep(line));
    const std::size_t count = lines.size();
    auto beginsPlan = [&](std::size_t k) {
        return steps[k] && steps[k]->level == 1 && steps[k]->profession;
    };

    // The plan begins with the first step of level 1. Failing that, the first line that reads as
    // a step at all is refused for what it lacks; and with no step in the text, a name line alone
    // is a plan at level 0.
    std::size_t first = count;
    for (std::size_t k = 0; k < count && first == count; ++k)
        if (beginsPlan(k))
            first = k;
    for (std::size_t k = 0; k < count && first == count; ++k)
        if (steps[k])
            first = k;
    if (first == count) {
        for (const Line &line : lines)
            if (const std::optional<NameLine> name = readNameLine(line.text)) {
                start = line.number;
                PlanRead read;
                read.name = name->name;
                newPlan(read.plan, name->profession->profession);
                return read;
            }
        return failed(QStringLiteral("%1: No plan found: a plan starts with a name line, then a "
                                     "line such as \"Level 1 - Fire Law - Fire Arrow 1\".")
                          .arg(source));
    }

    // The name line stands just before the steps; a table's head may stand between them.
    std::optional<NameLine> name;
    int planLine = lines[first].number;
    int looked = 0;
    for (std::size_t k = first; k-- > 0 && looked < 2 && !name;) {
        if (steps[k])
            break;
        ++looked;
        name = readNameLine(lines[k].text);
        if (name)
            planLine = lines[k].number;
    }
    start = planLine;
    const ProfessionInfo *profession = name ? name->profession : steps[first]->profession;

    PlanState plan;
    if (profession)
        newPlan(plan, profession->profession);
    int expected = 1;
    std::size_t end = count; // the first line after the plan
    for (std::size_t k = first; k < count; ++k) {
        if (!steps[k] || (expected > 1 && beginsPlan(k))) {
            end = k;
            break;
        }
        const Step &step = *steps[k];
        const int at = lines[k].number;
        if (const QString what = stepFault(step, expected, profession); !what.isEmpty())
            return failedAt(source, at, what);
        selectList(plan, step.slot);
        if (research(plan) != ResearchOutcome::Taken)
            return failedAt(source, at,
                            QStringLiteral("\"%1\" is already full: no research step goes into "
                                           "it any more.")
                                .arg(step.list));
        ++expected;
        // A missing spell column is what the step gains; one that names a spell must name that.
        const QString gained = qs(plan.spellgot[std::size_t(step.slot - 1)].back());
        const QString named = spellKey(step.spell);
        const QString wanted = spellKey(gained);
        if (named.isEmpty() || named == wanted)
            continue;
        // A mail's hard wrap carries the rest of the spells to the next line.
        if (wanted.startsWith(named) && k + 1 < count && !steps[k + 1] &&
            named + spellKey(lines[k + 1].text) == wanted) {
            ++k;
            continue;
        }
        return failedAt(source, at,
                        gained.isEmpty()
                            ? QStringLiteral("\"%1\" gains nothing at this step, not %2.")
                                  .arg(step.list, step.spell)
                            : QStringLiteral("\"%1\" gains %2 at this step, not %3.")
                                  .arg(step.list, gained, step.spell));
    }

    PlanRead read;
    // What follows the plan: a step that would have gone on with it, cut off by other text, is
    // refused; a second plan is left out, and the player is told.
    bool lookForCut = end < count && !steps[end];
    for (std::size_t k = end; k < count; ++k) {
        if (!steps[k])
            continue;
        if (lookForCut && steps[k]->level == expected && steps[k]->profession == profession)
            return failedAt(source, lines[k].number,
                            QStringLiteral("this step of level %1 is parted from the steps above "
                                           "it by line %2, which is no step; a plan ends at the "
                                           "first line after its steps that is none.")
                                .arg(expected)
                                .arg(lines[end].number));
        lookForCut = false;
        if (beginsPlan(k)) {
            read.note = moreThanOnePlan(source, planLine);
            break;
        }
    }
    read.name = name ? name->name : QString();
    read.plan = std::move(plan);
    return read;
}

} // namespace

PlanRead findPlan(QStringView text, const QString &source)
{
    int textLine = 0;
    bool whole = false;
    PlanRead fromText = readTextPlan(text, source, textLine, whole);
    const std::optional<FoundCode> code = whole ? std::nullopt : findPlanCode(text);
    if (!code)
        return fromText;
    // The first plan is taken, whether written out or as a code. A forum copy gives both, for
    // the same plan: that is one plan.
    const int codeLine = lineOf(text, code->at);
    if (textLine > 0 && textLine <= codeLine) {
        if (fromText.ok() && fromText.note.isEmpty() && code->fault.isEmpty() &&
            !(code->plan == fromText.plan))
            fromText.note = moreThanOnePlan(source, textLine);
        return fromText;
    }
    if (!code->fault.isEmpty())
        return failedAt(source, codeLine, code->fault);
    PlanRead read;
    read.plan = code->plan;
    const qsizetype after = code->at + code->code.size();
    const std::optional<FoundCode> next = findPlanCode(text.sliced(after));
    if ((textLine > 0 && fromText.ok() && !(fromText.plan == read.plan)) ||
        (next && next->fault.isEmpty() && !(next->plan == read.plan)))
        read.note = moreThanOnePlan(source, codeLine);
    return read;
}

} // namespace quillmark
