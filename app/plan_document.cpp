/*
 * Holds the open plan together with its undo history, its name and path, and the state last
 * counted as saved. These travel as one Frame: m_now is the current one, m_behind holds frames
 * that new plans replaced, and m_ahead holds those that undo stepped back from. A method that
 * changes the plan takes status() first, alters the frame, then calls tell(), which compares the
 * two and emits changed. record() and restore() turn the current frame into JSON and back,
 * rebuilding plans by replaying their steps.
 */
#include "app/plan_document.h"

#include "io/plan_file.h"
#include "plan/replay.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <utility>

namespace quillmark {
namespace {

// How many documents new plans took the place of stay within reach of undo.
constexpr std::size_t kPlansBehind = 32;

// The same steps: a plan is what its steps make of a new plan of its profession.
bool sameSteps(const PlanState &a, const PlanState &b)
{
    // The selected list is not compared, so choosing another list does not by itself make a plan
    // modified.
    return a.profession == b.profession && a.recorder == b.recorder;
}

// A plan as its steps and its selected list; the rest is what the steps make of it.
QJsonObject planRecord(const PlanState &plan)
{
    QJsonArray steps;
    for (int slot : plan.recorder)
        steps.append(slot);
    const std::string_view name = professionName(plan.profession);
    return {{QStringLiteral("profession"), QString::fromUtf8(name.data(), qsizetype(name.size()))},
            {QStringLiteral("steps"), steps},
            {QStringLiteral("selected"), plan.selected}};
}

// The plan a record names, replayed through the rules; nullopt for anything else.
std::optional<PlanState> planFromRecord(const QJsonValue &value)
{
    const QJsonObject o = value.toObject();
    const QString name = o.value(QStringLiteral("profession")).toString();
    const ProfessionInfo *info = nullptr;
    for (const ProfessionInfo &p : professions())
        if (name == QString::fromUtf8(p.name.data(), qsizetype(p.name.size())))
            info = &p;
    const QJsonArray steps = o.value(QStringLiteral("steps")).toArray();
    // The length is checked before anything is replayed. A step that is not a number becomes 0
    // through toInt and is left for replay to judge.
    if (!info || steps.size() > kMaxLevel)
        return std::nullopt;
    std::vector<int> listOfStep;
    for (const QJsonValue &step : steps)
        listOfStep.push_back(step.toInt());
    ReplayResult replayed = replay(info->profession, listOfStep);
    const int selected = o.value(QStringLiteral("selected")).toInt();
    // A missing or non-numeric "selected" reads as 0 and is refused here.
    if (!replayed.ok() || selected < 1 || selected > info->listCount)
        return std::nullopt;
    selectList(replayed.plan, selected);
    return replayed.plan;
}

} // namespace

PlanDocument::PlanDocument(QObject *parent)
    : QObject(parent)
{
}

bool PlanDocument::modified() const { return !m_now.saved || !sameSteps(plan(), *m_now.saved); }

QString PlanDocument::proposedName() const
{
    if (m_now.proposesOwnName && !m_now.name.isEmpty())
        return m_now.name;
    return proposedPlanName(plan().profession);
}

QString PlanDocument::planName() const
{
    return m_now.name.isEmpty() ? proposedName() : m_now.name;
}

std::optional<int> PlanDocument::experienceLine() const
{
    // The line for a level sits at the index of that level: with entries 0 to 3 kept, level 3 has
    // an answer and level 4 has none.
    const std::size_t level = std::size_t(plan().level);
    if (level < m_now.stepExpLine.size())
        return m_now.stepExpLine[level];
    return std::nullopt;
}

PlanDocument::Status PlanDocument::status() const
{
    return {modified(), nextUndo() != Next::Nothing, canRedo(), m_now.name, m_now.path};
}

// Callers pass only what they know they changed; Modified, History and Name are worked out from
// the difference. Call it last, since listeners may read the document as soon as changed is
// emitted. With no difference and an empty `what`, nothing is emitted.
void PlanDocument::tell(Changes what, const Status &before)
{
    const Status now = status();
    if (now.modified != before.modified)
        what |= Change::Modified;
    if (now.canUndo != before.canUndo || now.canRedo != before.canRedo)
        what |= Change::History;
    if (now.name != before.name || now.path != before.path)
        what |= Change::Name;
    if (what)
        emit changed(what);
}

bool PlanDocument::newPlan(Profession profession)
{
    const Status before = status();
    Frame next;
    next.history.reset(plan());
    const bool selectionChanged = next.history.newPlan(profession);
    // A new plan counts as saved, so it starts out unmodified.
    next.saved = next.history.plan();
    // Only a plan of a profession is worth bringing back (not the none of start-up).
    if (plan().profession != Profession::None) {
        // Redo after undoing the new plan brings it back, not what the old plan could redo.
        m_now.history.forgetRedo();
        // m_now is moved from here, so plan() must not be read until `next` is put in its place. A
        // 33rd kept plan pushes out the oldest.
        m_behind.push_back(std::move(m_now));
        if (m_behind.size() > kPlansBehind)
            m_behind.erase(m_behind.begin());
    }
    m_ahead.clear();
    m_now = std::move(next);
    tell(Change::Plan, before);
    return selectionChanged;
}

// Unlike newPlan, this drops both stacks, so undo cannot return to the replaced plan. A plan from
// a file starts unmodified, and one entered by hand is compared with a fresh plan of its
// profession. Otherwise `saved` stays unset, which modified() reports as modified.
void PlanDocument::setPlan(const PlanState &plan, const QString &name, Source source,
                           const QString &path)
{
    const Status before = status();
    Frame next;
    next.history.reset(plan);
    next.name = name;
    next.proposesOwnName = source != Source::Hand && !name.isEmpty();
    if (source == Source::File) {
        next.path = path;
        next.saved = plan;
    } else if (source == Source::Hand && professionInfo(plan.profession)) {
        // As researched by hand from a new plan, which had nothing to lose.
        PlanState fresh;
        // Qualified because the member newPlan hides the free function of the same name.
        quillmark::newPlan(fresh, plan.profession);
        next.saved = fresh;
    }
    m_behind.clear();
    m_ahead.clear();
    m_now = std::move(next);
    tell(Change::Plan, before);
}

bool PlanDocument::select(int slot)
{
    const Status before = status();
    // Choosing a list does not clear m_ahead, so a plan that undo stepped back from stays there
    // for redo.
    if (!m_now.history.select(slot))
        return false;
    tell(Change::Plan, before);
    return true;
}

ResearchOutcome PlanDocument::research()
{
    const Status before = status();
    const ResearchOutcome outcome = m_now.history.research();
    if (outcome == ResearchOutcome::Taken) {
        m_ahead.clear();
        tell(Change::Plan, before);
    }
    return outcome;
}

void PlanDocument::keepExperienceLine(int line)
{
    // Resizing to level + 1 makes the last entry belong to the current level, so the step must
    // already be taken. At level 5 the list becomes 6 long: entries of higher levels drop off, and
    // skipped ones are filled with 0.
    m_now.stepExpLine.resize(std::size_t(plan().level) + 1);
    m_now.stepExpLine.back() = line;
}

void PlanDocument::fillExperienceLines(int line)
{
    // Only entries added by the resize get `line`: at level 5 with 2 kept, entries 2 to 5 are
    // filled while 0 and 1 stay.
    m_now.stepExpLine.resize(std::size_t(plan().level) + 1, line);
}

bool PlanDocument::commitEdit(const PlanState &edited)
{
    const Status before = status();
    if (!m_now.history.commit(edited))
        return false;
    m_ahead.clear();
    tell(Change::Plan | Change::WholePlan, before);
    return true;
}

void PlanDocument::markSaved(const QString &name, const QString &path)
{
    const Status before = status();
    m_now.name = name;
    m_now.path = path;
    // The history is untouched, so undoing steps from this point makes the plan modified again,
    // and redoing them clears that.
    m_now.saved = plan();
    tell({}, before);
}

// What undo or redo would bring: the history's own next entry, or else a whole plan kept beside
// it (one that a new plan replaced, or the new plan again).
static PlanDocument::Next nextOf(PlanHistory::Change change, bool wholePlanBeyond)
{
    switch (change) {
    case PlanHistory::Change::Step:
        return PlanDocument::Next::Step;
    case PlanHistory::Change::Edit:
        return PlanDocument::Next::Whole;
    case PlanHistory::Change::Nothing:
        break;
    }
    // Reached only when the history has nothing left in this direction, so a plan's own changes
    // are used up before a whole plan is swapped.
    return wholePlanBeyond ? PlanDocument::Next::Whole : PlanDocument::Next::Nothing;
}

PlanDocument::Next PlanDocument::nextUndo() const
{
    return nextOf(m_now.history.nextUndo(), !m_behind.empty());
}

PlanDocument::Next PlanDocument::nextRedo() const
{
    return nextOf(m_now.history.nextRedo(), !m_ahead.empty());
}

UndoOutcome PlanDocument::undo()
{
    const Status before = status();
    UndoOutcome out;
    const Next next = nextUndo();
    if (next == Next::Nothing)
        return out;
    if (m_now.history.nextUndo() != PlanHistory::Change::Nothing) {
        out = m_now.history.undo();
    } else {
        // The plan before the new plan comes back whole, with its own history.
        const int selected = plan().selected;
        // The current frame goes to m_ahead before m_now is overwritten, so redo() can bring it
        // back with its name, path and history.
        m_ahead.push_back(std::move(m_now));
        m_now = std::move(m_behind.back());
        m_behind.pop_back();
        out.undone = true;
        out.slot = plan().selected;
        out.selectionChanged = selected != out.slot;
    }
    Changes what = Change::Plan;
    if (next == Next::Whole)
        what |= Change::WholePlan;
    tell(what, before);
    return out;
}

int PlanDocument::redoSlot() const
{
    // 0 means there is no single step to redo, which includes the case where redo would bring a
    // whole plan.
    return nextRedo() == Next::Step ? m_now.history.redoSlot() : 0;
}

bool PlanDocument::redo()
{
    const Status before = status();
    const Next next = nextRedo();
    if (next == Next::Nothing)
        return false;
    if (m_now.history.canRedo()) {
        m_now.history.redo();
    } else {
        // The mirror of undo. m_behind needs no limit here: it only regains frames that undo took
        // from it, and newPlan has already capped it.
        m_behind.push_back(std::move(m_now));
        m_now = std::move(m_ahead.back());
        m_ahead.pop_back();
    }
    Changes what = Change::Plan;
    if (next == Next::Whole)
        what |= Change::WholePlan;
    tell(what, before);
    return true;
}

} // namespace quillmark

namespace quillmark {

QByteArray PlanDocument::record() const
{
    QJsonArray edits, undone, lines;
    for (const PlanHistory::Edit &e : m_now.history.edits())
        edits.append(QJsonObject{{QStringLiteral("before"), planRecord(e.before)},
                                 {QStringLiteral("after"), planRecord(e.after)}});
    for (const PlanHistory::Undone &u : m_now.history.undone())
        undone.append(QJsonObject{{QStringLiteral("plan"), planRecord(u.plan)},
                                  {QStringLiteral("edit"), u.edit}});
    for (int line : m_now.stepExpLine)
        lines.append(line);
    QJsonObject o{{QStringLiteral("name"), m_now.name},
                  {QStringLiteral("path"), m_now.path},
                  {QStringLiteral("ownName"), m_now.proposesOwnName},
                  {QStringLiteral("plan"), planRecord(plan())},
                  {QStringLiteral("edits"), edits},
                  {QStringLiteral("undone"), undone},
                  {QStringLiteral("experienceLines"), lines}};
    // Left out when unset; restore() then leaves `saved` unset too, and the plan comes back as
    // modified.
    if (m_now.saved)
        o.insert(QStringLiteral("saved"), planRecord(*m_now.saved));
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

bool PlanDocument::restore(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !json.isObject())
        return false;
    const QJsonObject o = json.object();
    // Everything is read into `next`, so each early return leaves the current document as it was.
    Frame next;
    const std::optional<PlanState> plan = planFromRecord(o.value(QStringLiteral("plan")));
    if (!plan)
        return false;
    std::vector<PlanHistory::Edit> edits;
    for (const QJsonValue &e : o.value(QStringLiteral("edits")).toArray()) {
        const auto before = planFromRecord(e[QStringLiteral("before")]);
        const auto after = planFromRecord(e[QStringLiteral("after")]);
        if (!before || !after)
            return false;
        edits.push_back({*before, *after});
    }
    std::vector<PlanHistory::Undone> undone;
    for (const QJsonValue &u : o.value(QStringLiteral("undone")).toArray()) {
        const auto undonePlan = planFromRecord(u[QStringLiteral("plan")]);
        if (!undonePlan)
            return false;
        undone.push_back({*undonePlan, u[QStringLiteral("edit")].toBool()});
    }
    if (!next.history.restore(*plan, std::move(edits), std::move(undone)))
        return false;
    if (o.contains(QStringLiteral("saved"))) {
        next.saved = planFromRecord(o.value(QStringLiteral("saved")));
        if (!next.saved)
            return false;
    }
    // A name as a plan file's first line could hold it; longer is no record of ours.
    next.name = o.value(QStringLiteral("name")).toString().left(1000);
    next.path = o.value(QStringLiteral("path")).toString();
    next.proposesOwnName = o.value(QStringLiteral("ownName")).toBool();
    // Keeps at most one entry for each level from 0 to kMaxLevel and ignores the rest. Values are
    // held between -1 and 15, so 40 becomes 15, and a non-number becomes 0.
    for (const QJsonValue &line : o.value(QStringLiteral("experienceLines")).toArray())
        if (next.stepExpLine.size() <= std::size_t(kMaxLevel))
            next.stepExpLine.push_back(std::clamp(line.toInt(), -1, 15));

    const Status before = status();
    // The kept plans are not part of a record, so undo cannot reach past the restored history.
    m_behind.clear();
    m_ahead.clear();
    m_now = std::move(next);
    tell(Change::Plan, before);
    return true;
}

} // namespace quillmark
